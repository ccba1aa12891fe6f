/*
 * Carries a dialog page from construction through creation, painting and commands to closing.
 * OnCreate counts the dialog, makes the standard buttons from the modes set beforehand and then
 * calls OnInitPage. Clicks arrive in OnCommand, which asks OnOk or OnCancel and closes through
 * ClosePage, or steps m_current through NextSubPage. Painting reads m_current, so it must name an
 * existing sub-page whenever the list is not empty.
 */
#include "ui/pages/CPageCfgDlgBase.h"

#include "core/CSystem.h"
#include "core/ContentIdTable.h"
#include "platform/text/Format.h"
#include "platform/ui/WindowApi.h"
#include "ui/controls/CGdiValueField.h"
#include "ui/pages/CPagePaint.h"
#include "ui/pages/PageDrawing.h"
#include "ui/theme/CThemeLayouts.h"

namespace {

constexpr std::uint32_t kStateButtonStyle = 10;  // "Button.StateBtn"

// The caller's title wins; otherwise the label key of the identifier's row is used, and an unknown
// identifier or a row without a key gives an empty title.
WString TitleOf(int id, WStringView title)
{
    if (!title.empty()) {
        return WString(title);
    }
    const ContentIdInfo* row = FindContentId(std::uint32_t(id));
    return row != nullptr && row->labelKey != nullptr ? WString(row->labelKey) : WString();
}

// The dialog kind named by a control's background group ("0" to "10"); -1 when it names none.
int KindOfGroup(WStringView group)
{
    int kind = 0;
    for (const WChar c : group) {
        // The size test runs before the next digit is added, so the value cannot pass 10009 and
        // stays far from integer overflow: "10" gives 0, 1, 10, while "20000" stops at 2000 and
        // gives -1.
        if (c < u'0' || c > u'9' || kind > 1000) {
            return -1;
        }
        kind = kind * 10 + (c - u'0');
    }
    return group.empty() ? -1 : kind;
}

}  // namespace

CPageCfgDlgBase::CPageCfgDlgBase(int kind, int id, int helpId, WStringView title)
    : CPageBase(TitleOf(id, title)),
      m_kind(kind),
      m_dialogId(id),
      m_helpId(helpId != 0 ? helpId : id),
      m_ok(0),
      m_cancel(0),
      m_subPage(0),
      m_state(kStateButtonStyle | ButtonStyle::Visible)
{
    SetLevel(kPageLevelDialog);
}

CPageCfgDlgBase::~CPageCfgDlgBase()
{
    // While this part still runs, so that the dialog count comes down.
    if (GetSafeHwnd() != 0) {
        (void)platform::DestroyWindow(GetSafeHwnd());
    }
}

const CDialogLayout& CPageCfgDlgBase::Layout() const { return ThemeLayouts().DialogLayout(m_kind); }

bool CPageCfgDlgBase::CreateModeless(HWND parent, bool visible)
{
    return Create(parent, m_dialogId, GetCaptionText(), WS_POPUP | (visible ? WS_VISIBLE : 0));
}

int CPageCfgDlgBase::RunModal(HWND parent) { return DoModal(parent, m_dialogId, GetCaptionText()); }

void CPageCfgDlgBase::Refresh(bool hold)
{
    CSystem* system = System();
    const bool held = hold && system != nullptr;
    if (held) {
        system->RaisePaintHold();
    }
    OnRefresh();
    if (held) {
        system->LowerPaintHold();
    }
}

int CPageCfgDlgBase::AddSubPage(std::unique_ptr<CCfgDlgSubPage> page) { return m_subPages.Add(std::move(page)); }

int CPageCfgDlgBase::OnCreate()
{
    CSystem* system = System();
    // m_counted records that the count was really made, so that OnDestroy gives back only that
    // one, and only once.
    if (m_countFlag && system != nullptr) {
        system->CountModalPage(kModalDialog, 1);
        m_counted = true;
    }
    if (m_subPages.Empty()) {
        m_subPageTitle = false;
    } else if (m_subPageTitle) {
        SetSubtitle(m_subPages.At(m_current)->Title());
    }
    if (CPageBase::OnCreate() != 0) {
        return -1;
    }
    // The standard buttons come before the hook, so OnInitPage may adjust them; the command
    // refresh comes last, when the buttons a page adds there exist too.
    CreateStandardButtons();
    OnInitPage();
    if (system != nullptr) {
        system->RefreshCommandButtons(PaintHold::Hold);
    }
    return 0;
}

void CPageCfgDlgBase::CreateStandardButtons()
{
    const CDialogLayout& layout = Layout();
    // Visibility and enabled state are set before the button's window is made. Hidden still
    // creates the button, so it can be shown later, while None leaves it without a window, which
    // OnPaint takes as the sign to skip it.
    const auto make = [this](CGdiButton& button, ButtonMode mode, POINT at, std::uint32_t id) {
        if (mode == ButtonMode::None) {
            return;
        }
        button.Show(mode != ButtonMode::Hidden);
        button.Enable(mode != ButtonMode::Disabled);
        (void)button.CreateAt(*this, at.x, at.y, id);
    };
    // Without a Cancel button OK takes its place.
    make(m_ok, m_okMode, m_cancelMode == ButtonMode::None ? layout.cancelTopLeft : layout.okTopLeft, m_okId);
    make(m_cancel, m_cancelMode, layout.cancelTopLeft, m_cancelId);
    if (m_subPageMode != ButtonMode::None) {
        make(m_subPage, m_subPageMode, layout.contentSwitchTopLeft, kSubPageButtonId);
        m_subPage.SetText(u"1");
    }
    (void)m_state.CreateAt(*this, layout.stateButtons[0].x, layout.stateButtons[0].y, kProfileStateId);
}

void CPageCfgDlgBase::OnDestroy()
{
    if (m_counted) {
        m_counted = false;
        if (CSystem* system = System()) {
            system->CountModalPage(kModalDialog, 0);
        }
    }
    CPageBase::OnDestroy();
}

// A hook that returns 0 keeps the page open, yet the click still counts as handled. A modeless
// page deletes itself when its window goes, so nothing here touches a member after ClosePage.
bool CPageCfgDlgBase::OnCommand(UINT id, UINT code, HWND control)
{
    if (code == BN_CLICKED) {
        if (id == m_okId) {
            if (OnOk() != 0) {
                ClosePage(kModalOk);
            }
            return true;
        }
        if (id == m_cancelId) {
            if (OnCancel() != 0) {
                ClosePage(kModalCancel);
            }
            return true;
        }
        if (id == kSubPageButtonId) {
            NextSubPage();
            return true;
        }
    }
    return CPageBase::OnCommand(id, code, control);
}

void CPageCfgDlgBase::ClosePage(int result)
{
    if (IsModal()) {
        EndModal(result);
    } else if (GetSafeHwnd() != 0) {
        (void)platform::DestroyWindow(GetSafeHwnd());
    }
}

void CPageCfgDlgBase::NextSubPage()
{
    const int count = m_subPages.Count();
    if (count == 0) {
        return;
    }
    // Wraps after the last one: with three sub-pages index 2 leads to 0 and the button reads "1".
    // A single sub-page leads back to itself, so nothing is redrawn.
    const int next = m_current + 1 < count ? m_current + 1 : 0;
    if (next == m_current) {
        return;
    }
    m_subPages.At(m_current)->Show(false);
    m_subPages.At(next)->Show(true);
    m_subPage.SetText(platform::Format(u"%d", next + 1).value_or(WString()));
    // Must be set before UpdateWindow below, which paints at once and takes the background and the
    // controls from m_current.
    m_current = next;
    if (m_subPageTitle) {
        SetSubtitle(m_subPages.At(next)->Title());
    }
    (void)platform::InvalidateRect(GetSafeHwnd(), nullptr, false);
    (void)platform::UpdateWindow(GetSafeHwnd());
}

WString CPageCfgDlgBase::GetBackgroundRef(WStringView textTag, const RECT& rect) const
{
    WString image;
    // A numeric group counts only while there are sub-pages: group "3" then cuts its piece from
    // layout 3's image. Otherwise the page's own image is used, then that of its layout.
    if (const int kind = KindOfGroup(textTag); !m_subPages.Empty() && kind >= 0) {
        image = ThemeLayouts().DialogLayout(kind).background.GetFileName();
    } else if (!m_background.empty()) {
        image = m_background;
    } else {
        image = Layout().background.GetFileName();
    }
    return SubImageRef(image, rect);
}

WString CPageCfgDlgBase::FrameBackground() const
{
    // The sub-page's number doubles as a layout kind, so switching sub-pages also switches the
    // frame image, and it takes precedence over an image given to SetBackground.
    if (const CCfgDlgSubPage* sub = m_subPages.At(m_current)) {
        return ThemeLayouts().DialogLayout(sub->Number()).background.GetFileName();
    }
    return !m_background.empty() ? m_background : Layout().background.GetFileName();
}

void CPageCfgDlgBase::OnPaint()
{
    const RECT& page = PageRect();
    const SIZE size{page.right - page.left, page.bottom - page.top};
    CPagePaint paint(GetSafeHwnd(), FrameBackground(), size, Brush(), m_backgroundNoted);
    if (paint.DC() == nullptr) {
        return;
    }
    platform::CDC& dc = *paint.DC();

    const CDialogLayout& layout = Layout();
    if (m_showLogo) {
        DrawThemeLogo(dc, layout.logoRect);
    }
    DrawPageCaption(dc, layout.titleText, GetCaptionText(), layout.afterTitleImage, layout.afterTitleTopLeft);
    if (!IsChildPage()) {
        OnPaintPage(dc);
        if (const CCfgDlgSubPage* sub = m_subPages.At(m_current)) {
            for (CGdiValueField* field : sub->ValueFields()) {
                field->Paint(dc);
            }
            for (CGdiButton* button : sub->Controls()) {
                button->Paint(dc);
            }
        }
        for (CGdiButton* button : {&m_ok, &m_cancel, &m_subPage, &m_state}) {
            if (button->GetSafeHwnd() != 0) {
                button->Paint(dc);
            }
        }
    }
    paint.Present();
    // Reached only after a full paint, so a missing paint device leaves IsPainted as it was.
    m_painted = true;
}
