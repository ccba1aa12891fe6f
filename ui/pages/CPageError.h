#pragma once

// The error page: one scanner error shown with the error layout of the current profile that
// serves its code (a later layout that lists the code wins; a layout for any code only when none
// lists it): its title and information text, two menu buttons, seven state buttons and the
// layout's cell sets, among which 2005 steps. 2004 acknowledges the error ("SERROR:1").
//
// The user interface keeps the single error page (CSystemUi::ShowErrorPage). Modeless, level 20.
// User-interface thread only.

#include "core/profiles/CErrorLayout.h"
#include "ui/controls/CGdiButton.h"
#include "ui/pages/CPageBase.h"
#include "ui/shell/CMainLayoutCells.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

inline constexpr int kErrorPageId = 2106;
inline constexpr std::uint32_t kErrorInfoId = 100;

class CErrorPageLayout;

class CPageError final : public CPageBase {
public:
    CPageError(std::int32_t code, std::int32_t subCode, WStringView text);
    ~CPageError() override;

    // The layout chosen for a code among the current profile's error layouts; nothing when none
    // serves it.
    static std::optional<CErrorLayout> ChooseLayout(std::uint32_t code);

    // Creates the visible page with the main window as parent; false when it could not be made
    // (the page is then deleted).
    [[nodiscard]] bool Open(HWND parent);

    std::int32_t Code() const { return m_code; }
    std::int32_t SubCode() const { return m_subCode; }
    int CurrentCellSet() const { return m_cellSet; }
    const std::optional<CErrorLayout>& ErrorLayout() const { return m_errorLayout; }
    const WString& InfoText() const { return m_infoText; }
    const CMainLayoutCells& Cells() const { return m_cells; }

    WString GetBackgroundRef(WStringView textTag, const RECT& rect) const override;
    void DrawBackground(platform::CDC& dc, const RECT& rect) override {}

protected:
    int OnCreate() override;
    void OnPaint() override;
    bool OnCommand(UINT id, UINT code, HWND control) override;

private:
    const CErrorPageLayout& Layout() const;
    // Copies the current cell set into the cells and builds them.
    void RefreshCells();
    void RebuildButtons();
    void UpdateCellSetButtons();
    int CellSetCount() const;

    std::int32_t m_code;
    std::int32_t m_subCode;
    int m_cellSet = 0;
    WString m_infoText;
    std::optional<CErrorLayout> m_errorLayout;
    CMainLayoutCells m_cells;
    std::array<std::unique_ptr<CGdiButton>, 2> m_menuButtons;
    std::array<std::unique_ptr<CGdiButton>, 7> m_stateButtons;
    CGdiButton m_info;
    bool m_backgroundNoted = false;
};
