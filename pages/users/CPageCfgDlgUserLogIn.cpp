/*
 * Shows a single log-in button and turns its click into a posted log-in command, so the page
 * itself logs nobody on. OnInitPage notes the window handle, and the destructor uses it to take
 * the page off the system's record.
 */
#include "pages/users/CPageCfgDlgUserLogIn.h"

#include "core/CSystem.h"
#include "core/ContentIds.h"
#include "foundation/files/CThemeNode.h"
#include "platform/ui/WindowApi.h"
#include "ui/pages/ButtonCodes.h"
#include "ui/theme/CThemeLayouts.h"

namespace {

constexpr std::string_view kNode = "Layout.CfgDlg.User.LogIn";
constexpr std::uint32_t kButtonStyle = 1 | ButtonStyle::Visible;  // "Btn03_N"

}  // namespace

CPageCfgDlgUserLogIn::CPageCfgDlgUserLogIn() : CPageCfgDlgBase(0, kDialogId, 0, u""), m_logIn(kButtonStyle)
{
    SetOkMode(ButtonMode::None);
    SetCancelMode(ButtonMode::None);
}

CPageCfgDlgUserLogIn::~CPageCfgDlgUserLogIn()
{
    // A handle of 0 means that no window was noted in OnInitPage, so there is nothing to withdraw.
    if (CSystem* system = CSystem::Instance(); system != nullptr && m_window != 0) {
        system->ForgetLogInPage(m_window);
    }
}

void CPageCfgDlgUserLogIn::OnInitPage()
{
    m_window = GetSafeHwnd();
    const CThemeNode node(ThemeLayouts().Database(), kNode);
    const auto [x, y] = node.GetPair(".Button.UserLogIn.TopLeft");
    (void)m_logIn.CreateAt(*this, x, y, Cid::UserLogIn, kLogInButtonId);
}

void CPageCfgDlgUserLogIn::OnPaintPage(platform::CDC& dc) { m_logIn.Paint(dc); }

bool CPageCfgDlgUserLogIn::OnCommand(UINT id, UINT code, HWND control)
{
    // The command is posted, not sent, so this handler has returned before the log-in starts.
    if (id == kLogInButtonId && code == BN_CLICKED) {
        // Through the page framework to the dispatcher, as the log-in tile of a screen goes.
        (void)platform::PostMessage(GetSafeHwnd(), WM_COMMAND, MakeCommandWParam(Cid::UserLogIn, ButtonCode::Clicked),
                                    0);
        return true;
    }
    return CPageCfgDlgBase::OnCommand(id, code, control);
}
