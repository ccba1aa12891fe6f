#include "foundation/link/CSerialLink.h"

#include <array>

namespace {

constexpr int kLinkPriority = 2;
constexpr std::size_t kReadBatch = 256;

}  // namespace

CSerialLink::CSerialLink(const LinkOptions& options, ThreadFlavor flavor) : CLinkThread(options, flavor) {}

CSerialLink::~CSerialLink() { Close(); }

bool CSerialLink::Open(std::uint32_t portNumber)
{
    if (m_openTried) {
        return IsOpen();
    }
    m_openTried = true;
    m_openResult = m_port.Open(portNumber);
    if (m_openResult != platform::SerialOpen::Opened) {
        return false;
    }
    m_portNumber = portNumber;
    if (!Start()) {
        m_port.Close();
        return false;
    }
    SetPriority(kLinkPriority);
    return true;
}

void CSerialLink::Close()
{
    Stop();
    m_port.Close();
}

bool CSerialLink::ReadAvailable()
{
    std::array<std::uint8_t, kReadBatch> buffer;
    const int count = m_port.Read(buffer);
    // The port was signalled, so nothing to read means a device that has gone away (a hung-up
    // terminal polls readable and reads nothing for ever): a failure, not a batch to go on with.
    if (count <= 0) {
        return false;
    }
    HandleReceived(std::span<const std::uint8_t>(buffer.data(), static_cast<std::size_t>(count)));
    return true;
}

bool CSerialLink::WriteFrame(std::string_view frame)
{
    return m_port.Write(std::span(reinterpret_cast<const std::uint8_t*>(frame.data()), frame.size()));
}
