#pragma once

// The check of the panel's discipline on one link: the panel may send its next request only
// after the previous one was answered or has timed out (by the simulator's catalogue).
//
// The panel starts its time-out when it transmits, the simulator its own when it receives, a
// little later; so a request that follows a time-out can seem early by that delay. The slack
// (50 ms by default, at most half the time-out) absorbs it. Times are milliseconds of the
// simulator's clock, given by the caller, so the check is tested without waiting.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class CSimDiscipline {
public:
    void SetSlack(std::int64_t ms) { m_slackMs = ms < 0 ? 0 : ms; }

    // A request of the panel arrived at `nowMs`. `timeoutMs` is its time-out, and `expectsAnswer`
    // false for a request that nobody answers. Returns the violation when the request before it
    // was neither answered nor timed out.
    [[nodiscard]] std::optional<std::string> OnRequest(std::string_view name, std::uint32_t timeoutMs,
                                                       bool expectsAnswer, std::int64_t nowMs);
    // The simulator has written its answer to the request `name`.
    void OnAnswered(std::string_view name);

private:
    std::string m_name;  // the request in flight; empty when none
    std::int64_t m_sinceMs = 0;
    std::uint32_t m_timeoutMs = 0;
    std::int64_t m_slackMs = 50;
};
