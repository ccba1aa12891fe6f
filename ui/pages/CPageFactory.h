#pragma once

// The page factory: how the system opens the pages it knows only by identifier. Entries are keyed
// by identifier: the operator functions' content identifiers (4102 to 4138 and the service menu
// 4040) open a modeless page with a given parent; dialog identifiers open the pages that the core
// or the main window ask for by name, modeless (the log-in page 2544) or run modally with a mode
// and a filter (the user choice 2549, the sort process 2536). The configuration pages register
// themselves (pages/PageRegistry.cpp), so that neither the core nor this layer links them.
//
// User-interface thread only.

#include "platform/ui/WindowTypes.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>

class CPageFactory {
public:
    // Makes and creates a modeless page with `parent` (0: none); its window, or 0 when the page
    // could not be made (a page that fails leaves nothing behind: it deletes itself).
    using OpenFunction = std::function<HWND(HWND parent)>;
    // Makes a page and runs it modally; the result of the modal run.
    using RunFunction = std::function<int(HWND parent, int mode, std::uint32_t filter)>;

    // false, and nothing changed, when the identifier has an entry of either kind already or the
    // function is empty.
    [[nodiscard]] bool Register(std::uint32_t id, OpenFunction open);
    [[nodiscard]] bool RegisterModal(std::uint32_t id, RunFunction run);

    bool Has(std::uint32_t id) const { return m_open.contains(id) || m_run.contains(id); }

    // The window of the opened page; 0 when the identifier has no modeless entry or the page's
    // window could not be made.
    HWND Open(std::uint32_t id, HWND parent) const;
    // The modal result; nothing when the identifier has no modal entry.
    std::optional<int> Run(std::uint32_t id, HWND parent, int mode, std::uint32_t filter) const;

private:
    std::unordered_map<std::uint32_t, OpenFunction> m_open;
    std::unordered_map<std::uint32_t, RunFunction> m_run;
};
