#pragma once

// The IP address of the connection ("AIP", four octets with the first in the low byte) and its SCSI
// identifier ("ASCSI"), kept in the system record. OK stores them in memory; nothing is sent to
// the scanner (the record is saved when the menu closes).

#include "ui/controls/CGdiButton.h"
#include "ui/pages/CPageCfgDlgBase.h"

#include <array>
#include <cstdint>
#include <memory>

class CPageCfgDlgConnect final : public CPageCfgDlgBase {
public:
    static constexpr int kDialogId = 2512;
    static constexpr UINT kIpTextId = 100;
    static constexpr UINT kFirstOctetId = 101;  // to 104
    static constexpr UINT kScsiTextId = 105;
    static constexpr UINT kScsiValueId = 106;

    CPageCfgDlgConnect();
    ~CPageCfgDlgConnect() override;

    // The address as stored: octet 1 | octet 2 << 8 | octet 3 << 16 | octet 4 << 24.
    static std::uint32_t PackAddress(const std::array<std::int32_t, 4>& octets);
    static std::array<std::int32_t, 4> UnpackAddress(std::uint32_t address);

    std::int32_t Octet(int index) const { return m_values[std::size_t(index)]; }
    std::int32_t Scsi() const { return m_values[4]; }

protected:
    void OnInitPage() override;
    int OnOk() override;
    void OnPaintPage(platform::CDC& dc) override;
    bool OnCommand(UINT id, UINT code, HWND control) override;

private:
    static constexpr std::size_t kButtons = 7;

    // The value of a value button's id (0 to 3 the octets, 4 the SCSI id), or -1.
    static int ValueIndex(UINT id);
    void Edit(int index);

    std::array<std::int32_t, 5> m_values{};
    std::array<std::unique_ptr<CGdiButton>, kButtons> m_buttons;
};
