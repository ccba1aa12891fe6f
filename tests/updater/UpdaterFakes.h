#pragma once

// Stand-ins for the update worker and the command runner in the Updater's tests: the host records
// every report as one text line, answers questions as told and records each wait; the runner
// records every command with its block and returns the results it was given.

#include "updater/IScriptRunner.h"
#include "updater/IUpdateHost.h"

#include "platform/text/Encoding.h"

#include <deque>
#include <string>
#include <vector>

namespace updatertest {

inline std::string Utf8(WStringView text) { return platform::WideToUtf8(text); }

class RecordingHost : public IUpdateHost {
public:
    void PostStatus(WStringView text) override { events.push_back("status: " + Utf8(text)); }
    void PostLine(WStringView line) override { events.push_back("line: " + Utf8(line)); }
    void PostProgress(WStringView text, int step, int steps) override
    {
        events.push_back("progress: " + Utf8(text) + " " + std::to_string(step) + "/" + std::to_string(steps));
    }
    int AskQuestion(WStringView caption, WStringView details, bool warning) override
    {
        events.push_back("question: " + Utf8(caption) + " | " + Utf8(details));
        warnings.push_back(warning);
        return answer;
    }
    int WaitForObject(std::int32_t milliseconds, const platform::WaitItem& item) override
    {
        waits.push_back(milliseconds);
        if (stop)
            return -1;
        return platform::WaitForOne(item, milliseconds) == platform::WaitStatus::Signalled ? 1 : 0;
    }
    bool IsStopRequested() const override { return stop; }

    // The recorded list lines only.
    std::vector<std::string> Lines() const
    {
        std::vector<std::string> out;
        for (const std::string& e : events)
            if (e.rfind("line: ", 0) == 0)
                out.push_back(e.substr(6));
        return out;
    }

    std::vector<std::string> events;
    std::vector<std::int32_t> waits;
    std::vector<bool> warnings;  // the warning flag of each question
    int answer = kAnswerYes;
    bool stop = false;
};

inline const char* CommandName(ScriptCommand command)
{
    switch (command) {
    case ScriptCommand::FileAccess:
        return "FileAccess";
    case ScriptCommand::UpdateDisplay:
        return "UpdateDisplay";
    case ScriptCommand::UpdateScanner:
        return "UpdateScanner";
    case ScriptCommand::Shell:
        return "Shell";
    case ScriptCommand::TouchCalibrate:
        return "TouchCalibrate";
    case ScriptCommand::IpAddress:
        return "IpAddress";
    case ScriptCommand::Settings:
        return "Settings";
    case ScriptCommand::Break:
        return "Break";
    }
    return "?";
}

// Records "Name" followed by the block's non-empty keys, in a fixed order.
class RecordingRunner : public IScriptRunner {
public:
    explicit RecordingRunner(RecordingHost* host = nullptr) : m_host(host) {}

    ScriptResult RunCommand(ScriptCommand command, const CScriptBlock& block, WStringView baseFolder) override
    {
        std::string call = CommandName(command);
        const auto add = [&](const char* name, const WString& value) {
            if (!value.empty())
                call += std::string(" ") + name + "=" + Utf8(value);
        };
        add("src", block.source);
        add("dst", block.destination);
        add("cmd", block.commandLine);
        add("ok", block.onSuccessGoto);
        add("fail", block.onFailureGoto);
        if (block.waitForClose != 0)
            call += " wait=" + std::to_string(block.waitForClose);
        calls.push_back(call);
        if (m_host != nullptr)
            m_host->events.push_back("run: " + call);
        if (results.empty())
            return ScriptResult::None;
        const ScriptResult result = results.front();
        results.pop_front();
        return result;
    }

    std::vector<std::string> calls;
    std::deque<ScriptResult> results;

private:
    RecordingHost* m_host;
};

}  // namespace updatertest
