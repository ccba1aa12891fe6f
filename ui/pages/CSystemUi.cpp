#include "ui/pages/CSystemUi.h"

#include "core/CSystem.h"
#include "platform/ui/WindowApi.h"
#include "ui/pages/CPageBase.h"

namespace {

HWND MainWindowHandle()
{
    const CSystem* system = CSystem::Instance();
    return system != nullptr ? system->MainWindowHandle() : 0;
}

}  // namespace

CSystemUi::CSystemUi() = default;

CSystemUi::~CSystemUi() { CloseLogInPage(); }

void CSystemUi::ShowErrorPage(std::int32_t code, std::int32_t subCode, WStringView text) {}

void CSystemUi::CloseErrorPage() {}

void CSystemUi::ShowUsbStickBox(WStringView text, std::uint32_t flags) {}

void CSystemUi::UpdateUsbStickBox(int done, int total) {}

void CSystemUi::CloseMessagePage() {}

void CSystemUi::ShowWaitPage(int delayMs) { ++m_waitNesting; }

void CSystemUi::HideWaitPage()
{
    if (m_waitNesting > 1) {
        --m_waitNesting;
        return;
    }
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
    return kModalCancel;
}

void CSystemUi::ShowLogInPage()
{
    if (IsLogInPageShown()) {
        return;
    }
    m_logInPage = m_factory.Open(kLogInPageId, MainWindowHandle());
}

void CSystemUi::CloseLogInPage()
{
    const HWND page = m_logInPage;
    m_logInPage = 0;
    if (page != 0 && platform::IsWindow(page)) {
        (void)platform::DestroyWindow(page);
    }
}

bool CSystemUi::IsLogInPageShown() const { return m_logInPage != 0 && platform::IsWindow(m_logInPage); }
