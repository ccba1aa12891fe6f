/*
 * Tests command line splitting and starting, waiting for and ending processes, using this test
 * program as its own child. The fixture copies the running executable into a temporary root, and
 * BW_PROCESS_CHILD, inherited through the environment, tells the copy what to do. The copy acts
 * during static initialisation and exits before main, so no test runs in it. Results come back
 * through its exit code, or through a report file under the root. A handle from Start and one from
 * Open on the same id can then be compared.
 */
#include "platform/fs/StorageRoot.h"
#include "platform/sys/CProcess.h"
#include "platform/sys/CommandLine.h"
#include "platform/text/Encoding.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

using namespace platform;
namespace fs = std::filesystem;

namespace {

// The test program doubles as the program that the tests start: with BW_PROCESS_CHILD set it
// does the one thing asked and ends before any test runs.
//   report:<file>  writes its arguments, module path and root to <file>, then exits with 7;
//   await:<file>   waits until <file> exists (at most a minute), then exits with 0.
[[maybe_unused]] const bool g_childRan = [] {
    const char* mode = std::getenv("BW_PROCESS_CHILD");
    if (mode == nullptr)
        return false;
    const std::string text(mode);
    // Everything after the first colon is the file name, so later colons in the path are kept.
    const std::string file = text.substr(text.find(':') + 1);
    if (text.rfind("report:", 0) == 0) {
        // Linux gives the arguments here with a NUL after each one, including the last, so their
        // boundaries can be checked exactly.
        std::ifstream cmdline("/proc/self/cmdline", std::ios::binary);
        std::string all((std::istreambuf_iterator<char>(cmdline)), std::istreambuf_iterator<char>());
        std::ofstream out(file, std::ios::binary);
        out << all.substr(all.find('\0') + 1);  // the arguments after the program's own name
        out << "|module=" << WideToUtf8(ModulePanelPath());
        out << "|root=" << (std::getenv("BRINDLEWICK_ROOT") ? std::getenv("BRINDLEWICK_ROOT") : "");
        // _Exit runs no destructors and flushes no C++ streams, so the report has to be closed
        // first or it could be lost.
        out.close();
        std::_Exit(7);
    }
    if (text.rfind("await:", 0) == 0) {
        for (int i = 0; i < 6000 && !fs::exists(file); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::_Exit(0);
    }
    // An unknown mode ends with a code that the tests never expect, instead of running the whole
    // test suite inside the child.
    std::_Exit(99);
}();

TEST(CommandLineTest, SplitsByThePanelRules)
{
    // Backslashes are special just before a quote: a pair gives one backslash, and an odd one left
    // over makes the quote literal. So a\\"b c" gives a\b c, and a\\\"b gives a\"b. A doubled
    // quote inside a quoted part is one literal quote. Empty quotes still make an argument, while
    // blanks alone make none.
    struct Case {
        const char* line;
        std::vector<const char*> arguments;
    } const cases[] = {
        {"", {}},
        {"   \t ", {}},
        {"-pid:123 -reboot:5", {"-pid:123", "-reboot:5"}},
        {"  a\t\tb  ", {"a", "b"}},
        {"\"two words\" x", {"two words", "x"}},
        {"a\"b c\"d", {"ab cd"}},
        {"\"\"", {""}},
        {"\"\" x", {"", "x"}},
        {"\\NandFlash\\Brindlewick\\", {"\\NandFlash\\Brindlewick\\"}},
        {"a\\\\\"b c\"", {"a\\b c"}},
        {"a\\\"b", {"a\"b"}},
        {"a\\\\\\\"b", {"a\\\"b"}},
        {"\"a\"\"b\" c", {"a\"b", "c"}},
        {"\"unterminated text", {"unterminated text"}},
        {"end\\", {"end\\"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const std::vector<WString> got = SplitCommandLine(Widen(c.line));
        // A fatal check, because the loop below indexes both lists by the same number.
        ASSERT_EQ(got.size(), c.arguments.size());
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_EQ(WideToUtf8(got[i]), c.arguments[i]);
    }
}

class ProcessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "bw-process-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        ASSERT_TRUE(SetStorageRoot(m_root.string()));
        fs::create_directories(m_root / "NandFlash" / "Tools");
        // A real copy is needed: a symbolic link is refused by Start, as the start failure test
        // shows.
        fs::copy_file("/proc/self/exe", m_root / "NandFlash" / "Tools" / "Child.exe");
    }
    void TearDown() override
    {
        ::unsetenv("BW_PROCESS_CHILD");
        ClearStorageRoot();
        fs::remove_all(m_root);
    }
    static std::string ReadAll(const fs::path& file)
    {
        // Opened as binary and read whole, since the report contains NUL characters.
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    fs::path m_root;
};

TEST_F(ProcessTest, StartedProgramGetsItsArgumentsModulePathAndRoot)
{
    const fs::path report = m_root / "report.txt";
    ::setenv("BW_PROCESS_CHILD", ("report:" + report.string()).c_str(), 1);
    // The path is resolved without regard to case, like every panel path.
    auto started = CProcess::Start(u"\\nandflash\\TOOLS\\child.exe", u"-pid:42 \"two words\" -reboot:5");
    ASSERT_TRUE(started) << started.error;
    CProcess& child = started.value;
    EXPECT_NE(child.Id(), CurrentProcessId());
    ASSERT_EQ(child.WaitForExit(60000), WaitStatus::Signalled);
    EXPECT_EQ(child.ExitCode(), 7);
    EXPECT_EQ(child.ExitCode(), 7);  // kept after it was collected
    // Built from std::string and single characters because a plain literal would end at its first
    // NUL. The module path is expected in the spelling on disk, not in the mixed case passed to
    // Start.
    const std::string expected = std::string("-pid:42") + '\0' + "two words" + '\0' + "-reboot:5" + '\0' +
                                 "|module=\\NandFlash\\Tools\\Child.exe|root=" + m_root.string();
    EXPECT_EQ(ReadAll(report), expected);
}

TEST_F(ProcessTest, WaitForAnotherProcessToEnd)
{
    const fs::path go = m_root / "go";
    ::setenv("BW_PROCESS_CHILD", ("await:" + go.string()).c_str(), 1);
    auto started = CProcess::Start(u"\\NandFlash\\Tools\\Child.exe", u"");
    ASSERT_TRUE(started);
    // Another handle, opened by number as the Updater opens its caller.
    auto opened = CProcess::Open(started.value.Id());
    ASSERT_TRUE(opened);
    CProcess& other = opened.value;
    EXPECT_EQ(other.Id(), started.value.Id());
    // A timeout of 0 merely asks for the state, which shows that the child is still running before
    // it is released.
    EXPECT_EQ(other.WaitForExit(0), WaitStatus::TimedOut);
    EXPECT_FALSE(other.HasExited());
    EXPECT_EQ(started.value.ExitCode(), std::nullopt);
    // The stream is a temporary and closes at the end of the statement. The child looks for the
    // file's existence, not its contents.
    std::ofstream(go) << "go";
    // The wait has no limit of its own, but the child gives up by itself after about a minute.
    ASSERT_EQ(WaitForAny({other.Waitable()}, kInfinite).status, WaitStatus::Signalled);
    EXPECT_TRUE(started.value.HasExited());
    // The exit code is read through the handle that started the child, although the wait was done
    // on the other one.
    EXPECT_EQ(started.value.ExitCode(), 0);
}

TEST_F(ProcessTest, InterpreterFileRunsWithItsArguments)
{
    // A "#!" program is run by its interpreter, which must be able to read it: its exit code
    // proves that it ran and saw the split arguments.
    const fs::path script = m_root / "NandFlash" / "Tools" / "Script.exe";
    // The script exits with 5 if both arguments arrive as split and with 6 otherwise, so a wrong
    // split is told apart from a failed start.
    std::ofstream(script) << "#!/bin/sh\n[ \"$1\" = 'two words' ] && [ \"$2\" = x ] && exit 5\nexit 6\n";
    fs::permissions(script, fs::perms::owner_all);
    auto started = CProcess::Start(u"\\NandFlash\\Tools\\script.exe", u"\"two words\" x");
    ASSERT_TRUE(started) << started.error;
    ASSERT_EQ(started.value.WaitForExit(60000), WaitStatus::Signalled);
    EXPECT_EQ(started.value.ExitCode(), 5);
}

TEST_F(ProcessTest, ExitBySignalIsReported)
{
    ::setenv("BW_PROCESS_CHILD", ("await:" + (m_root / "never").string()).c_str(), 1);
    auto started = CProcess::Start(u"\\NandFlash\\Tools\\Child.exe", u"");
    ASSERT_TRUE(started);
    // The awaited file is never made, so the child is still waiting when the signal arrives.
    ASSERT_EQ(::kill(static_cast<pid_t>(started.value.Id()), SIGKILL), 0);
    ASSERT_EQ(started.value.WaitForExit(60000), WaitStatus::Signalled);
    // An end by signal is reported as 128 plus the signal number, as shells do: 137 for SIGKILL.
    EXPECT_EQ(started.value.ExitCode(), 128 + SIGKILL);
}

TEST_F(ProcessTest, TerminateEndsTheProcessOnce)
{
    ::setenv("BW_PROCESS_CHILD", ("await:" + (m_root / "never").string()).c_str(), 1);
    auto started = CProcess::Start(u"\\NandFlash\\Tools\\Child.exe", u"");
    ASSERT_TRUE(started);
    auto opened = CProcess::Open(started.value.Id());
    ASSERT_TRUE(opened);
    // The process is ended through the opened handle and collected through the one that started
    // it, so both must cope with a process that has gone.
    EXPECT_TRUE(opened.value.Terminate());
    ASSERT_EQ(started.value.WaitForExit(60000), WaitStatus::Signalled);
    EXPECT_EQ(started.value.ExitCode(), 128 + SIGKILL);
    // Ended and reaped: nothing is left to signal, which is not a failure.
    EXPECT_TRUE(started.value.Terminate());
    EXPECT_TRUE(opened.value.Terminate());
    // An object that never had a process fails, unlike one whose process has already ended.
    CProcess none;
    EXPECT_FALSE(none.Terminate());
}

TEST_F(ProcessTest, StartFailures)
{
    const fs::path tools = m_root / "NandFlash" / "Tools";
    // Written without execute permission, hence access denied. The garbage file gets that
    // permission, so it passes this check and fails later, on its format.
    std::ofstream(tools / "notes.txt") << "plain text";
    std::ofstream(tools / "garbage.exe") << "\x01\x02\x03 not a program";
    fs::permissions(tools / "garbage.exe", fs::perms::owner_all);
    fs::create_symlink("/bin/true", tools / "Outside.exe");
    // This link leads to a valid program inside the root and is still refused, so the rule is
    // about links and not just about where they point.
    fs::create_symlink(tools / "Child.exe", tools / "Inside.exe");
    // A missing file in an existing folder gives "file not found". A missing folder, a path
    // without a leading backslash, a climb above the root and a link all give "path not found".
    struct Case {
        const char16_t* path;
        Win32Error expected;
    } const cases[] = {
        {u"\\NandFlash\\Tools\\Missing.exe", ERROR_FILE_NOT_FOUND},
        {u"\\NandFlash\\NoFolder\\Child.exe", ERROR_PATH_NOT_FOUND},
        {u"NandFlash\\Tools\\Child.exe", ERROR_PATH_NOT_FOUND},
        {u"\\..\\..\\bin\\true", ERROR_PATH_NOT_FOUND},
        {u"\\NandFlash\\Tools\\Outside.exe", ERROR_PATH_NOT_FOUND},
        {u"\\NandFlash\\Tools\\Inside.exe", ERROR_PATH_NOT_FOUND},
        {u"\\NandFlash\\Tools", ERROR_ACCESS_DENIED},
        {u"\\NandFlash\\Tools\\notes.txt", ERROR_ACCESS_DENIED},
        {u"\\NandFlash\\Tools\\garbage.exe", CProcess::kBadExeFormat},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.path));
        auto started = CProcess::Start(c.path, u"");
        EXPECT_FALSE(started);
        EXPECT_EQ(started.error, c.expected);
    }
}

TEST(ProcessOpenTest, OwnAndMissingProcesses)
{
    auto self = CProcess::Open(CurrentProcessId());
    ASSERT_TRUE(self);
    EXPECT_FALSE(self.value.HasExited());
    EXPECT_EQ(self.value.ExitCode(), std::nullopt);
    // Converted to a signed process id, the last value becomes -1, which, like 0, has a special
    // meaning in calls such as kill. Neither may be taken for a process.
    for (std::uint32_t id : {0u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
        auto missing = CProcess::Open(id);
        EXPECT_FALSE(missing) << id;
        EXPECT_EQ(missing.error, ERROR_INVALID_PARAMETER);
    }
    CProcess none;
    // Waiting on an empty object fails at once and does not count as a timeout.
    EXPECT_EQ(none.WaitForExit(0), WaitStatus::Failed);
    // The test program itself lies outside any root.
    EXPECT_TRUE(ModulePanelPath().empty());
}

}  // namespace
