#pragma once

// The base of the two cell editors (screen layouts and error layouts): a preview of the ten
// content cells of one content page in edit mode, the content switch 2005 that steps through the
// pages, and the chooser that a tap on a cell opens. The chooser offers the operator functions
// 4000 to 4599 that the layout's state mask and the cell's place allow, sorted by text, after the
// empty cell 2601, then the value cells from 4600 up to the editor's last id in table order. The
// choice is stored in model-A numbers (the inverse remap; 2601 as 0); an endorser text goes to
// row 0 of the tapped column.
//
// What differs between the editors is a small description (CellEditorDescription) and three
// hooks: which content pages are edited, whether OK is allowed, and what follows a stored choice.
//
// User-interface thread only; run modally on the caller's copy of the layout.

#include "core/profiles/CContentCells.h"
#include "core/CGrowArray.h"
#include "ui/controls/CGdiButton.h"
#include "ui/pages/CPageCfgDlgBase.h"
#include "ui/shell/CMainLayoutCells.h"

#include <cstdint>

class CGdiListbox;

// What sets one cell editor apart.
struct CellEditorDescription {
    int dialogId;
    const char* previewNode;         // the ".Content" node of the screen the preview stands for
    bool errorScreen;                // the error page's cell geometry, else the main screens'
    std::uint32_t lastId;            // the last value cell the chooser offers
    const char16_t* chooserTitleKey;
    bool placesPictures;  // pictures go to row 0 (tapped rows 0 and 1) or row 3 of column 0
};

class CPageCfgDlgCellEditor : public CPageCfgDlgBase {
public:
    static constexpr UINT kChooseMessageId = 1001;  // posted to itself after a tap on a valid cell
    static constexpr std::uint32_t kFirstEditId = 1024;
    static constexpr std::uint32_t kLastEditId = 1279;
    static constexpr int kChooserId = 2502;
    // The node of both editors' buttons and the large layout's background in the theme folder.
    static constexpr const char* kNode = "Layout.CfgDlg.LayoutSub";
    static constexpr const char16_t* kLargeBackground = u"CfgDlg04Bkgnd.vod";

    CPageCfgDlgCellEditor(const CellEditorDescription& description, std::uint32_t stateMask, WStringView subtitle);
    ~CPageCfgDlgCellEditor() override;

    // ---- Reads (also for tests) ----

    int ContentPage() const { return m_page; }
    std::uint32_t StateMask() const { return m_stateMask; }
    std::uint32_t LastChosen() const { return m_lastChosen; }
    const CMainLayoutCells& Preview() const { return m_preview; }
    // The cells of the content page shown (empty for a page at or past the layout's count).
    CContentCells ShownCells() const;

    // Fills a chooser for the cell of `row` and `column` and preselects as a tap would; the
    // stored id of that cell in model-A numbers (0 for empty).
    void FillChooser(CGdiListbox& list, int row, int column) const;
    // Stores a chosen id (in the scanner model's numbers) as OK of the chooser does for the cell
    // of `row` and `column`: placement, inverse remap, what follows a stored choice, refresh.
    void StoreChoice(std::uint32_t chosen, int row, int column);

protected:
    // The content pages edited (the caller's copy).
    virtual CGrowArray<CContentCells>& Pages() = 0;
    const CGrowArray<CContentCells>& Pages() const { return const_cast<CPageCfgDlgCellEditor*>(this)->Pages(); }
    // How many pages the switch steps through.
    virtual int CycleCount() const { return Pages().Count(); }
    virtual bool OkAllowed() const = 0;
    // After a choice was stored.
    virtual void AfterStore() {}
    // The current content page when it lies past the pages: the last.
    void KeepPageInRange();

    void OnInitPage() override;
    void OnRefresh() override;
    void OnPaintPage(platform::CDC& dc) override;
    bool OnCommand(UINT id, UINT code, HWND control) override;

private:
    void NextContentPage();
    void Choose();
    std::uint32_t StoredAt(int row, int column) const;
    void SetCell(int index, std::uint32_t value);

    const CellEditorDescription& m_description;
    std::uint32_t m_stateMask;
    int m_page = 0;  // the first page shows at opening
    std::uint32_t m_lastChosen = kEmptyCellId;
    std::uint32_t m_tapped = 0;
    CMainLayoutCells m_preview;
    CGdiButton m_switch;
};
