#pragma once

// The window class of every screen of the main program: the main window, the main screens, the
// menus, every dialog and box, and the list control (a child page). A page knows its stacking
// level, its identifier, its title and the page that opened it. It decides how a new page is
// stacked against the open ones, how a page runs modally, how a page object ends its life, how
// operator functions reach the command dispatcher and how clicks are logged.
//
// Messages reach a page through one dispatch (WindowProc, final here) into the named handlers
// below; a page overrides the handlers it needs and hands what it does not handle to the base.
//
// Lifetime. A page created with Create and without WS_CHILD owns itself: destroying its window
// deletes it, always after the page's own message handling has returned, so a page may destroy
// itself from any of its handlers (and must touch nothing after DestroyWindow only when it is
// called from outside a handler). When its Create fails it is deleted before Create returns false;
// the caller must not touch it then. A child page (WS_CHILD) belongs to its owner object, which
// deletes it. A modal page (DoModal) belongs to its caller, usually as a local object.
//
// While its window exists a page is in the system's page map (a "registered page"); the main
// window is created directly and never registered.
//
// User-interface thread only.

#include "core/ISystemPage.h"
#include "platform/gdi/CBrush.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/text/WideString.h"
#include "platform/ui/CWindow.h"

#include <cstdint>

class CSystem;

// Stacking levels: a new page is placed below every open page of a higher level.
inline constexpr int kPageLevelMainWindow = 0;
inline constexpr int kPageLevelScreen = 10;  // the main screens and the default
inline constexpr int kPageLevelDialog = 20;  // configuration dialogs, menus, the error page
inline constexpr int kPageLevelMessageBox = 30;
inline constexpr int kPageLevelWait = 40;

// The results of a modal run by convention.
inline constexpr int kModalOk = 1;
inline constexpr int kModalCancel = 2;
inline constexpr int kModalFailed = -1;  // no window, or the run ended by WM_QUIT

class CPageBase : public platform::CWindow, public ISystemPage {
public:
    CPageBase();
    explicit CPageBase(WStringView title);
    ~CPageBase() override;

    HWND PageWindow() const override { return GetSafeHwnd(); }

    // The page of a window, or nullptr when the window is no page.
    static CPageBase* FromWindow(HWND window);
    // The page of a window when it is in the page map, else nullptr.
    static CPageBase* FindRegistered(HWND window);

    // The window class of pages (registered on first use), for a page that its owner creates
    // directly with CreateEx, as the main window is.
    static WStringView WindowClassName();
    // The object belongs to its owner: it is not deleted when its window is destroyed.
    void SetOwnedByCaller() { m_ownedByCaller = true; }

    // ---- Operations a page may replace ----

    // Creates the window with the page's rectangle, `text` and `style` (shown only when the style
    // has WS_VISIBLE, without activation), owned by (or, with WS_CHILD, a child of) `parent`,
    // keeps pages of a higher level above it and enters it into the page map. false when the
    // window could not be made (see the lifetime rule above).
    [[nodiscard]] virtual bool Create(HWND parent, int id, WStringView text, DWORD style);
    // The image (with sub-rectangle) that lies under a control's rectangle, for a control that has
    // no background of its own; `textTag` is the control's text tag. Empty: none, the control
    // asks DrawBackground instead. The base page has no background image.
    virtual WString GetBackgroundRef(WStringView textTag, const RECT& rect) const;
    // Fills the rectangle with the page's brush.
    virtual void DrawBackground(platform::CDC& dc, const RECT& rect);
    // Runs the page modally: every page and the main window are disabled, the page is created as
    // a visible popup and a nested message loop runs until EndModal; then the page is hidden,
    // every other page and the main window enabled (also those that were disabled before) and the
    // window destroyed. Returns EndModal's result, or kModalFailed when the window could not be
    // made (no loop runs), the loop ended by WM_QUIT (which is posted again for the outer loops)
    // or the window was destroyed from outside before EndModal (a box the page owns then ends
    // too, and a handler that was waiting in it returns into the page object, which lives on
    // until its handlers have returned).
    virtual int DoModal(HWND parent, int id, WStringView text);
    // Called by Create before the window exists.
    virtual void OnPreCreate() {}
    // Called after the window is gone, before a self-owning page is deleted.
    virtual void OnPostNcDestroy() {}
    // Ends the modal loop with `result`; nothing unless the page runs through DoModal and its
    // window still exists.
    virtual void EndModal(int result);

    // ---- Fields ----

    int Level() const { return m_level; }
    void SetLevel(int level) { m_level = level; }
    int Id() const { return m_id; }
    HWND ParentWindow() const { return m_parent; }
    CPageBase* ParentPage() const { return FromWindow(m_parent); }
    bool IsModal() const { return m_modal; }
    // Whether one of the page's message handlers (or its creation) runs now, also one that waits
    // in a nested message loop.
    bool IsInHandler() const { return m_scopeDepth > 0; }
    // A child page belongs to its owner and is not deleted with its window.
    bool IsChildPage() const { return m_keep; }
    void SetEraseBackground(bool erase) { m_erase = erase; }
    // The brush is made from the colour when the window is created.
    void SetBackgroundColor(COLORREF color) { m_backgroundColor = color; }
    COLORREF BackgroundColor() const { return m_backgroundColor; }
    const platform::CBrush& Brush() const { return m_brush; }
    // The window's position and size (0, 0, 640, 480 by default), used by Create.
    const RECT& PageRect() const { return m_rect; }
    void SetPageRect(const RECT& rect) { m_rect = rect; }

    // Title and subtitle: language keys ("@...") or plain text. Setting a different one
    // invalidates the whole window.
    void SetTitle(WStringView title);
    void SetSubtitle(WStringView subtitle);
    // A title or subtitle shown as it stands (a name, or a text already translated or composed),
    // never looked up.
    void SetTitleText(WStringView text);
    void SetSubtitleText(WStringView text);
    const WString& Title() const { return m_title; }
    const WString& Subtitle() const { return m_subtitle; }
    WString GetTitleText() const;
    // The title's text, or "<title> : <subtitle>" when there is a subtitle.
    WString GetCaptionText() const;

protected:
    // ---- Message handlers ----

    // WM_CREATE: 0 to go on, -1 to fail the creation.
    virtual int OnCreate() { return 0; }
    // WM_DESTROY, before the page leaves the page map.
    virtual void OnDestroy() {}
    // WM_PAINT; the base validates the window.
    virtual void OnPaint();
    virtual void OnTimer(UINT_PTR id) {}
    // WM_COMMAND (after a click has been logged). The base hands the pressed, released and clicked
    // notifications of operator functions (4000 to 4999) to the command dispatcher. true: handled.
    virtual bool OnCommand(UINT id, UINT code, HWND control);
    // The whole long parameter of the WM_COMMAND being handled: a notification's value, which
    // (unlike a control's handle) may be wider than 32 bits. Read it first thing in OnCommand.
    LPARAM CommandParam() const { return m_commandParam; }
    // Every other message; the base answers WM_ERASEBKGND, WM_CTLCOLOR* and WM_SETCURSOR as a
    // page does and hands the rest to DefWindowProc.
    virtual LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);

    // The system object, or nullptr when none is installed.
    static CSystem* System();

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) final;
    void PostNcDestroy() final;
    bool ContinueModal() override;

private:
    void PutCaptionPart(WString& part, bool& partIsText, WStringView value, bool isText);
    void KeepHigherPagesAbove();
    void LogClick(UINT id, UINT code) const;
    void Unregister();
    // Leaves a handler scope; deletes a page whose deletion waited for it. true when deleted.
    bool LeaveScope();

    int m_level = kPageLevelScreen;
    LPARAM m_commandParam = 0;
    bool m_keep = false;
    bool m_ownedByCaller = false;
    bool m_erase = false;
    COLORREF m_backgroundColor = 0;
    int m_id = 0;
    RECT m_rect{0, 0, 640, 480};
    platform::CBrush m_brush{COLORREF(0)};
    HWND m_parent = 0;
    bool m_modal = false;
    WString m_title;
    WString m_subtitle;
    bool m_titleIsText = false;
    bool m_subtitleIsText = false;

    HWND m_registered = 0;  // the handle under which the page is in the page map
    int m_scopeDepth = 0;   // handlers (and Create) of this page running now
    bool m_deletePending = false;
    bool m_inDestructor = false;
};
