#pragma once

// The thread of one link, shared by CSerialLink and CUdpLink: it owns the link's engine and
// runs the loop that both links have in common. The thread blocks in one wait on its port or
// socket, its ring's event and its terminate event; the time-out is the earlier of the request
// in flight's warning time (while its indicator is still off) and its deadline, and infinite
// when nothing is in flight. So queued requests go out at once, warnings and time-outs fire
// within a few milliseconds, and an idle link uses no CPU. After every read batch the loop
// checks the request in flight and transmits, so a peer that streams without a gap cannot
// starve them.

#include "foundation/link/CLinkEngine.h"
#include "foundation/link/ILinkTransport.h"
#include "foundation/runtime/CThread.h"
#include "platform/sync/Wait.h"

#include <string_view>

class CLinkThread : public CThread, protected ILinkTransport {
public:
    // Any thread: queues the text on this link's ring (CScanRequest::Build). False when the
    // ring is full or the text cannot be framed. A link that never opened still queues.
    [[nodiscard]] bool Queue(std::string_view text) { return m_engine.Queue(text); }

    // The engine, for its ring and, once the thread has ended, its state.
    const CLinkEngine& Engine() const { return m_engine; }

protected:
    CLinkThread(const LinkOptions& options, ThreadFlavor flavor);

    std::uint32_t Run() override;

    // Whether the port or socket can be used; the loop ends at once when not.
    virtual bool PortUsable() const = 0;
    virtual platform::WaitItem PortWaitable() const = 0;
    // Reads what is waiting (one batch) and hands it to HandleReceived. False on a read error or
    // when the signalled port gave nothing: the loop then leaves the port out of its next short
    // wait instead of spinning on it.
    virtual bool ReadAvailable() = 0;

    void HandleReceived(std::span<const std::uint8_t> bytes) { m_engine.HandleBytes(bytes); }

private:
    CLinkEngine m_engine;
};
