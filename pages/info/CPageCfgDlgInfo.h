#pragma once

// The information page: a list of what the panel knows about itself and the scanner, filled by
// the collector thread while the page stays responsive, then the scanner's diagnosis lines. Once
// the diagnosis has finished and a USB stick is in use, Save writes the list to the stick as
// "TavoInfo.txt" through the file thread, behind the USB-stick box; a failed write replaces the
// box by an error box.
//
// The diagnosis counts as finished on "¶Finished", and also when the collector has ended and no
// diagnosis line came for two seconds (an "RDIAG" that timed out never sends the end line).

#include "pages/info/CInfoCollectThread.h"
#include "pages/info/CInfoFileThread.h"
#include "foundation/runtime/CWndTimerList.h"
#include "ui/controls/CGdiButton.h"
#include "ui/pages/CPageListbox.h"

#include <cstdint>
#include <optional>

class CPageCfgDlgInfo final : public CPageListbox {
public:
    static constexpr int kDialogId = 2519;
    static constexpr std::uint32_t kSaveId = 2015;
    static constexpr UINT kSaveTimer = 113;
    static constexpr UINT kSaveTimerPeriod = 100;
    // Quiet time after the collector's end that finishes a diagnosis without its end line.
    static constexpr std::uint32_t kQuietFinishMs = 2000;

    CPageCfgDlgInfo();
    ~CPageCfgDlgInfo() override;

    CInfoCollectThread& Collector() { return m_collector; }
    CInfoFileThread& Writer() { return m_writer; }
    CGdiButton& SaveButton() { return m_save; }
    bool IsDiagnosisFinished() const { return m_finished; }
    // How long the box stays after the file was written (tests shorten it).
    void SetSavedBoxDelay(std::uint32_t ms) { m_savedBoxDelay = ms; }

    // What the collector is given: the labels, the digit-group character and the folders, all
    // resolved now, on the user-interface thread.
    static InfoCollectSetup MakeCollectSetup();

protected:
    void OnInitPage() override;
    void OnPaintPage(platform::CDC& dc) override;
    bool OnCommand(UINT id, UINT code, HWND control) override;
    void OnTimer(UINT_PTR id) override;
    void OnDestroy() override;

private:
    void TakeCollectedLines();
    void TakeDiagnosisLines();
    void UpdateSaveButton();
    void Save();
    void OnSaved(bool written);
    void AddListLine(WString line);

    CGdiButton m_save;
    CWndTimerList m_timers;
    CInfoCollectThread m_collector;
    CInfoFileThread m_writer;
    bool m_finished = false;
    bool m_subscribed = false;
    // The tick of the last sign of the diagnosis (the collector's end or a line); none while the
    // collector runs.
    std::optional<std::uint32_t> m_quietSince;
    std::uint32_t m_savedBoxDelay = CInfoFileThread::kCloseDelayMs;
};
