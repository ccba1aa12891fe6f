#pragma once

// The full-screen main window behind every page. Its creation starts the central system; it
// shows the splash (or, after a restart by the Updater, the restart picture) until the scanner
// first reports its state, runs the start-up exchange with the scanner, owns the three main
// screens and shows the one of the scanner's state, polls the ink levels every 30 s and
// refreshes waiting counter and endorser-text buttons one per 50 ms. The notifications that the
// link threads, timers, workers and the storage monitor post to it are dispatched by one table
// (CMainWndDispatch.cpp).
//
// Made directly by the application object (never in the page map), level 0, owned by its maker.
// User-interface thread only.

#include "core/IMainWindow.h"
#include "foundation/runtime/CWndTimerList.h"
#include "ui/pages/CPageBase.h"
#include "ui/shell/CIdRing.h"

#include <cstdint>
#include <vector>

class CPageMain;

namespace MainTimer {
inline constexpr UINT Start = 100;         // one-shot 1 ms: the rest of the start-up
inline constexpr UINT RepeatStatus = 102;  // one-shot 1000 ms: "RSCNSTA" again
inline constexpr UINT InkPoll = 114;       // periodic 30 s: "RINK:0", "RINK:1"
inline constexpr UINT RefreshIds = 115;    // periodic 50 ms while scanning: one waiting id
inline constexpr UINT RepeatStatusMs = 1000;
inline constexpr UINT InkPollMs = 30000;
inline constexpr UINT RefreshIdsMs = 50;
}  // namespace MainTimer

// The restore flags of the hand-over after a settings import from the stick.
inline constexpr std::int32_t kStickImportHandOver = 63;

class CMainWnd final : public CPageBase, public IMainWindow {
public:
    CMainWnd();
    ~CMainWnd() override;

    // Creates the window (which starts the system); false when it could not be made.
    [[nodiscard]] bool Make();

    // ---- IMainWindow ----
    HWND Handle() const override { return GetSafeHwnd(); }
    LRESULT SendCommand(UINT id, LPARAM value) override;
    bool DestroyPages() override;
    void CreatePages() override;
    void EnableMainWindow(bool enable) override;
    void SetPagesSubtitle(WStringView subtitle) override;

    // Posts WM_COMMAND `id` with `value` to the window when it exists.
    void PostCommand(UINT id, LPARAM value) const;
    // Shows the main screen of a scanner state (0 to 3); 0 for any other state (the screens stay).
    int ShowStatePage(std::int32_t state);

    // ---- Reads (diagnostics and tests) ----
    // The main screens whose windows exist, in the order scan, pause, idle.
    std::vector<CPageMain*> Screens() const;
    CPageMain* Screen(int kind) const;
    const WString& Background() const { return m_background; }
    CIdRing& IdRing() { return m_idRing; }
    std::int32_t PendingHandOver() const { return m_pendingHandOver; }
    const CWndTimerList& Timers() const { return m_timers; }

protected:
    int OnCreate() override;
    void OnDestroy() override;
    void OnPaint() override;
    void OnTimer(UINT_PTR id) override;
    bool OnCommand(UINT id, UINT code, HWND control) override;

private:
    struct Notification;
    static const Notification kNotifications[];
    // The row of a notification identifier, or nullptr.
    static const Notification* FindNotification(UINT id);

    void CreateScreens();
    void SendStatus();
    void OnStartupAnswer(std::int32_t answer);
    void SetActivity();
    // An error box with the key's text; the USB-stick box goes first.
    void ShowErrorBox(WStringView textKey);
    // The turn-off box of `mode`; nothing while one is open.
    void RunTurnOffBox(int mode);

    // The notification rows (CMainWndDispatch.cpp).
    void OnCounters(LPARAM);
    void OnProfileCommitted(LPARAM);
    void OnIdentifierCheck(LPARAM);
    void OnDoubleFeedOverrideEnd(LPARAM);
    void OnSettingsTransfer(LPARAM);
    void OnImageTransfer(LPARAM);
    void OnLifeCounters(LPARAM);
    void OnPaperClipOverrideEnd(LPARAM);
    void OnScannerError(LPARAM);
    void OnPatchEvent(LPARAM);
    void OnScannerState(LPARAM);
    void OnDiagnosticLines(LPARAM);
    void OnSpeedReport(LPARAM);
    void OnInkCounters(LPARAM);
    void OnMotorVersion(LPARAM);
    void OnStartupState(LPARAM);
    void OnSendAll(LPARAM);
    void OnSortStarted(LPARAM);
    void OnTablePosition(LPARAM);
    void OnTriggerToggle(LPARAM);
    void OnProfileRequest(LPARAM);
    void OnStartupExchangeEnd(LPARAM);
    void OnErrorLevelChanged(LPARAM);
    void OnScannerModelChanged(LPARAM);
    void OnLanguageChosen(LPARAM);
    void OnImageGuard(LPARAM);
    void OnBusyIndicator(LPARAM);
    void OnPowerDownRequest(LPARAM);
    void OnTempScannerIdTimer(LPARAM);
    void OnPowerDownTimer(LPARAM);
    void OnLogExportDone(LPARAM);
    void OnSettingsImportDone(LPARAM);
    void OnSettingsExportDone(LPARAM);
    void OnLogExportProgress(LPARAM);
    void OnStickArrived(LPARAM);
    void OnStickMounted(LPARAM);
    void OnStickRemoved(LPARAM);
    void OnServiceLogOn(LPARAM);

    // The screens' windows: each screen owns itself and may be gone (destroyed with the main
    // window, whose owned windows go first), so only its handle is kept.
    std::vector<HWND> m_screens;
    std::int32_t m_pendingHandOver = 0;
    WString m_background;
    CWndTimerList m_timers;
    CIdRing m_idRing;
    bool m_timersStarted = false;
    bool m_turnOffOpen = false;
    bool m_rearmAfterTurnOff = false;
};
