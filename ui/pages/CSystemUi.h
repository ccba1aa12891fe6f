#pragma once

// The user interface as the central system object and the pages reach it (through
// CSystem::Instance()->Ui()): it owns the page factory and the pages that exist at most once (the
// error page, the wait page with its nesting count, the USB-stick box, the log-in page, whose
// record the system keeps beside its other page state), and
// opens pages by identifier through the factory. The single pages are kept by their window
// handles, which are never reused: a page that closed itself is simply gone. The program and the
// page-test harness make one and hand it to the system.
//
// User-interface thread only.

#include "core/ISystemUi.h"
#include "ui/pages/CPageFactory.h"

#include <cstdint>

// Dialog identifiers that the system opens by name.
inline constexpr std::uint32_t kLogInPageId = 2544;
inline constexpr std::uint32_t kUserSelectPageId = 2549;
inline constexpr std::uint32_t kSortProcessPageId = 2536;

class CPageBase;

// Told of the end of every modal run (diagnostics and the page tests).
class IModalRunObserver {
public:
    virtual ~IModalRunObserver() = default;
    virtual void OnModalRunEnded(CPageBase& page, int result) = 0;
};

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

    void SetModalRunObserver(IModalRunObserver* observer) { m_modalObserver = observer; }
    void NoteModalRunEnded(CPageBase& page, int result);

    // The wait page's nesting count (0: none open).
    int WaitNesting() const { return m_waitNesting; }
    // The single pages' windows (0: none).
    HWND WaitPage() const { return Alive(m_waitPage); }
    HWND UsbStickBox() const { return Alive(m_stickBox); }
    HWND ErrorPage() const { return Alive(m_errorPage); }

private:
    static HWND Alive(HWND window);
    static void Destroy(HWND& window);

    CPageFactory m_factory;
    HWND m_waitPage = 0;
    int m_waitNesting = 0;
    HWND m_stickBox = 0;
    WString m_stickText;
    HWND m_errorPage = 0;
    IModalRunObserver* m_modalObserver = nullptr;
};
