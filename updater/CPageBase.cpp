#include "updater/CPageBase.h"

namespace updater {

LRESULT CPageBase::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SETCURSOR:
        return 1;  // no cursor
    case WM_ERASEBKGND:
        return 1;  // the paint covers the whole window
    default:
        return DefWindowProc(message, wParam, lParam);
    }
}

}  // namespace updater
