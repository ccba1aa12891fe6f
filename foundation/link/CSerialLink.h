#pragma once

// The link over the serial port "COM<n>:" (COM1 for the scanner), a thread of its own.

#include "foundation/link/CLinkThread.h"
#include "platform/io/CSerialPort.h"

#include <cstdint>

class CSerialLink final : public CLinkThread {
public:
    explicit CSerialLink(const LinkOptions& options = {}, ThreadFlavor flavor = ThreadFlavor::Main);
    ~CSerialLink() override;

    // Opens the port and starts the thread at priority 2. Does nothing when Open was called
    // before, also when that open failed: a link that could not open stays closed (Queue still
    // queues; nothing is transmitted). True when the link is open afterwards.
    bool Open(std::uint32_t portNumber);
    // Stops the thread and closes the port.
    void Close();
    bool IsOpen() const { return m_port.IsOpen(); }
    std::uint32_t PortNumber() const { return m_portNumber; }
    // What the open reported (SerialOpen::Opened until it was tried).
    platform::SerialOpen OpenResult() const { return m_openResult; }

protected:
    bool PortUsable() const override { return m_port.IsOpen(); }
    platform::WaitItem PortWaitable() const override { return m_port.Waitable(); }
    bool ReadAvailable() override;
    bool WriteFrame(std::string_view frame) override;

private:
    platform::CSerialPort m_port;
    std::uint32_t m_portNumber = 0;
    bool m_openTried = false;
    platform::SerialOpen m_openResult = platform::SerialOpen::Opened;
};
