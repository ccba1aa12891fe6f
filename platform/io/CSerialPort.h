#pragma once

// The serial port "COM<n>:" of the panel. The device behind port n is named by the environment
// variable BRINDLEWICK_COM<n> (for example /dev/ttyUSB0, or a pseudo-terminal in tests); without
// it the port is missing. The port is opened exclusively and set to what the scanner link speaks:
// raw, 115200 baud, 8 data bits, no parity, 2 stop bits, no flow control, DTR and RTS dropped.
// Reads never block; the port can be waited on with WaitForAny.

#include "platform/sync/Wait.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace platform {

enum class SerialOpen {
    Opened,
    NotConfigured,  // no BRINDLEWICK_COM<n>, or it is empty
    Missing,        // the device does not exist
    Busy,           // another holder has the port open
    NotSerial,      // the device is no terminal, or refuses the settings
    Failed,         // any other error of the host
};

class CSerialPort {
public:
    CSerialPort() = default;
    ~CSerialPort();
    CSerialPort(const CSerialPort&) = delete;
    CSerialPort& operator=(const CSerialPort&) = delete;

    // Opens port `number`; a port that is already open is closed first.
    [[nodiscard]] SerialOpen Open(std::uint32_t number);
    void Close();
    bool IsOpen() const { return m_fd >= 0; }

    // The bytes that have arrived, at most buffer.size(): 0 when none are waiting, -1 on an error
    // or when the port is not open.
    [[nodiscard]] int Read(std::span<std::uint8_t> buffer);
    // Writes all the bytes; false when the port is not open, on an error, or when the device
    // takes nothing more for two seconds (a stalled peer never blocks the caller for good).
    [[nodiscard]] bool Write(std::span<const std::uint8_t> bytes);

    // Signalled while bytes wait to be read (or an error or hang-up is to be seen).
    WaitItem Waitable() const { return WaitItem::Readable(m_fd); }
    int Fd() const { return m_fd; }

private:
    int m_fd = -1;
};

}  // namespace platform
