// Interprets arbitrary bytes as an update script (decoded as the Updater reads its scripts) with
// a runner that only records and returns results taken from the input, and a host that stops the
// run after a fixed number of lines, since a script may loop on purpose.

#include "updater/CScriptInterpreter.h"

#include "foundation/files/CTextFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

namespace {

constexpr std::size_t kLineCap = 20000;

class CappedHost final : public IUpdateHost {
public:
    void PostStatus(WStringView) override {}
    void PostLine(WStringView line) override
    {
        if (line.empty())
            std::abort();  // every report the interpreter makes has a text
    }
    void PostProgress(WStringView, int, int) override {}
    int AskQuestion(WStringView, WStringView, bool) override
    {
        return (++m_questions % 2) != 0 ? kAnswerYes : kAnswerNo;
    }
    int WaitForObject(std::int32_t, const platform::WaitItem&) override { return 0; }
    // Asked once per line.
    bool IsStopRequested() const override { return ++m_lines > kLineCap; }

private:
    int m_questions = 0;
    mutable std::size_t m_lines = 0;
};

class ReplayRunner final : public IScriptRunner {
public:
    explicit ReplayRunner(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}
    ScriptResult RunCommand(ScriptCommand, const CScriptBlock& block, WStringView baseFolder) override
    {
        if (baseFolder != u"\\Festplatte\\Updates\\")
            std::abort();
        const std::uint8_t pick = m_bytes.empty() ? 0 : m_bytes[m_calls++ % m_bytes.size()];
        return static_cast<ScriptResult>(pick % 3);
    }

private:
    std::span<const std::uint8_t> m_bytes;
    std::size_t m_calls = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    TextEncoding used = TextEncoding::None;
    const WString script = CTextFile::Decode(bytes, TextEncoding::None, ProgramFlavor::Updater, used);
    for (const bool baseOnly : {false, true}) {
        CappedHost host;
        ReplayRunner runner(bytes);
        CScriptInterpreter interpreter(host, runner, baseOnly);
        (void)interpreter.Run(script, u"\\Festplatte\\Updates\\");
    }
    return 0;
}
