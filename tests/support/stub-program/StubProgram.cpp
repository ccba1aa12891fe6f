// A stand-in program for tests that start other programs of the panel (the Updater, the main
// program). Installed in a storage root under a panel name, it records what happens to it and
// does what its instruction file says. For the program "<Name>.exe" both files lie in "\Temp\":
//
//   "\Temp\Stub<Name>.txt"  the record, appended one line per step (UTF-8, tab-separated):
//       start      <pid>  <own panel path>  <arguments joined by blanks>
//       event-set  <pid>  <name>            (also: event-created, event-opened, event-missing)
//       event-wait <pid>  <name>  signalled|timeout|missing
//       pid-ended  <pid>  <waited pid>      (also: pid-timeout, pid-missing)
//       started    <pid>  <path>  <new pid> (also: start-failed <path> <error>)
//       exit       <pid>  <code>
//   "\Temp\Stub<Name>.cfg"  the instructions, one step a line, run in order ('#' starts a comment):
//       create-event NAME       create (or open) the named event and hold it until the end
//       open-event NAME         open the named event when a live process holds it, and hold it
//       set-event NAME          open (unless held) and set the named event (recorded first)
//       wait-event NAME MS      create (or open) the named event and wait for it, at most MS
//       wait-ms MS              wait MS milliseconds
//       wait-pid MS             wait for the process of "-pid:" to end, at most MS
//       start PATH [ARGS]       start the program at the panel path PATH with the arguments, in
//                               which "%(pid)" stands for the stub's own process number
//       exit CODE               end at once with CODE (without it: 0 after the last step)
//
// Without an instruction file it does what the Updater does first: with "-reboot:" it sets
// "Updater_ReBootStart", with "-pid:" it waits (at most a minute) for that process to end.
// The storage root comes from BRINDLEWICK_ROOT, which a starting panel program passes on.

#include "platform/fs/Files.h"
#include "platform/sync/CNamedEvent.h"
#include "platform/sys/CProcess.h"
#include "platform/text/Encoding.h"

#include <charconv>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using namespace platform;

constexpr std::int32_t kDefaultPidWaitMs = 60000;

std::optional<std::int64_t> ParseNumber(std::string_view text)
{
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::vector<std::string> SplitWords(std::string_view line)
{
    std::vector<std::string> words;
    std::size_t at = 0;
    while (at < line.size()) {
        const std::size_t start = line.find_first_not_of(" \t", at);
        if (start == std::string_view::npos)
            break;
        const std::size_t end = line.find_first_of(" \t", start);
        words.emplace_back(line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        at = end == std::string_view::npos ? line.size() : end;
    }
    return words;
}

class CStub {
public:
    CStub(int argc, char** argv)
    {
        const WString module = ModulePanelPath();
        m_self = WideToUtf8(module);
        std::string name = m_self.substr(m_self.find_last_of('\\') + 1);
        name = name.substr(0, name.find('.'));
        m_record = Utf8ToWide("\\Temp\\Stub" + name + ".txt");
        m_instructions = Utf8ToWide("\\Temp\\Stub" + name + ".cfg");
        for (int i = 1; i < argc; ++i) {
            const std::string_view argument(argv[i]);
            if (!m_arguments.empty())
                m_arguments += ' ';
            m_arguments += argument;
            if (argument.starts_with("-pid:"))
                m_callerId = ParseNumber(argument.substr(5)).value_or(0);
            if (argument.starts_with("-reboot:"))
                m_reboot = true;
        }
    }

    int Run()
    {
        Record("start", m_self + '\t' + m_arguments);
        auto instructions = ReadWholeFile(m_instructions);
        std::vector<std::string> steps;
        if (instructions) {
            std::string text(instructions.value.begin(), instructions.value.end());
            std::size_t at = 0;
            while (at <= text.size()) {
                std::size_t end = text.find('\n', at);
                if (end == std::string::npos)
                    end = text.size();
                std::string line = text.substr(at, end - at);
                line = line.substr(0, line.find('#'));
                if (!line.empty() && line.back() == '\r')
                    line.pop_back();
                if (line.find_first_not_of(" \t") != std::string::npos)
                    steps.push_back(line);
                at = end + 1;
            }
        } else {
            if (m_reboot)
                steps.emplace_back("set-event Updater_ReBootStart");
            if (m_callerId != 0)
                steps.push_back("wait-pid " + std::to_string(kDefaultPidWaitMs));
        }
        for (const std::string& step : steps) {
            if (const std::optional<int> code = RunStep(SplitWords(step)))
                return Exit(*code);
        }
        return Exit(0);
    }

private:
    // The step's exit code when it ends the program.
    std::optional<int> RunStep(const std::vector<std::string>& words)
    {
        const std::string& verb = words[0];
        const std::string argument = words.size() > 1 ? words[1] : std::string();
        const std::int32_t ms =
            static_cast<std::int32_t>(ParseNumber(words.size() > 2 ? words[2] : argument).value_or(0));
        if (verb == "create-event") {
            HoldEvent(argument, true);
        } else if (verb == "open-event") {
            HoldEvent(argument, false);
        } else if (verb == "set-event") {
            CNamedEvent* event = Held(argument);
            if (event == nullptr)
                event = HoldEvent(argument, false);
            // Recorded first, so that whoever wakes on the event finds the line.
            if (event != nullptr) {
                Record("event-set", argument);
                (void)event->Set();
            }
        } else if (verb == "wait-event") {
            CNamedEvent* event = Held(argument);
            if (event == nullptr)
                event = HoldEvent(argument, true);
            const char* result = event == nullptr                           ? "missing"
                                 : event->Wait(ms) == WaitStatus::Signalled ? "signalled"
                                                                            : "timeout";
            Record("event-wait", argument + '\t' + result);
        } else if (verb == "wait-ms") {
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        } else if (verb == "wait-pid") {
            WaitForCaller(ms);
        } else if (verb == "start") {
            StartProgram(words);
        } else if (verb == "exit") {
            return static_cast<int>(ParseNumber(argument).value_or(0));
        } else {
            Record("unknown-step", verb);
        }
        return std::nullopt;
    }

    CNamedEvent* Held(const std::string& name)
    {
        for (auto& [heldName, event] : m_events) {
            if (heldName == name)
                return &event;
        }
        return nullptr;
    }

    CNamedEvent* HoldEvent(const std::string& name, bool create)
    {
        const WString wide = Utf8ToWide(name);
        auto event = create ? CNamedEvent::Create(wide) : CNamedEvent::OpenExisting(wide);
        if (!event) {
            Record("event-missing", name);
            return nullptr;
        }
        Record(create ? "event-created" : "event-opened", name);
        m_events.emplace_back(name, std::move(event.value));
        return &m_events.back().second;
    }

    void WaitForCaller(std::int32_t ms)
    {
        const std::string caller = std::to_string(m_callerId);
        auto process = CProcess::Open(static_cast<std::uint32_t>(m_callerId));
        if (!process) {
            Record("pid-missing", caller);
            return;
        }
        Record(process.value.WaitForExit(ms) == WaitStatus::Signalled ? "pid-ended" : "pid-timeout", caller);
    }

    void StartProgram(const std::vector<std::string>& words)
    {
        const std::string path = words.size() > 1 ? words[1] : std::string();
        std::string arguments;
        for (std::size_t i = 2; i < words.size(); ++i)
            arguments += (i > 2 ? " " : "") + words[i];
        const std::string ownId = std::to_string(CurrentProcessId());
        for (std::size_t at = arguments.find("%(pid)"); at != std::string::npos; at = arguments.find("%(pid)", at))
            arguments.replace(at, 6, ownId);
        auto started = CProcess::Start(Utf8ToWide(path), Utf8ToWide(arguments));
        if (!started) {
            Record("start-failed", path + '\t' + std::to_string(started.error));
            return;
        }
        Record("started", path + '\t' + std::to_string(started.value.Id()));
        // It runs on after this program ends; only its handle goes.
    }

    int Exit(int code)
    {
        Record("exit", std::to_string(code));
        return code;
    }

    // One append per line, so that the lines of several stubs never interleave.
    void Record(std::string_view what, std::string_view details)
    {
        std::string line(what);
        line += '\t' + std::to_string(CurrentProcessId()) + '\t';
        line += details;
        line += '\n';
        (void)AppendToFile(m_record, AsBytes(line));
    }

    std::string m_self;
    WString m_record;
    WString m_instructions;
    std::string m_arguments;
    std::int64_t m_callerId = 0;
    bool m_reboot = false;
    std::vector<std::pair<std::string, CNamedEvent>> m_events;
};

}  // namespace

int main(int argc, char** argv)
{
    CStub stub(argc, argv);
    return stub.Run();
}
