#pragma once

// The simulator's serial side: either a pseudo-terminal pair that it creates (the panel opens
// the terminal end, whose name PanelDevice gives; the simulator holds the other end and keeps
// the terminal end open too, so that the pair lives while the panel closes and reopens it), or a
// terminal device that it is given (a serial port wired to the panel, or one end of a pair made
// elsewhere), set to 115200 baud, 8 data bits, no parity, 2 stop bits, raw.

#include "tools/scanner-sim/ISimTransport.h"

#include <string>

class CSimLineTransport final : public ISimTransport {
public:
    CSimLineTransport() = default;
    ~CSimLineTransport() override;
    CSimLineTransport(const CSimLineTransport&) = delete;
    CSimLineTransport& operator=(const CSimLineTransport&) = delete;

    // Creates a pseudo-terminal pair; false with the reason in `error` when the host refuses.
    [[nodiscard]] bool CreatePair(std::string& error);
    // Opens a terminal device; false with the reason when it is missing, busy or no terminal.
    [[nodiscard]] bool OpenDevice(const std::string& path, std::string& error);
    // The device that the panel is to open (the terminal end of a pair, or the given device).
    const std::string& PanelDevice() const { return m_panelDevice; }

    bool Send(std::string_view bytes) override;
    platform::WaitItem Waitable() const override { return platform::WaitItem::Readable(m_fd); }
    bool Receive(std::vector<std::string>& chunks, int& foreign) override;
    bool IsDatagram() const override { return false; }
    std::string Describe() const override;

private:
    void Close();

    int m_fd = -1;        // the simulator's end
    int m_keepOpen = -1;  // the terminal end of a pair, held so that the pair never hangs up
    bool m_pair = false;
    std::string m_panelDevice;
};
