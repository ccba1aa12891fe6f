#pragma once

// How foundation code posts window messages: through the poster in use, which is the platform's
// thread-safe PostMessage unless a test has set another (to record the posts). A post to a
// window that is gone is dropped.

#include "platform/ui/WindowTypes.h"

class IMessagePoster {
public:
    virtual ~IMessagePoster() = default;
    // False when the message could not be queued (no such window).
    virtual bool PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
};

// The poster in use.
IMessagePoster& MessagePoster();
// Replaces the poster for the whole process (tests); nullptr restores the platform's.
void SetMessagePoster(IMessagePoster* poster);

// Posts WM_COMMAND with `id` as word parameter (notification code 0) and `value` as long
// parameter. Nothing is posted to the null window.
inline bool PostCommand(HWND window, UINT id, LPARAM value = 0)
{
    return window != 0 && MessagePoster().PostMessage(window, WM_COMMAND, MakeCommandWParam(id, 0), value);
}
