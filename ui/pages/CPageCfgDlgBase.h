#pragma once

// The base of every configuration page, message box and keypad dialog: a full-screen page at
// level 20 drawn in one of the theme's eleven dialog layouts, with OK (2004), Cancel (2003), an
// optional sub-page switch (2005) and the profile state button (4806) in its title row. It owns
// the frame (background, logo, caption, standard buttons), the modal and modeless runs, the
// sub-pages, the count of open dialogs that the settings push reports ("NOSCAN"), and the hooks
// through which each page fills, checks, commits and paints itself.
//
// A page is either created modeless (CreateModeless: the object deletes itself when its window is
// destroyed) or run modally (RunModal: a local object of the caller). User-interface thread only.

#include "ui/controls/CGdiButton.h"
#include "ui/pages/CCfgDlgSubPage.h"
#include "ui/pages/CPageBase.h"

#include <cstdint>
#include <memory>

class CDialogLayout;

// The standard buttons' identifiers.
inline constexpr std::uint32_t kCancelButtonId = 2003;
inline constexpr std::uint32_t kOkButtonId = 2004;
inline constexpr std::uint32_t kSubPageButtonId = 2005;
inline constexpr std::uint32_t kProfileStateId = 4806;

// How a standard button is made.
enum class ButtonMode : int {
    None = 0,
    Hidden = 1,
    Visible = 2,
    Disabled = 3,  // visible and disabled
};

class CPageCfgDlgBase : public CPageBase {
public:
    // `kind` 0 to 10 chooses the dialog layout; `id` is the dialog's content identifier; an empty
    // title takes the identifier's label from the content-identifier table.
    CPageCfgDlgBase(int kind, int id, int helpId, WStringView title);
    ~CPageCfgDlgBase() override;

    // Creates the page modeless (popup, visible when asked) with its identifier and caption; false
    // when the window could not be made, in which case the page is already deleted.
    [[nodiscard]] bool CreateModeless(HWND parent, bool visible);
    // A page factory entry's opening: `page` (new, self-owning) created modeless and visible with
    // `parent`; its window, or 0 when it could not be made (the page is then deleted).
    static HWND OpenModeless(CPageCfgDlgBase* page, HWND parent)
    {
        return page != nullptr && page->CreateModeless(parent, true) ? page->GetSafeHwnd() : 0;
    }
    // Runs the page modally; kModalOk, kModalCancel or what a page passed to EndModal.
    int RunModal(HWND parent);
    // Calls OnRefresh; with `hold` the buttons change their values without painting themselves.
    void Refresh(bool hold);
    // Appends a sub-page; its index, or -1 for none.
    int AddSubPage(std::unique_ptr<CCfgDlgSubPage> page);

    WString GetBackgroundRef(WStringView textTag, const RECT& rect) const override;
    void DrawBackground(platform::CDC& dc, const RECT& rect) override {}

    // ---- Settings before creation ----

    void SetOkMode(ButtonMode mode) { m_okMode = mode; }
    void SetCancelMode(ButtonMode mode) { m_cancelMode = mode; }
    // The content identifier that OK is made from and answers to (its caption and image; 2004
    // by default).
    void SetOkId(std::uint32_t id) { m_okId = id; }
    void SetSubPageMode(ButtonMode mode) { m_subPageMode = mode; }
    void SetShowLogo(bool on) { m_showLogo = on; }
    void SetSubPageTitle(bool on) { m_subPageTitle = on; }
    // Whether the page counts as an open dialog for the settings push (default yes).
    void SetCountsAsDialog(bool on) { m_countFlag = on; }
    // An image that replaces the layout's background (a full path); empty: the layout's.
    void SetBackground(WStringView image) { m_background = WString(image); }

    // ---- Reads ----

    int Kind() const { return m_kind; }
    int DialogId() const { return m_dialogId; }
    int HelpId() const { return m_helpId; }
    int CurrentSubPage() const { return m_current; }
    const CCfgDlgSubPageList& SubPages() const { return m_subPages; }
    bool IsPainted() const { return m_painted; }
    const CDialogLayout& Layout() const;
    CGdiButton& OkButton() { return m_ok; }
    CGdiButton& CancelButton() { return m_cancel; }
    CGdiButton& SubPageButton() { return m_subPage; }
    CGdiButton& StateButton() { return m_state; }

protected:
    // ---- Hooks of the pages ----

    // At the end of WM_CREATE, after the standard buttons exist.
    virtual void OnInitPage() {}
    // Button 2004: non-zero closes the page (a modal run ends with kModalOk).
    virtual int OnOk() { return 1; }
    // Button 2003: non-zero closes the page (a modal run ends with kModalCancel).
    virtual int OnCancel() { return 1; }
    virtual void OnRefresh() {}
    // During WM_PAINT, after the frame and before the controls.
    virtual void OnPaintPage(platform::CDC& dc) {}

    // Closes the page as OK or Cancel would once the hook agreed: a modal run ends with `result`,
    // a modeless page destroys its window.
    void ClosePage(int result);
    // Shows the next sub-page (button 2005).
    void NextSubPage();

    int OnCreate() override;
    void OnDestroy() override;
    void OnPaint() override;
    bool OnCommand(UINT id, UINT code, HWND control) override;

private:
    void CreateStandardButtons();
    // The background image of the current sub-page, else the page's own, else the layout's.
    WString FrameBackground() const;

    bool m_showLogo = false;
    ButtonMode m_okMode = ButtonMode::Visible;
    ButtonMode m_cancelMode = ButtonMode::Visible;
    ButtonMode m_subPageMode = ButtonMode::None;
    bool m_subPageTitle = false;
    bool m_countFlag = true;
    bool m_counted = false;
    std::uint32_t m_okId = kOkButtonId;
    std::uint32_t m_cancelId = kCancelButtonId;
    WString m_background;
    CCfgDlgSubPageList m_subPages;
    int m_kind;
    int m_current = 0;
    int m_dialogId;
    int m_helpId;
    bool m_painted = false;
    bool m_backgroundNoted = false;
    CGdiButton m_ok;
    CGdiButton m_cancel;
    CGdiButton m_subPage;
    CGdiButton m_state;
};
