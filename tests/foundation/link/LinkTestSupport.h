#pragma once

// Fakes for driving a link engine without threads: a transport that records frames, a busy
// indicator and an event log that record calls. Time comes from the FakeClock of the support
// library.

#include "foundation/link/IBusyIndicator.h"
#include "foundation/link/ILinkEventLog.h"
#include "foundation/link/ILinkTransport.h"

#include <string>
#include <string_view>
#include <vector>

namespace linktest {

struct RecordingTransport : ILinkTransport {
    std::vector<std::string> frames;
    bool WriteFrame(std::string_view frame) override
    {
        frames.emplace_back(frame);
        return true;
    }
    std::vector<std::string> Take()
    {
        std::vector<std::string> out;
        out.swap(frames);
        return out;
    }
};

struct RecordingBusy : IBusyIndicator {
    std::vector<int> posts;  // lParam of each post: 1 on, 0 off
    void PostBusy(bool on) override { posts.push_back(on ? 1 : 0); }
};

struct RecordingLog : ILinkEventLog {
    std::vector<std::string> timeouts;
    void AddRequestTimeout(std::string_view text) override { timeouts.emplace_back(text); }
};

inline std::string Frame(std::string_view text) { return '\n' + std::string(text) + '\r'; }

}  // namespace linktest
