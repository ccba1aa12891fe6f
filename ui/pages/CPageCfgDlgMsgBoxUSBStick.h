#pragma once

// The single USB-stick box that shows what a transfer with the stick is doing; the user interface
// keeps it (CSystemUi::ShowUsbStickBox) and updates its progress. Modeless; OK or Cancel closes it.
// Its text keeps its line feeds.

#include "ui/pages/CPageCfgDlgMsgBox.h"

class CPageCfgDlgMsgBoxUSBStick final : public CPageCfgDlgMsgBox {
public:
    CPageCfgDlgMsgBoxUSBStick(WStringView text, std::uint32_t flags)
        : CPageCfgDlgMsgBox({}, text, flags | MsgBoxFlags::KeepLineFeeds)
    {
    }
};
