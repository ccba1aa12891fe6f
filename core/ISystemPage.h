#pragma once

// A page as the central system object keeps it in its page map (CPageBase implements it): every
// page of the user interface is entered under its window handle while its window exists, so that
// modal runs can disable and enable all of them, and so that the system can hand a page to the
// pages it opens as their parent.

#include "platform/ui/WindowTypes.h"

class ISystemPage {
public:
    virtual ~ISystemPage() = default;
    virtual HWND PageWindow() const = 0;
};
