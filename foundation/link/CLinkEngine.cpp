/*
 * Runs both directions of a link's conversation. Queue puts outgoing texts on the ring, and
 * Service moves them one at a time into the in-flight request and transmits them. HandleBytes
 * feeds the parser, and each completed message is dispatched either as a request, which is
 * answered at once with a text or a code, or as an answer, which is matched against the request in
 * flight. Request replies and answer handlers' follow-ups share one buffer, so dispatching must
 * stay on a single thread.
 */
#include "foundation/link/CLinkEngine.h"

#include "foundation/link/ILinkTransport.h"
#include "platform/sys/Clock.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace {

// Lower-cases every upper-case letter before the first ":", so that an answer carries the
// request's name in lower case.
void LowerName(std::span<char> text)
{
    // Stopping at the colon matters for whole answers from WriteText, whose data after it, such as
    // "{5}Alpha", must keep its case.
    for (char& c : text) {
        if (c == ':') {
            break;
        }
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
}

}  // namespace

CLinkEngine::CLinkEngine(const LinkOptions& options, ILinkTransport& transport)
    : m_options(options), m_transport(transport), m_message(options.textCapacity)
{
    // Resolved once in the engine's own copy of the options, so the later dereferences of the
    // table need no null check.
    if (m_options.table == nullptr) {
        m_options.table = &MainScanCommandTable();
    }
}

std::uint32_t CLinkEngine::Now() const
{
    return m_options.clock != nullptr ? m_options.clock->TickCount() : platform::GetTickCount();
}

bool CLinkEngine::Queue(std::string_view text)
{
    // Built in a local object, so a text that Build refuses never reaches the ring.
    CScanRequest request;
    if (!request.Build(text)) {
        return false;
    }
    return m_ring.Push(request);
}

// The ring is left alone: requests queued before the link thread starts still wait for Service.
void CLinkEngine::Begin()
{
    m_message.Reset();
    m_inFlight.Clear();
}

void CLinkEngine::HandleBytes(std::span<const std::uint8_t> bytes)
{
    for (const std::uint8_t byte : bytes) {
        // Dispatched before the next byte goes in, because the handlers read the message in place
        // and one read may complete several.
        if (m_message.PutByte(byte)) {
            Dispatch();
        }
    }
}

void CLinkEngine::Service()
{
    // The callback must run before the loop below, which pops the next request into the same
    // object and would replace the text being reported.
    if (m_inFlight.State() == RequestState::Awaiting && m_inFlight.Poll(Now(), m_options.busy)) {
        const ScanCommand* row = m_inFlight.Row();
        if (row != nullptr && row->errorCallback != nullptr) {
            row->errorCallback(ScanFailure{ScanErrorKind::Timeout, nullptr, m_inFlight.PrintableText(), m_options.log,
                                           m_options.handlerHost});
        }
    }
    // Requests that end at once (never answered, or not in the table) make way for the next.
    while (m_inFlight.State() != RequestState::Awaiting && m_ring.Pop(m_inFlight)) {
        (void)m_inFlight.Transmit(*m_options.table, m_transport, Now(), m_options.busy != nullptr);
    }
}

std::int32_t CLinkEngine::TimeToNextCheck() const { return m_inFlight.TimeToNextCheck(Now()); }

// Empty unless a request is awaiting its answer, so a mismatched answer that nobody asked for is
// not reported with the text of a finished request.
std::string_view CLinkEngine::InFlightText()
{
    return m_inFlight.State() == RequestState::Awaiting ? m_inFlight.PrintableText() : std::string_view();
}

void CLinkEngine::Dispatch()
{
    // The first field's kind gives the direction: 'C' is a request from the other side, 'c' an
    // answer to one of ours. Other kinds are dropped without a reply.
    const char kind = m_message.Kind(0);
    if (m_message.HasError()) {
        // A damaged request still gets its answer; a damaged answer does not end the request in
        // flight, which then runs into its time-out.
        if (kind == 'C') {
            WriteCode(m_message.Name(), static_cast<std::int32_t>(AnswerCode::BadFields));
        }
        return;
    }
    if (kind == 'C') {
        DispatchRequest();
    } else if (kind == 'c') {
        DispatchAnswer();
    }
}

void CLinkEngine::DispatchRequest()
{
    const std::string_view name = m_message.Name();
    const ScanCommand* row = FindRow(*m_options.table, name);
    if (row == nullptr || row->requestHandler == nullptr) {
        WriteCode(name, static_cast<std::int32_t>(AnswerCode::UnknownCommand));
        return;
    }
    if (!m_message.KindsEqual(row->requestSignature)) {
        WriteCode(name, static_cast<std::int32_t>(AnswerCode::BadFields));
        return;
    }
    m_answer.fill('\0');
    const std::span<char> text(m_answer.data() + 1, AnswerTextCapacity);
    const HandlerResult result = row->requestHandler(ScanCall{m_message, text, m_options.handlerHost});
    // The flag suppresses only the reply; the handler has already run and its effects stand.
    if ((row->flags & kScanNeverAnswered) != 0) {
        return;
    }
    if (result.HasText()) {
        // The cap keeps the framing inside the buffer: at 1030 characters the CR lands on index
        // 1031, the last one.
        WriteText(std::min(result.TextLength(), AnswerTextCapacity));
    } else {
        WriteCode(name, result.AnswerValue());
    }
}

// Matching comes last and happens for every undamaged answer, even one without a row or with the
// wrong signature. The error callback can therefore still quote the request in flight, and a
// follow-up is only queued here, to be transmitted by a later Service.
void CLinkEngine::DispatchAnswer()
{
    const std::string_view name = m_message.Name();
    const ScanCommand* row = FindRowByAnswer(*m_options.table, name);
    if (row != nullptr && row->answerHandler != nullptr) {
        if (m_message.KindsEqual(row->answerSignature)) {
            // The follow-up is read up to its first zero byte, not by the handler's reported
            // length, so leftovers of an earlier answer must be cleared first.
            m_answer.fill('\0');
            const std::span<char> buffer(m_answer.data(), m_answer.size());
            const HandlerResult result = row->answerHandler(ScanCall{m_message, buffer, m_options.handlerHost});
            if (result.HasText()) {
                // A follow-up goes out on this link, whatever the link mode; a full ring ends
                // the chain.
                (void)Queue(std::string_view(m_answer.data(), strnlen(m_answer.data(), m_answer.size())));
            }
        } else if (row->errorCallback != nullptr) {
            row->errorCallback(ScanFailure{ScanErrorKind::AnswerMismatch, &m_message, InFlightText(), m_options.log,
                                           m_options.handlerHost});
        }
    }
    (void)m_inFlight.MatchAnswer(name, m_options.busy);
}

// Code 0 for "WINK" goes out as LF, "wink:0", CR: eight bytes. The name is lowered in the buffer's
// copy, leaving the parsed message unchanged.
void CLinkEngine::WriteCode(std::string_view name, std::int32_t code)
{
    char digits[16];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, code);
    (void)ec;
    const std::size_t digitCount = static_cast<std::size_t>(end - digits);
    // LF, name, ":", code, CR; a name too long for the buffer is cut.
    const std::size_t nameLength = std::min(name.size(), m_answer.size() - 3 - digitCount);
    std::size_t pos = 0;
    m_answer[pos++] = '\n';
    std::memcpy(m_answer.data() + pos, name.data(), nameLength);
    LowerName(std::span<char>(m_answer.data() + pos, nameLength));
    pos += nameLength;
    m_answer[pos++] = ':';
    std::memcpy(m_answer.data() + pos, digits, digitCount);
    pos += digitCount;
    m_answer[pos++] = '\r';
    (void)m_transport.WriteFrame(std::string_view(m_answer.data(), pos));
}

// Expects the handler's text to start at index 1 already, so only the LF before it and the CR
// after it are added.
void CLinkEngine::WriteText(std::size_t length)
{
    m_answer[0] = '\n';
    LowerName(std::span<char>(m_answer.data() + 1, length));
    m_answer[length + 1] = '\r';
    (void)m_transport.WriteFrame(std::string_view(m_answer.data(), length + 2));
}
