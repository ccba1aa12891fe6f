/*
 * Pairs one outstanding firmware request with the first answer or failure that matches its link
 * and name. The requesting side calls Expect before it sends, waits on the event, reads the result
 * and calls Forget; the link threads enter through OnAnswer and OnFailure, which both ask
 * TakeAwaited first. m_resultLock guards the awaited request and the result, m_answerLock the
 * copied fields.
 */
#include "updater/CFirmwareAnswerState.h"

#include "foundation/link/CScanMessage.h"

#include <cctype>

namespace {

std::string Lower(std::string_view name)
{
    std::string out(name);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

CFirmwareAnswerState::CFirmwareAnswerState()
    : m_event(platform::EventReset::Auto),
      m_serialHost(*this, FirmwareLink::Serial),
      m_udpHost(*this, FirmwareLink::Udp)
{
}

void CFirmwareAnswerState::Expect(FirmwareLink link, std::string_view requestName)
{
    {
        std::lock_guard lock(m_resultLock);
        m_link = link;
        m_awaitedName = Lower(requestName);
        m_awaited = ++m_sequence;
        m_result = 0;
    }
    {
        std::lock_guard lock(m_answerLock);
        m_answer.clear();
    }
    (void)m_event.Reset();
}

void CFirmwareAnswerState::Forget()
{
    std::lock_guard lock(m_resultLock);
    m_awaited = 0;
}

// Needs m_resultLock held by the caller. Clearing m_awaited turns away a second matching delivery.
bool CFirmwareAnswerState::TakeAwaited(FirmwareLink link, std::string_view name)
{
    if (m_awaited == 0 || link != m_link || Lower(name) != m_awaitedName)
        return false;
    m_awaited = 0;
    return true;
}

void CFirmwareAnswerState::OnAnswer(FirmwareLink link, const CScanMessage& message)
{
    std::lock_guard lock(m_resultLock);
    if (!TakeAwaited(link, message.Name()))
        return;
    m_result = message.FieldNumber(1);
    {
        // Nested inside m_resultLock, so code holding m_answerLock must not then take
        // m_resultLock. The copy is complete before the event wakes the waiter.
        std::lock_guard answerLock(m_answerLock);
        m_answer.assign(1, std::string(message.Name()));
        for (std::size_t k = 1; k < CScanMessage::MaxFields && message.Kind(k) != '\0'; ++k)
            m_answer.emplace_back(message.Field(k));
    }
    (void)m_event.Set();
}

void CFirmwareAnswerState::OnFailure(FirmwareLink link, ScanErrorKind kind, std::string_view name)
{
    std::lock_guard lock(m_resultLock);
    if (!TakeAwaited(link, name))
        return;
    m_result = static_cast<std::int32_t>(kind);
    (void)m_event.Set();
}

std::int32_t CFirmwareAnswerState::LastResult() const
{
    std::lock_guard lock(m_resultLock);
    return m_result;
}

std::vector<std::string> CFirmwareAnswerState::LastAnswer() const
{
    std::lock_guard lock(m_answerLock);
    return m_answer;
}
