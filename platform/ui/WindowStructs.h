#pragma once

// The records that travel with window messages: the queued message, the creation record, the
// paint record, the position record, the owner-draw request and the notification header.

#include "platform/gdi/GdiTypes.h"
#include "platform/text/WideString.h"
#include "platform/ui/WindowConstants.h"

namespace platform {
class CDC;
}

struct MSG {
    HWND hwnd = 0;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DWORD time = 0;  // wrapping millisecond tick when the message was posted or the input arrived
    POINT pt{};      // screen position of the touch, for touch messages
};

// WM_NCCREATE and WM_CREATE carry its address in lParam.
struct CREATESTRUCT {
    void* lpCreateParams = nullptr;
    UINT id = 0;
    HWND hwndParent = 0;  // the parent of a child window, the owner of a top-level one
    int cy = 0;
    int cx = 0;
    int y = 0;
    int x = 0;
    DWORD style = 0;
    const WChar* lpszName = nullptr;
    const WChar* lpszClass = nullptr;
    DWORD dwExStyle = 0;
};

struct PAINTSTRUCT {
    platform::CDC* hdc = nullptr;
    bool fErase = false;  // the background still needs erasing (WM_ERASEBKGND returned 0)
    RECT rcPaint{};       // bounding box of the area to paint, client coordinates
};

// WM_WINDOWPOSCHANGED carries its address in lParam.
struct WINDOWPOS {
    HWND hwnd = 0;
    HWND hwndInsertAfter = 0;
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
    UINT flags = 0;
};

// WM_DRAWITEM carries its address in lParam.
struct DRAWITEMSTRUCT {
    UINT CtlType = 0;
    UINT CtlID = 0;
    UINT itemID = 0;
    UINT itemAction = 0;
    UINT itemState = 0;
    HWND hwndItem = 0;
    platform::CDC* hDC = nullptr;
    RECT rcItem{};
    std::uintptr_t itemData = 0;
};

// The header of a WM_NOTIFY record.
struct NMHDR {
    HWND hwndFrom = 0;
    UINT_PTR idFrom = 0;
    int code = 0;
};
