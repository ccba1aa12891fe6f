#pragma once

// The named arguments of the system's page-facing calls: how a command reached
// CSystem::OnCommand, the check state and show command of a command button, and what
// CSystem::SendSettings and the button refresh are asked to do. The values are those that the
// panel's pages and buttons have always passed.

#include <cstdint>

// How a command reached CSystem::OnCommand (a button's notification, or another caller).
enum class CommandNotify : std::uint32_t {
    Other = 0,
    Click = 1,
    Press = 2,
    Release = 4,
};

// The check state of ICommandButton::SetCheck; Leave keeps the current one.
enum class ButtonCheck : int {
    Leave = -1,
    Normal = 0,
    On = 1,
    DisabledLook = 2,
};

// The show command of ICommandButton::Show (the platform's SW_HIDE and SW_SHOW).
enum class ButtonShow : int {
    Hide = 0,
    Show = 5,
};

// Which settings CSystem::SendSettings sends.
enum class PushScope : int {
    Everything = 0,
    ChangedOnly = 1,
};

// Whether the command buttons are refreshed after a settings push: only when something that
// affects them was sent, or always.
enum class ButtonRefresh : int {
    WhenChanged = 0,
    Always = 1,
};

// Whether the buttons ignore the platform's draw requests while a refresh runs.
enum class PaintHold : int {
    Off = 0,
    Hold = 1,
};
