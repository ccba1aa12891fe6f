#pragma once

// A main screen: the background of the worst error level, the title with the logged-on user's
// name, up to five main buttons, seven state buttons, the theme logo and the ten content cells of
// the current profile's screen layout for this screen's kind, among whose four cell sets the
// cell-set button (2005) steps. The three screens (idle, scan, pause) differ only in their kind,
// title, the fifth main button and the button styles of their cells (CPageMainScreens.h).
//
// Made hidden by the main window, which shows the one of the scanner's state. Self-owning,
// level 10. User-interface thread only.

#include "core/profiles/CScreenLayout.h"
#include "ui/controls/CGdiButton.h"
#include "ui/pages/CPageBase.h"
#include "ui/shell/CMainLayoutCells.h"

#include <array>
#include <cstdint>
#include <memory>

class CMainPageLayout;

// Kinds of main screen: the index of the profile's screen layout.
inline constexpr int kScreenPause = 0;
inline constexpr int kScreenScan = 1;
inline constexpr int kScreenIdle = 2;

inline constexpr int kCellSetCount = 4;
inline constexpr std::uint32_t kLogoButtonId = 2024;
inline constexpr int kLogoLongPressMs = 5000;
// Posted by the main window after a reload: the main menu opens on its third strip.
inline constexpr std::uint32_t kReopenMenuId = 2029;

// What tells the three screens apart.
struct MainScreenTraits {
    int kind;
    int id;
    const char16_t* windowText;
    const char16_t* titleKey;
    std::uint32_t extraButton;  // the fifth main button, 0 none
    std::uint32_t counterStyle[2];
    std::uint32_t commandStyle[2];
    std::uint32_t endorserStyle;
};

class CPageMain : public CPageBase {
public:
    explicit CPageMain(const MainScreenTraits& traits);
    ~CPageMain() override;

    // Creates the hidden screen with the main window as parent; false when it could not be made
    // (the screen is then deleted).
    [[nodiscard]] bool Open(HWND mainWindow);

    int Kind() const { return m_traits.kind; }
    int CurrentCellSet() const { return m_cellSet; }
    int CellSetCount() const { return m_cellSetCount; }
    int ErrorLevel() const { return m_errorLevel; }
    const CMainLayoutCells& Cells() const { return m_cells; }
    const CGdiButton* MainButton(int index) const { return m_mainButtons[std::size_t(index)].get(); }
    const CGdiButton* StateButton(int index) const { return m_stateButtons[std::size_t(index)].get(); }
    const CGdiButton* LogoButton() const { return m_logo.get(); }

    // The screen layout of this kind in the current profile, by checked access: a profile that
    // holds fewer layouts gives the kind's defaults, and missing cell sets are empty.
    CScreenLayout ScreenLayout() const;

    // A new profile or scanner model: buttons and cells again, then a repaint.
    virtual void ReloadLayout();
    virtual void SetErrorLevel(int level);
    void RefreshCells();
    void RebuildButtons();
    // The first non-empty cell set from `start` on (modulo 4; 0 when all are empty).
    void ShowCellSet(int start);

    WString GetBackgroundRef(WStringView textTag, const RECT& rect) const override;
    void DrawBackground(platform::CDC&, const RECT&) override {}

protected:
    int OnCreate() override;
    void OnPaint() override;
    bool OnCommand(UINT id, UINT code, HWND control) override;
    // The idle screen's logo and fifth main button follow the error level.
    virtual void ShowLevelButtons() {}
    // The long press of the logo; only the idle screen acts on it.
    virtual void OnLogoLongPress() {}

    void Invalidate(bool erase);
    CGdiButton* ExtraButton() { return m_mainButtons[4].get(); }
    CGdiButton* Logo() { return m_logo.get(); }
    int m_errorLevel = 0;

private:
    const CMainPageLayout& Layout() const;
    void UpdateCellSetButton();
    void OpenMainMenu(int strip);

    MainScreenTraits m_traits;
    int m_cellSet = 0;
    int m_cellSetCount = 0;
    CMainLayoutCells m_cells;
    std::array<std::unique_ptr<CGdiButton>, 5> m_mainButtons;
    std::array<std::unique_ptr<CGdiButton>, 7> m_stateButtons;
    std::unique_ptr<CGdiButton> m_logo;
    bool m_backgroundNoted = false;
};
