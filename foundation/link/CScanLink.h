#pragma once

// The pair of links to the scanner: the serial link, then the UDP link. Both threads receive
// and answer at all times; the link mode decides only where CScanLink::Send queues. The main
// program takes the mode from the scanner model (ILinkMode); the Updater keeps its own, set by
// the firmware update once it has found the scanner on one of the links.

#include "foundation/link/CSerialLink.h"
#include "foundation/link/CUdpLink.h"
#include "foundation/link/ILinkMode.h"

#include <atomic>
#include <string_view>

struct ScanLinkSetup {
    LinkOptions link;  // for both links
    ThreadFlavor flavor = ThreadFlavor::Main;
    const ILinkMode* mode = nullptr;  // null: the pair's own mode (SetLinkMode)
    // The UDP link's handler host, when it differs from the serial link's (so that handlers can
    // tell the links apart); null: link.handlerHost for both.
    ILinkHandlerHost* udpHandlerHost = nullptr;
};

class CScanLink {
public:
    explicit CScanLink(const ScanLinkSetup& setup = {});
    ~CScanLink();
    CScanLink(const CScanLink&) = delete;
    CScanLink& operator=(const CScanLink&) = delete;

    CSerialLink& Serial() { return m_serial; }
    CUdpLink& Udp() { return m_udp; }
    const CSerialLink& Serial() const { return m_serial; }
    const CUdpLink& Udp() const { return m_udp; }

    // Queues the text on the link that the link mode selects; false when its ring is full (or
    // the text cannot be framed).
    [[nodiscard]] bool Send(std::string_view text);

    // The pair's own mode, used when no mode source was given.
    void SetLinkMode(LinkMode mode) { m_ownMode.store(mode); }
    LinkMode CurrentLinkMode() const;

    // Asks both threads to stop, so that they wind down side by side.
    void RequestStop();
    // Stops both threads and closes the port and the socket.
    void Close();

private:
    CSerialLink m_serial;
    CUdpLink m_udp;
    const ILinkMode* m_mode;
    std::atomic<LinkMode> m_ownMode{LinkMode::Serial};
};
