#pragma once

// The user interface as the central system object and the pages reach it (through
// CSystem::Instance()->Ui()): it owns the page factory and the pages that exist at most once (the
// error page, the wait page with its nesting count, the USB-stick box, the log-in page), and
// opens pages by identifier through the factory. The program and the page-test harness make one
// and hand it to the system.
//
// User-interface thread only.

#include "core/ISystemUi.h"
#include "ui/pages/CPageFactory.h"

#include <cstdint>

// Dialog identifiers that the system opens by name.
inline constexpr std::uint32_t kLogInPageId = 2544;
inline constexpr std::uint32_t kUserSelectPageId = 2549;
inline constexpr std::uint32_t kSortProcessPageId = 2536;

class CSystemUi final : public ISystemUi {
public:
    CSystemUi();
    ~CSystemUi() override;
    CSystemUi(const CSystemUi&) = delete;
    CSystemUi& operator=(const CSystemUi&) = delete;

    CPageFactory& Factory() { return m_factory; }

    void ShowErrorPage(std::int32_t code, std::int32_t subCode, WStringView text) override;
    void CloseErrorPage() override;
    void ShowUsbStickBox(WStringView text, std::uint32_t flags) override;
    void UpdateUsbStickBox(int done, int total) override;
    void CloseMessagePage() override;
    void ShowWaitPage(int delayMs) override;
    void HideWaitPage() override;
    bool OpenCommandPage(std::uint32_t contentId, HWND parent) override;
    // -1 when no user choice page is registered.
    int RunUserSelectPage(int mode, std::uint32_t userFilter, HWND parent) override;
    int RunMessageBox(WStringView titleKey, WStringView textKey, std::uint32_t flags, WStringView subtitle,
                      HWND parent) override;
    void ShowLogInPage() override;
    void CloseLogInPage() override;
    bool IsLogInPageShown() const override;

    // The wait page's nesting count (0: none open).
    int WaitNesting() const { return m_waitNesting; }

private:
    CPageFactory m_factory;
    HWND m_logInPage = 0;
    int m_waitNesting = 0;
};
