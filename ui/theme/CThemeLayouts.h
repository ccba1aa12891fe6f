#pragma once

// The whole theme in typed records, read once per theme from its database "Cfg.thm" (in the
// theme's folder, "Themes\<name>\"): the menu, main-screen, error-screen and dialog layouts,
// the fifteen button styles, six keypad styles, five list styles and the three image strips of
// "Layout.General" (logo, message-box icons, wait cursor).
//
// The one object belongs to the central system object, which loads it whenever the theme or the
// language is chosen; pages and controls read the records through ThemeLayouts() and never keep
// a copy. User-interface thread only.

#include "core/IThemeLayouts.h"
#include "foundation/files/CThemeDb.h"
#include "ui/theme/ButtonStyles.h"
#include "ui/theme/CImageRef.h"
#include "ui/theme/CKeypadLookReader.h"
#include "ui/theme/LayoutRecords.h"

#include "platform/text/WideString.h"

#include <array>
#include <string_view>

// Button style numbers (the low byte of a button's style word) and their theme nodes.
inline constexpr int kButtonStyleCount = 15;
inline constexpr std::array<std::string_view, kButtonStyleCount> kButtonStyleNodes{
    "Button.Btn02",    "Button.Btn03_N",           "Button.Btn03_NG",  "Button.Btn03_B",  "Button.Btn03_BG",
    "Button.Btn04",    "Button.TextBtn01",         "Button.TextBtn02", "Button.TextEdit", "Button.TextStatic",
    "Button.StateBtn", "Button.Listbox01.Control", "Button.PicBtn01",  "Button.LedBtn01", "Button.ProgressBtn01",
};
// Keypad styles by keypad layout number.
inline constexpr int kKeypadStyleCount = 6;
inline constexpr std::array<std::string_view, kKeypadStyleCount> kKeypadStyleNodes{
    "Layout.Keypad.Alpha01",   "Layout.Keypad.Alpha02", "Layout.Keypad.AlphaKey",
    "Layout.Keypad.AlphaPath", "Layout.Keypad.Num01",   "Layout.Keypad.Num02",
};
// List styles by list style number.
inline constexpr int kListStyleCount = 5;
inline constexpr std::array<std::string_view, kListStyleCount> kListStyleNodes{
    "Listbox.Listbox01", "Listbox.Listbox02", "Listbox.Listbox03", "Listbox.Listbox04", "Listbox.Listbox05",
};
// Dialog layouts by dialog kind.
inline constexpr int kDialogLayoutCount = 11;
inline constexpr std::array<std::string_view, kDialogLayoutCount> kDialogLayoutNodes{
    "Layout.CfgDlg01",    "Layout.CfgDlg02_01", "Layout.CfgDlg02_02", "Layout.CfgDlg02_03",
    "Layout.CfgDlg03_01", "Layout.CfgDlg03_02", "Layout.CfgDlg03_03", "Layout.CfgDlg03_04",
    "Layout.CfgDlg03_05", "Layout.CfgDlg03_06", "Layout.CfgDlg04",
};

class CThemeLayouts final : public IThemeLayouts {
public:
    // The logo's strip: "Logo.vod" (mask "LogoM.vod") of three cells.
    static constexpr WStringView kLogoName = u"Logo.vod";
    static constexpr int kLogoCells = 3;

    CThemeLayouts() = default;
    CThemeLayouts(const CThemeLayouts&) = delete;
    CThemeLayouts& operator=(const CThemeLayouts&) = delete;

    // Sets the theme folder, loads the database and reads every record (see CThemeLayouts.cpp).
    // Nothing happens when both names equal the loaded ones without regard to case.
    [[nodiscard]] bool Load(WStringView themeName, WStringView themeFile) override;
    WString LoadedThemeName() const override { return m_themeName; }
    SIZE LogoCellSize() const override;
    IKeypadLookReader* KeypadLookReader() override { return &m_keypadLooks; }

    const WString& ThemeName() const { return m_themeName; }
    const WString& ThemeFile() const { return m_themeFile; }
    const CThemeDb& Database() const { return m_database; }

    // Records by number; a number outside the table gives record 0.
    const CButtonStyle& ButtonStyle(int number) const { return m_buttons[Index(number, kButtonStyleCount)]; }
    const CKeypadStyle& KeypadStyle(int number) const { return m_keypads[Index(number, kKeypadStyleCount)]; }
    const CListStyle& ListStyle(int number) const { return m_lists[Index(number, kListStyleCount)]; }
    const CDialogLayout& DialogLayout(int kind) const { return m_dialogs[Index(kind, kDialogLayoutCount)]; }
    const CMenuLayout& Menu() const { return m_menu; }
    const CMainPageLayout& MainPage() const { return m_mainPage; }
    const CErrorPageLayout& ErrorPage() const { return m_errorPage; }
    const CImageRef& Logo() const { return m_logo; }
    const CImageRef& MessageBoxIcons() const { return m_msgBoxIcons; }
    const CImageRef& WaitCursor() const { return m_waitCursor; }

private:
    static std::size_t Index(int number, int count) { return number >= 0 && number < count ? std::size_t(number) : 0; }
    void ResetRecords();
    void ReadRecords();
    void ReadGeneral();

    WString m_themeName;
    WString m_themeFile;
    CThemeDb m_database;
    CMenuLayout m_menu;
    std::array<CButtonStyle, kButtonStyleCount> m_buttons{};
    std::array<CKeypadStyle, kKeypadStyleCount> m_keypads{};
    CErrorPageLayout m_errorPage;
    std::array<CListStyle, kListStyleCount> m_lists{};
    CMainPageLayout m_mainPage;
    std::array<CDialogLayout, kDialogLayoutCount> m_dialogs{};
    CImageRef m_logo;
    CImageRef m_msgBoxIcons;
    CImageRef m_waitCursor;
    CKeypadLookReader m_keypadLooks;
};

// The system's theme layouts, which pages and controls read; records at their defaults while no
// system with theme layouts is installed.
const CThemeLayouts& ThemeLayouts();
