#pragma once

// The service menu: general (stick functions), calibration and hardware strips, opened by the
// operator function 4040 from the main menu. Every 100 ms it enables the stick functions by the
// USB stick that the system keeps: the update when the stick holds "update.txt", the exports
// when a stick is in use, the settings import when it holds "Setting.zip". Closing it saves the
// system record when it changed.
//
// User-interface thread only.

#include "foundation/runtime/CWndTimerList.h"
#include "ui/shell/CMenuBase.h"

inline constexpr int kServiceMenuId = 2007;
inline constexpr UINT kStickStateTimer = 106;
inline constexpr UINT kStickStatePeriod = 100;

class CMenuService1 final : public CMenuBase {
public:
    CMenuService1();

    // Makes and shows the menu with `parent`; its window, or 0 when it could not be made.
    static HWND Open(HWND parent);

    // Enables the stick functions' items by the stick state.
    void ApplyStickState();

protected:
    int OnCreate() override;
    void OnDestroy() override;
    void OnTimer(UINT_PTR id) override;
    void OnMenuClosed() override;

private:
    CWndTimerList m_timers;
};

class CPageFactory;

// Enters the service menu into the page factory under its operator function (4040).
void RegisterShellPages(CPageFactory& factory);
