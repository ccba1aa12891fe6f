#pragma once

// The page in front of the main screens while user management asks for a log-on and nobody is
// logged on: one log-in button and nothing else (no OK, no Cancel). Its tap hands the log-in
// command to the dispatcher, which runs the user choice in log-on mode.
//
// User-interface thread only.

#include "ui/controls/CGdiButton.h"
#include "ui/pages/CPageCfgDlgBase.h"

class CPageCfgDlgUserLogIn final : public CPageCfgDlgBase {
public:
    static constexpr int kDialogId = 2544;
    static constexpr UINT kLogInButtonId = 1001;

    CPageCfgDlgUserLogIn();
    // Clears the system's record of the shown log-in page when it names this page.
    ~CPageCfgDlgUserLogIn() override;

    CGdiButton& LogInButton() { return m_logIn; }

protected:
    void OnInitPage() override;
    void OnPaintPage(platform::CDC& dc) override;
    bool OnCommand(UINT id, UINT code, HWND control) override;

private:
    CGdiButton m_logIn;
    HWND m_window = 0;
};
