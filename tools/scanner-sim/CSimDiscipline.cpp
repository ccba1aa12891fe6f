/*
 * Remembers the one request in flight with its arrival time and time-out. Each new request is
 * judged against it and then takes its place; an answer clears it.
 */
#include "tools/scanner-sim/CSimDiscipline.h"

#include <algorithm>

std::optional<std::string> CSimDiscipline::OnRequest(std::string_view name, std::uint32_t timeoutMs, bool expectsAnswer,
                                                     std::int64_t nowMs)
{
    std::optional<std::string> violation;
    if (!m_name.empty()) {
        // With a time-out of 60 ms the slack is 30, not 50, so a request after 30 ms passes.
        const std::int64_t slack = std::min<std::int64_t>(m_slackMs, m_timeoutMs / 2);
        const std::int64_t waited = nowMs - m_sinceMs;
        if (waited < static_cast<std::int64_t>(m_timeoutMs) - slack) {
            violation = "the panel sent " + std::string(name) + " " + std::to_string(waited) + " ms after " + m_name +
                        ", which was neither answered nor timed out (" + std::to_string(m_timeoutMs) + " ms)";
        }
    }
    m_name.clear();
    if (expectsAnswer) {
        m_name = name;
        m_sinceMs = nowMs;
        m_timeoutMs = timeoutMs;
    }
    return violation;
}

void CSimDiscipline::OnAnswered(std::string_view name)
{
    // An answer to an older request of another name leaves the current one in flight.
    if (name == m_name)
        m_name.clear();
}
