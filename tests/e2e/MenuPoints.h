#pragma once

// Where an operator taps to walk the menus, read from the panel in process on the shipped data,
// for scripts that walk them in the program binary: the idle screen's menu button, the main
// menu's strips, its service item (which shows for the service technician) and the service
// menu's strips.

#include "e2e/PanelAgainstSim.h"

#include "core/ContentIds.h"
#include "platform/ui/WindowApi.h"
#include "ui/shell/CMenuMain.h"
#include "ui/shell/CMenuService1.h"

#include <string>
#include <vector>

namespace e2e {

struct MenuPoints {
    POINT menuButton{};
    std::vector<POINT> mainStrips;
    POINT serviceItem{};
    std::vector<POINT> serviceStrips;
};

inline POINT CentreOf(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

inline HWND FindDescendant(HWND parent, int id)
{
    for (HWND child = platform::GetWindow(parent, GW_CHILD); child != 0;
         child = platform::GetWindow(child, GW_HWNDNEXT)) {
        if (platform::GetDlgCtrlID(child) == id) {
            return child;
        }
        if (const HWND found = FindDescendant(child, id)) {
            return found;
        }
    }
    return 0;
}

inline HWND FindTopWindow(WStringView text)
{
    for (HWND w = platform::GetTopWindow(0); w != 0; w = platform::GetWindow(w, GW_HWNDNEXT)) {
        if (platform::GetWindowText(w) == text) {
            return w;
        }
    }
    return 0;
}

// Starts the panel in process against a simulator on `pair`, logs the service technician on and
// opens both menus to read their points; false with the reason in `error`.
[[nodiscard]] inline bool LearnMenuPoints(const LoopbackPair& pair, MenuPoints& points, std::string& error)
{
    CPanelAgainstSim panel;
    if (!panel.Start({PanelLink::Udp, pair, {}}, error)) {
        return false;
    }
    if (!panel.CompleteStartUp() || panel.System().LogOnService() != 1) {
        error = "the panel did not start up for the service technician";
        return false;
    }
    const CPageMain* idle = panel.MainWindow().Screen(kScreenIdle);
    RECT rect{};
    if (idle == nullptr ||
        !platform::GetWindowRect(FindDescendant(idle->GetSafeHwnd(), int(Cid::MenuMainMenu)), rect)) {
        error = "no menu button on the idle screen";
        return false;
    }
    points.menuButton = CentreOf(rect);
    if (!CMenuMain::Open(panel.MainWindow().GetSafeHwnd(), 0)) {
        error = "the main menu did not open";
        return false;
    }
    panel.Loop().PumpFor(100);
    auto* menu = dynamic_cast<CMenuMain*>(CPageBase::FromWindow(FindTopWindow(u"PageMainMenu")));
    if (menu == nullptr) {
        error = "no main menu";
        return false;
    }
    for (const auto& strip : menu->Strips()) {
        points.mainStrips.push_back(CentreOf(strip->StripRect()));
    }
    // The service item's button is made when its strip first shows.
    menu->SelectStrip(int(menu->Strips().size()) - 1);
    panel.Loop().PumpFor(100);
    CMenuItem* service = menu->FindItem(Cid::ServiceMenu);
    if (service == nullptr || !platform::GetWindowRect(service->Button().GetSafeHwnd(), rect)) {
        error = "no service item in the main menu";
        return false;
    }
    points.serviceItem = CentreOf(rect);
    const HWND serviceMenu = CMenuService1::Open(menu->GetSafeHwnd());
    panel.Loop().PumpFor(100);
    auto* service1 = dynamic_cast<CMenuService1*>(CPageBase::FromWindow(serviceMenu));
    if (service1 == nullptr) {
        error = "the service menu did not open";
        return false;
    }
    for (const auto& strip : service1->Strips()) {
        points.serviceStrips.push_back(CentreOf(strip->StripRect()));
    }
    return true;
}

// The script line of a tap at the point.
inline std::string TapLine(POINT at) { return "tap " + std::to_string(at.x) + " " + std::to_string(at.y) + "\n"; }

// The script lines that walk both menus from the idle screen strip by strip, each strip saved as
// "<folder>/main-<n>.png" and "<folder>/service-<n>.png" (n from 1).
inline std::string MenuWalkLines(const MenuPoints& points, const std::string& folder)
{
    std::string text =
        TapLine(points.menuButton) + "wait-for PageMainMenu 5000\nwait 300\nscreenshot " + folder + "/main-1.png\n";
    for (std::size_t i = 1; i < points.mainStrips.size(); ++i) {
        text += TapLine(points.mainStrips[i]) + "wait 300\nscreenshot " + folder + "/main-" + std::to_string(i + 1) +
                ".png\n";
    }
    text += TapLine(points.serviceItem) + "wait-for PageService1Menu 5000\nwait 300\nscreenshot " + folder +
            "/service-1.png\n";
    for (std::size_t i = 1; i < points.serviceStrips.size(); ++i) {
        text += TapLine(points.serviceStrips[i]) + "wait 300\nscreenshot " + folder + "/service-" +
                std::to_string(i + 1) + ".png\n";
    }
    return text;
}

}  // namespace e2e
