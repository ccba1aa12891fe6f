#pragma once

// The Updater's window: one full-screen page that embeds the update worker, shows what it
// reports (a status line with a progress fill, a list of lines, Yes/No questions) and restarts
// the main program once the worker has finished.
//
// Modes (from the command line):
// - automatic restart (a restart value without kRestartConfirmBit): the background only, no
//   controls; the worker's questions are answered No; restarts as soon as the worker finished;
// - restart with confirmation (the bit set): the controls; waits for "Ok";
// - normal ("-si"): the controls; restarts at once when the worker finished without a list line,
//   else waits for "Ok". While no script has been found the Cancel button ends the run.
// A restart starts "\NandFlash\Brindlewick\Brindlewick.exe -pid:<own pid> -reboot:<value>" and
// waits for its "Updater_ReBootFinished", its end or the bound, whichever comes first; otherwise
// the main program starts without arguments unless the script ran Break.

#include "updater/CPageBase.h"
#include "updater/CProgressLabel.h"
#include "updater/CQuestionText.h"
#include "updater/CUpdateWorker.h"
#include "updater/CUpdaterCommandLineInfo.h"
#include "updater/IProcessLauncher.h"

#include "platform/gdi/CBrush.h"
#include "platform/gdi/CFont.h"
#include "platform/gdi/CSurface.h"
#include "platform/ui/CButton.h"
#include "platform/ui/CListBox.h"

#include <functional>
#include <memory>

inline constexpr WStringView kRebootFinishedEvent = u"Updater_ReBootFinished";

enum UpdaterControlId : UINT {
    kLabelId = 1001,
    kCancelId = 1003,
    kYesId = 1004,
    kNoId = 1005,
    kListId = 1007,
    kQuestionId = 1008,
};

struct UpdaterPageSetup {
    CUpdateWorkerSetup worker;
    IProcessLauncher* processes = nullptr;  // null: the platform's; starts the main program
    bool startWorker = true;                // false: a test fills the worker's ring itself
    WString ownFolder;                      // the Updater's folder (ending with "\"), for Bkgnd.vod
    std::int32_t rebootFinishedWaitMs = 30'000;
    std::function<void(WStringView)> reportError;  // null: standard error
};

class CUpdaterPage final : public updater::CPageBase {
public:
    CUpdaterPage(const CUpdaterCommandLineInfo& settings, UpdaterPageSetup setup);
    ~CUpdaterPage() override;

    // Makes the window (640 x 480, topmost popup); false when it could not be made.
    [[nodiscard]] bool Create();

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    CUpdateWorker& Worker() { return *m_worker; }
    const platform::CSurface& Background() const { return m_background; }
    CProgressLabel& Label() { return m_label; }
    platform::CListBox& List() { return m_list; }
    bool HasControls() const { return m_controls; }
    bool Restarted() const { return m_restarted; }

private:
    int OnCreate();
    void LoadBackground();
    void CreateControls();
    void Drain();
    void ShowQuestion(const CUpdateMessage& message);
    void ShowList();
    void OnAnswer(int answer);
    void FinishAndRestart();
    void RestartWithHandshake();
    void Report(WStringView text);
    LRESULT OnCtlColorStatic(platform::CDC* dc, HWND control);
    LRESULT OnCtlColorButton(platform::CDC* dc, HWND control);
    void Paint();

    CUpdaterCommandLineInfo m_settings;
    UpdaterPageSetup m_setup;
    IProcessLauncher& m_processes;
    std::unique_ptr<platform::CFont> m_font;
    std::unique_ptr<platform::CFont> m_boldFont;
    std::unique_ptr<platform::CFont> m_listFont;
    platform::CBrush m_redBrush{RGB(200, 0, 0)};
    platform::CSurface m_background;
    platform::CButton m_yes;
    platform::CButton m_no;
    platform::CButton m_cancel;
    CQuestionText m_question;
    platform::CListBox m_list;
    CProgressLabel m_label;
    std::unique_ptr<CUpdateWorker> m_worker;
    int m_lines = 0;
    bool m_restartMode = false;
    bool m_automatic = false;
    bool m_warning = false;
    bool m_controls = false;
    bool m_scriptSeen = false;
    bool m_restarted = false;
};
