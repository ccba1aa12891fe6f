#pragma once

// A message box: a dialog at level 30 with a title, a text and the buttons that the low four
// bits of its flags choose (0 OK alone at Cancel's place; 1 to 12 OK and Cancel; 13 none; 14
// Cancel alone; 15 only the extra button 2020 at Cancel's place). Flag 0x10 chooses the theme's
// error look ("Layout.CfgDlg.MsgBox.Error") instead of the default one; flag 0x100 keeps the
// text's line feeds as line breaks (a multi-line label) where they are otherwise shown as blanks.
// Title and text are language keys (or plain text). Run modally it gives kModalOk or kModalCancel.
//
// User-interface thread only.

#include "core/ISystemUi.h"
#include "ui/pages/CPageCfgDlgBase.h"

#include <cstdint>
#include <string_view>

inline constexpr int kMessageBoxId = 2533;
inline constexpr std::uint32_t kMessageTextId = 1000;
inline constexpr std::uint32_t kMessageExtraId = 2020;

namespace MsgBoxFlags {
inline constexpr std::uint32_t OkOnly = 0;
inline constexpr std::uint32_t OkCancel = 1;
inline constexpr std::uint32_t NoButtons = 13;
inline constexpr std::uint32_t CancelOnly = 14;
inline constexpr std::uint32_t ExtraOnly = 15;
inline constexpr std::uint32_t ButtonMask = 0x0F;
inline constexpr std::uint32_t ErrorLook = 0x10;
inline constexpr std::uint32_t KeepLineFeeds = kMsgBoxKeepLineFeeds;
}  // namespace MsgBoxFlags

class CPageCfgDlgMsgBox : public CPageCfgDlgBase {
public:
    CPageCfgDlgMsgBox(WStringView title, WStringView text, std::uint32_t flags);

    // The theme node of the box's look.
    std::string_view NodeName() const;
    std::uint32_t Flags() const { return m_flags; }
    std::uint32_t ExtraId() const { return m_extraId; }
    const WString& MessageText() const { return m_text; }
    // The text shown (a key is shown translated).
    void SetMessageText(WStringView text);
    CGdiButton& TextButton() { return m_textButton; }
    CGdiButton& ExtraButton() { return m_extra; }

protected:
    void OnInitPage() override;
    void OnPaintPage(platform::CDC& dc) override;

private:
    // The message text as shown: looked up, with or without its line feeds.
    WString ShownText() const;

    std::uint32_t m_flags;
    std::uint32_t m_extraId = 0;
    WString m_text;
    CGdiButton m_textButton;
    CGdiButton m_extra;
};
