#pragma once

// The conversation of one link, without its thread and its port: the request ring, the request
// in flight, the message parser and the dispatch of complete messages to the command table's
// handlers. CSerialLink and CUdpLink drive one engine each from their threads; tests drive it
// directly with a fake transport and clock.
//
// The command table and the program's differences are options: the main program uses its
// catalogue with the busy indicator and event 70; the Updater its own table (looked up without
// regard to case), a smaller parser buffer, no busy indicator.

#include "foundation/link/CRequestQueue.h"
#include "foundation/link/CScanMessage.h"
#include "foundation/link/CScanRequest.h"
#include "foundation/link/ScanCommand.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

class IBusyIndicator;
class ILinkEventLog;
class ILinkTransport;

namespace platform {
class IClock;
}

struct LinkOptions {
    const ScanCommandTable* table = nullptr;  // null: the main program's catalogue
    std::size_t textCapacity = CScanMessage::TextCapacity;
    IBusyIndicator* busy = nullptr;           // null: requests show no busy indicator
    ILinkEventLog* log = nullptr;             // null: time-outs are not logged
    const platform::IClock* clock = nullptr;  // null: the process clock
    ILinkHandlerHost* handlerHost = nullptr;  // handed to every handler and error callback
};

class CLinkEngine {
public:
    static constexpr std::size_t AnswerCapacity = 1032;
    // A request handler writes from the answer buffer's second byte on (the LF goes in front)
    // and leaves room for the CR.
    static constexpr std::size_t AnswerTextCapacity = AnswerCapacity - 2;

    CLinkEngine(const LinkOptions& options, ILinkTransport& transport);
    CLinkEngine(const CLinkEngine&) = delete;
    CLinkEngine& operator=(const CLinkEngine&) = delete;

    // Any thread: queues the text (any bytes, zero bytes included) on this link's ring. False
    // when the ring is full or the text is empty or longer than a frame can carry.
    [[nodiscard]] bool Queue(std::string_view text);
    CRequestQueue& Ring() { return m_ring; }
    const CRequestQueue& Ring() const { return m_ring; }

    // The rest belongs to the link thread.

    // Forgets the message being parsed and the request in flight.
    void Begin();
    // Parses the bytes and dispatches every message that they complete, in order.
    void HandleBytes(std::span<const std::uint8_t> bytes);
    // Checks the request in flight (busy indicator, time-out) and transmits queued requests
    // while none is in flight.
    void Service();
    // Milliseconds until Service has something to do for the request in flight; -1 when nothing
    // is in flight (queued requests wake the thread through the ring's event).
    std::int32_t TimeToNextCheck() const;

    const CScanRequest& InFlight() const { return m_inFlight; }
    const ScanCommandTable& Table() const { return *m_options.table; }

private:
    std::uint32_t Now() const;
    void Dispatch();
    void DispatchRequest();
    void DispatchAnswer();
    void WriteCode(std::string_view name, std::int32_t code);
    void WriteText(std::size_t length);
    std::string_view InFlightText();

    LinkOptions m_options;
    ILinkTransport& m_transport;
    CRequestQueue m_ring;
    CScanMessage m_message;
    CScanRequest m_inFlight;
    std::array<char, AnswerCapacity> m_answer{};
};
