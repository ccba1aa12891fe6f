/*
 * Builds a serial and a UDP link from one setup and routes each text to one of them, reading the
 * mode anew for each send.
 */
#include "foundation/link/CScanLink.h"

namespace {

LinkOptions UdpOptions(const ScanLinkSetup& setup)
{
    LinkOptions options = setup.link;
    if (setup.udpHandlerHost != nullptr)
        options.handlerHost = setup.udpHandlerHost;
    return options;
}

}  // namespace

CScanLink::CScanLink(const ScanLinkSetup& setup)
    : m_serial(setup.link, setup.flavor), m_udp(UdpOptions(setup), setup.flavor), m_mode(setup.mode)
{
}

CScanLink::~CScanLink()
{
    // Both threads are told to stop before the first Close, so neither link's wind-down waits for
    // the other's to begin.
    RequestStop();
    Close();
}

// A given mode source wins; SetLinkMode then has no effect on routing.
LinkMode CScanLink::CurrentLinkMode() const { return m_mode != nullptr ? m_mode->CurrentLinkMode() : m_ownMode.load(); }

bool CScanLink::Send(std::string_view text)
{
    return CurrentLinkMode() == LinkMode::Udp ? m_udp.Queue(text) : m_serial.Queue(text);
}

void CScanLink::RequestStop()
{
    m_serial.RequestStop();
    m_udp.RequestStop();
}

void CScanLink::Close()
{
    m_serial.Close();
    m_udp.Close();
}
