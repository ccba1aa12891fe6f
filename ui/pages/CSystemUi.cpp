/*
 * Keeps the single pages by window handle and checks each handle with IsWindow before use, so a
 * page that has closed itself counts as absent. Showing a page creates the new window, destroys
 * the old one and stores the new handle. Wait-page calls are counted and must come in pairs. The
 * log-in page differs: its handle lives in the system object, not here.
 */
#include "ui/pages/CSystemUi.h"

#include "core/CSystem.h"
#include "core/texts/Texts.h"
#include "platform/text/Format.h"
#include "platform/ui/WindowApi.h"
#include "ui/pages/CPageBase.h"
#include "ui/pages/CPageCfgDlgMsgBox.h"
#include "ui/pages/CPageCfgDlgMsgBoxUSBStick.h"
#include "ui/pages/CPageError.h"
#include "ui/pages/CPageWait.h"

namespace {

HWND MainWindowHandle()
{
    const CSystem* system = CSystem::Instance();
    return system != nullptr ? system->MainWindowHandle() : 0;
}

}  // namespace

CSystemUi::CSystemUi() = default;

CSystemUi::~CSystemUi()
{
    CloseLogInPage();
    Destroy(m_waitPage);
    Destroy(m_stickBox);
    Destroy(m_errorPage);
}

HWND CSystemUi::Alive(HWND window) { return window != 0 && platform::IsWindow(window) ? window : 0; }

void CSystemUi::Destroy(HWND& window)
{
    const HWND page = Alive(window);
    // The handle is cleared before the window is destroyed, so code that runs during the
    // destruction already finds no page.
    window = 0;
    if (page != 0) {
        (void)platform::DestroyWindow(page);
    }
}

void CSystemUi::NoteModalRunEnded(CPageBase& page, int result)
{
    if (m_modalObserver != nullptr) {
        m_modalObserver->OnModalRunEnded(page, result);
    }
}

void CSystemUi::ShowErrorPage(std::int32_t code, std::int32_t subCode, WStringView text)
{
    // The text is not compared: the same code and subcode with a new text keep the page that is
    // showing.
    if (const auto* shown = dynamic_cast<CPageError*>(CPageBase::FromWindow(ErrorPage()));
        shown != nullptr && shown->Code() == code && shown->SubCode() == subCode) {
        return;
    }
    auto* page = new CPageError(code, subCode, text);
    // A page whose Open fails has deleted itself, so the pointer is used only after success. The
    // old page is destroyed in both cases.
    const HWND made = page->Open(MainWindowHandle()) ? page->GetSafeHwnd() : 0;
    Destroy(m_errorPage);
    m_errorPage = made;
}

void CSystemUi::CloseErrorPage() { Destroy(m_errorPage); }

void CSystemUi::ShowUsbStickBox(WStringView text, std::uint32_t flags)
{
    auto* box = new CPageCfgDlgMsgBoxUSBStick(text, flags);
    const HWND made = box->CreateModeless(MainWindowHandle(), true) ? box->GetSafeHwnd() : 0;
    Destroy(m_stickBox);
    m_stickBox = made;
    // Kept because progress updates bring only numbers; UpdateUsbStickBox looks this text up again
    // each time.
    m_stickText = WString(text);
}

void CSystemUi::UpdateUsbStickBox(int done, int total)
{
    auto* box = dynamic_cast<CPageCfgDlgMsgBoxUSBStick*>(CPageBase::FromWindow(UsbStickBox()));
    if (box == nullptr) {
        return;
    }
    const WString text = LookupText(m_stickText);
    // A total of 0 means no count to show. Otherwise a text "Copying" with 3 and 10 becomes
    // "Copying (3/10)"; if formatting fails, the plain text is used.
    if (total == 0) {
        box->SetMessageText(text);
        return;
    }
    box->SetMessageText(platform::Format(u"%s (%d/%d)", text, done, total).value_or(text));
}

void CSystemUi::CloseMessagePage() { Destroy(m_stickBox); }

void CSystemUi::ShowWaitPage(int delayMs)
{
    // While a page is open its delay stays as it was; the new delayMs is ignored.
    if (WaitPage() != 0) {
        ++m_waitNesting;
        return;
    }
    auto* page = new CPageWait(delayMs);
    const HWND made = page->Open(MainWindowHandle()) ? page->GetSafeHwnd() : 0;
    Destroy(m_waitPage);
    m_waitPage = made;
    m_waitNesting = 1;
}

void CSystemUi::HideWaitPage()
{
    // After two calls of ShowWaitPage the first hide lowers the count from 2 to 1, and the second
    // destroys the page.
    if (m_waitNesting > 1) {
        --m_waitNesting;
        return;
    }
    Destroy(m_waitPage);
    m_waitNesting = 0;
}

bool CSystemUi::OpenCommandPage(std::uint32_t contentId, HWND parent) { return m_factory.Open(contentId, parent) != 0; }

int CSystemUi::RunUserSelectPage(int mode, std::uint32_t userFilter, HWND parent)
{
    return m_factory.Run(kUserSelectPageId, parent, mode, userFilter).value_or(kModalFailed);
}

int CSystemUi::RunMessageBox(WStringView titleKey, WStringView textKey, std::uint32_t flags, WStringView subtitle,
                             HWND parent)
{
    CPageCfgDlgMsgBox box(titleKey, textKey, flags);
    box.SetSubtitleText(subtitle);
    // Every result other than OK, a failed run included, is reported as cancel.
    return box.RunModal(parent != 0 ? parent : MainWindowHandle()) == kModalOk ? kModalOk : kModalCancel;
}

void CSystemUi::ShowLogInPage()
{
    CSystem* system = CSystem::Instance();
    if (system == nullptr || IsLogInPageShown()) {
        return;
    }
    system->SetLogInPage(m_factory.Open(kLogInPageId, MainWindowHandle()));
}

void CSystemUi::CloseLogInPage()
{
    CSystem* system = CSystem::Instance();
    if (system == nullptr) {
        return;
    }
    // The handle is copied first, since the system's record is given up before the window is
    // destroyed.
    HWND page = system->LogInPage().window;
    system->ForgetLogInPage(page);
    Destroy(page);
}

bool CSystemUi::IsLogInPageShown() const
{
    const CSystem* system = CSystem::Instance();
    return system != nullptr && system->LogInPage().shown && Alive(system->LogInPage().window) != 0;
}
