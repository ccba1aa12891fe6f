/*
 * Takes a request from its text to its end: Build frames it, Transmit writes it and sets its
 * times, then MatchAnswer or Poll ends it. A record that is not Awaiting ignores both polls and
 * answers. End is their shared way out, and it turns the indicator off only if Poll had marked it
 * as shown.
 */
#include "foundation/link/CScanRequest.h"

#include "foundation/link/IBusyIndicator.h"
#include "foundation/link/ILinkTransport.h"
#include "platform/sys/Clock.h"

#include <algorithm>
#include <cstring>

using platform::TickDiff;

void CScanRequest::Clear() { *this = CScanRequest(); }

bool CScanRequest::Build(std::string_view text)
{
    Clear();
    if (text.empty() || text.size() > MaxTextLength) {
        return false;
    }
    const std::size_t colon = text.find(':');
    // Without a colon the position is npos and the whole text is the name; "AB:1" gives "AB".
    const std::string_view name = text.substr(0, colon);
    // A name that does not fit is never in a table; it is kept cut but can no longer match.
    m_nameTooLong = name.size() >= NameCapacity;
    m_nameLength = static_cast<std::uint32_t>(std::min(name.size(), NameCapacity - 1));
    std::memcpy(m_name.data(), name.data(), m_nameLength);
    m_frame[0] = '\n';
    std::memcpy(m_frame.data() + 1, text.data(), text.size());
    m_frame[text.size() + 1] = '\r';
    // The longest text, 254 bytes, fills the 256-byte frame exactly.
    m_length = static_cast<std::uint32_t>(text.size() + 2);
    m_state = RequestState::Queued;
    return true;
}

bool CScanRequest::Transmit(const ScanCommandTable& table, ILinkTransport& transport, std::uint32_t now, bool indicator)
{
    m_row = m_nameTooLong ? nullptr : FindRow(table, Name());
    if (m_row == nullptr) {
        m_state = RequestState::Free;
        return false;
    }
    (void)transport.WriteFrame(Frame());
    if ((m_row->flags & kScanNeverAnswered) != 0) {
        m_state = RequestState::Free;
        return true;
    }
    // The write's result is not looked at, so a frame that failed to go out ends by its time-out
    // like an unanswered one.
    m_deadline = now + m_row->timeout;
    m_warningTime = now + m_row->warningDelay;
    m_busy = (indicator && m_row->warningDelay < m_row->timeout) ? BusyState::Armed : BusyState::None;
    // Answers are matched against the name in small letters. Folding it must wait until the table
    // lookup has used the original spelling; the frame keeps its capitals.
    for (std::uint32_t i = 0; i < m_nameLength; ++i) {
        const char c = m_name[i];
        if (c >= 'A' && c <= 'Z') {
            m_name[i] = static_cast<char>(c - 'A' + 'a');
        }
    }
    m_state = RequestState::Awaiting;
    return true;
}

bool CScanRequest::Poll(std::uint32_t now, IBusyIndicator* busy)
{
    if (m_state != RequestState::Awaiting) {
        return false;
    }
    // Strictly later: a deadline of 5000 still waits at 5000 and ends at 5001. Testing it before
    // the warning keeps an expired request from showing the indicator.
    if (TickDiff(now, m_deadline) > 0) {
        End(busy);
        return true;
    }
    if (m_busy == BusyState::Armed && TickDiff(now, m_warningTime) >= 0) {
        if (busy != nullptr) {
            busy->PostBusy(true);
        }
        // Set even without an indicator object, so that the past warning time no longer shortens
        // the wait in TimeToNextCheck.
        m_busy = BusyState::Shown;
    }
    return false;
}

bool CScanRequest::MatchAnswer(std::string_view answerName, IBusyIndicator* busy)
{
    // A name too long for any table never got past Transmit, so it cannot be awaiting here.
    if (m_state != RequestState::Awaiting || answerName != Name()) {
        return false;
    }
    End(busy);
    return true;
}

void CScanRequest::End(IBusyIndicator* busy)
{
    if (m_busy == BusyState::Shown && busy != nullptr) {
        busy->PostBusy(false);
    }
    m_busy = BusyState::None;
    m_state = RequestState::Free;
}

std::int32_t CScanRequest::TimeToNextCheck(std::uint32_t now) const
{
    if (m_state != RequestState::Awaiting) {
        return -1;
    }
    // Poll ends the request once the deadline has passed, that is one tick after it.
    std::int32_t wait = TickDiff(m_deadline, now) + 1;
    if (m_busy == BusyState::Armed) {
        // No extra tick here, as Poll acts at the warning time itself: 300 ms to the warning and
        // 1000 to the deadline give 300, not 1001.
        wait = std::min(wait, TickDiff(m_warningTime, now));
    }
    // An overdue check gives 0, because a negative result would read as nothing awaiting.
    return std::max(wait, 0);
}

std::string_view CScanRequest::PrintableText()
{
    if (!m_printableMade) {
        // A cleared record has length 0, and subtracting 2 from that would wrap.
        m_printableLength = m_length >= 2 ? m_length - 2 : 0;
        for (std::uint32_t i = 0; i < m_printableLength; ++i) {
            const unsigned char c = static_cast<unsigned char>(m_frame[i + 1]);
            m_printable[i] = (c >= 0x20 && c <= 0x7E) ? static_cast<char>(c) : '_';
        }
        m_printableMade = true;
    }
    return std::string_view(m_printable.data(), m_printableLength);
}
