#pragma once

// What the script interpreter and the script commands need of the update worker: its reports
// (status line, list line, progress, Yes/No question), its waits, which end on a stop request,
// and the stop flag. The worker implements it; tests give a recording stand-in.

#include "platform/sync/CEvent.h"
#include "platform/sync/Wait.h"
#include "platform/text/Format.h"
#include "platform/text/WideString.h"

#include <cstdint>

// The operator's answers to a question.
inline constexpr int kAnswerYes = 6;
inline constexpr int kAnswerNo = 7;

class IUpdateHost {
public:
    virtual ~IUpdateHost() = default;

    virtual void PostStatus(WStringView text) = 0;
    virtual void PostLine(WStringView line) = 0;
    // A progress step: `text` as the status, step of steps on the bar.
    virtual void PostProgress(WStringView text, int step, int steps) = 0;
    // Asks a Yes/No question and waits for the answer: kAnswerYes or kAnswerNo. A question that
    // nobody can answer (no window, the silent restart) and a stop request are answered No.
    virtual int AskQuestion(WStringView caption, WStringView details, bool warning) = 0;

    // Waits for the item: 1 when it was signalled, 0 when the time ran out (or the wait failed),
    // -1 on a stop request. platform::kInfinite waits for ever.
    virtual int WaitForObject(std::int32_t milliseconds, const platform::WaitItem& item) = 0;
    // Pauses: 0 when the time ran out, -1 on a stop request. By default a wait on nothing.
    virtual int Sleep(std::uint32_t milliseconds)
    {
        const platform::CEvent never(platform::EventReset::Manual);
        return WaitForObject(static_cast<std::int32_t>(milliseconds), never.Waitable()) < 0 ? -1 : 0;
    }
    virtual bool IsStopRequested() const = 0;
};

// A formatted list line; nothing is posted when the format does not fit its arguments.
template <class... Args>
void PostLineFormat(IUpdateHost& host, WStringView format, const Args&... args)
{
    if (const auto line = platform::Format(format, args...))
        host.PostLine(*line);
}
