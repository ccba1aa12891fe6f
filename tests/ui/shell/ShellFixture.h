#pragma once

// The program's start on the shipped data in the page harness: the application object, the real
// main window and its screens, the recording sender. StartUp runs the start-up exchange to the
// idle screen.

#include "core/CSystem.h"
#include "support/PageHarness.h"
#include "ui/shell/CMainWnd.h"
#include "ui/shell/CPageMain.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace shelltest {

class ShellTest : public ::testing::Test {
protected:
    pagetest::PageHarness h{pagetest::HarnessMode::Program};

    CMainWnd& Main() { return *h.App()->MainWindow(); }
    CSystem& System() { return h.System(); }
    AnswerValues& Values() { return h.System().Values(); }

    // Timer 100: the screens and the first "RSCNSTA".
    void RunFirstTimer() { h.Advance(2); }
    // To the idle screen with the link ready; the lines sent are dropped.
    void StartUp()
    {
        RunFirstTimer();
        h.SetAnswer(Values().startupState, 1);
        h.SetAnswer(Values().startupExchangeEnd, 1);
        (void)h.TakeLines();
    }
    // Posts a notification as a link thread does and runs until idle.
    void Post(UINT id, LPARAM value = 0)
    {
        (void)platform::PostMessage(Main().Handle(), WM_COMMAND, id, value);
        h.RunUntilIdle();
    }
    bool IsShown(int kind) { return Main().Screen(kind) != nullptr && h.IsVisible(Main().Screen(kind)->GetSafeHwnd()); }
    int ShownKind()
    {
        for (int kind : {kScreenPause, kScreenScan, kScreenIdle}) {
            if (IsShown(kind)) {
                return kind;
            }
        }
        return -1;
    }
};

}  // namespace shelltest
