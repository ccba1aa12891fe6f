#pragma once

// One request of the panel to the scanner: its frame, its name and, once transmitted, its row,
// deadline and busy indicator. A link's ring holds queued requests; the link thread keeps one
// more as its request in flight and alone touches it.
//
// Times are ticks of the 32-bit millisecond counter; every comparison is a signed difference,
// so the counter's wrap never ends a request early or late.

#include "foundation/link/ScanCommand.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

class IBusyIndicator;
class ILinkTransport;

enum class RequestState : std::uint32_t {
    Free = 0,  // nothing in flight
    Queued = 1,
    Awaiting = 2,  // transmitted, waiting for its answer
};

enum class BusyState : std::uint32_t {
    None = 0,   // no indicator planned
    Armed = 1,  // shown once the warning delay has run out
    Shown = 2,
};

class CScanRequest {
public:
    static constexpr std::size_t FrameCapacity = 256;
    static constexpr std::size_t MaxTextLength = FrameCapacity - 2;  // LF and CR around it
    static constexpr std::size_t NameCapacity = 16;                  // 15 characters and a zero

    // Clears the record and makes it a queued request for the text (any bytes, zero bytes
    // included). False, with the record left free, when the text is empty or longer than
    // MaxTextLength: such a text is never queued.
    [[nodiscard]] bool Build(std::string_view text);

    // The link thread's transmission of a popped request: looks the name up and writes the
    // frame. Returns false, with the state Free, for a name that is not in the table (nothing is
    // written). A row that is never answered ends at once (Free); otherwise the request awaits
    // its answer, with the busy indicator armed when `indicator` is true and the warning delay
    // is shorter than the time-out.
    bool Transmit(const ScanCommandTable& table, ILinkTransport& transport, std::uint32_t now, bool indicator);

    // Called on every pass of the link loop while Awaiting. True when the request has just
    // timed out (it is then Free, the indicator off); shows the indicator when the warning delay
    // has run out. `busy` may be null (no indicator).
    bool Poll(std::uint32_t now, IBusyIndicator* busy);
    // True, and the request ends (indicator off), when it awaits an answer of that name.
    bool MatchAnswer(std::string_view answerName, IBusyIndicator* busy);

    // Milliseconds until Poll has something to do: the earlier of the warning time (while the
    // indicator is armed) and the moment the time-out has passed; -1 when nothing awaits.
    std::int32_t TimeToNextCheck(std::uint32_t now) const;

    // The frame's text between LF and CR with every byte outside 0x20..0x7E shown as "_"; made
    // on the first call and kept.
    std::string_view PrintableText();

    RequestState State() const { return m_state; }
    BusyState Busy() const { return m_busy; }
    const ScanCommand* Row() const { return m_row; }
    std::string_view Name() const { return std::string_view(m_name.data(), m_nameLength); }
    std::string_view Frame() const { return std::string_view(m_frame.data(), m_length); }
    void Clear();

private:
    // Ends an awaited request: the indicator it showed goes off and the record is free.
    void End(IBusyIndicator* busy);

    RequestState m_state = RequestState::Free;
    const ScanCommand* m_row = nullptr;
    BusyState m_busy = BusyState::None;
    std::uint32_t m_length = 0;
    std::uint32_t m_deadline = 0;
    std::uint32_t m_warningTime = 0;
    std::uint32_t m_nameLength = 0;
    bool m_nameTooLong = false;
    std::uint32_t m_printableLength = 0;
    bool m_printableMade = false;
    std::array<char, NameCapacity> m_name{};
    std::array<char, FrameCapacity> m_printable{};
    std::array<char, FrameCapacity> m_frame{};
};
