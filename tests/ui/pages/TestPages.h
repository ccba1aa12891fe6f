#pragma once

// Small pages for the page-framework tests: each counts its destruction and lets the test plug in
// what it does on creation, on a command and on a posted message.

#include "ui/pages/CPageBase.h"

#include <functional>

namespace pagetest {

class CProbePage : public CPageBase {
public:
    explicit CProbePage(int* deaths = nullptr, int level = kPageLevelScreen, WStringView title = {})
        : CPageBase(title), m_deaths(deaths)
    {
        SetLevel(level);
    }
    ~CProbePage() override
    {
        if (m_deaths != nullptr) {
            ++*m_deaths;
        }
    }

    std::function<int()> onCreate;
    // true: handled.
    std::function<bool(UINT id, UINT code)> onCommand;
    // WM_USER: the test's "do it now inside the loop".
    std::function<void()> onUser;

    using CPageBase::OnCommand;

protected:
    int OnCreate() override { return onCreate ? onCreate() : 0; }
    bool OnCommand(UINT id, UINT code, HWND control) override
    {
        if (onCommand && onCommand(id, code)) {
            return true;
        }
        return CPageBase::OnCommand(id, code, control);
    }
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_USER && onUser) {
            onUser();
            return 0;
        }
        return CPageBase::OnMessage(message, wParam, lParam);
    }

private:
    int* m_deaths;
};

}  // namespace pagetest
