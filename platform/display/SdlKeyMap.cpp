/*
 * Translates one key code at a time without any state: digits and letters by arithmetic, the
 * remaining keys by a table.
 */
#include "platform/display/SdlKeyMap.h"

#include "platform/ui/WindowConstants.h"

#include <SDL.h>

namespace platform {

UINT VirtualKeyFromSdlKey(int sdlKey)
{
    // SDL's digit codes are consecutive, so the distance from SDLK_0 gives the digit.
    if (sdlKey >= SDLK_0 && sdlKey <= SDLK_9)
        return UINT('0' + (sdlKey - SDLK_0));
    // SDL's letter codes are the lower-case characters; 'c' is 2 past 'a' and gives 'A' + 2 = 'C',
    // whether or not Shift is held.
    if (sdlKey >= SDLK_a && sdlKey <= SDLK_z)
        return UINT('A' + (sdlKey - SDLK_a));
    switch (sdlKey) {
    case SDLK_F1:
        return VK_F1;
    case SDLK_F2:
        return VK_F2;
    case SDLK_F3:
        return VK_F3;
    case SDLK_BACKSPACE:
        return VK_BACK;
    case SDLK_TAB:
        return VK_TAB;
    case SDLK_RETURN:
    // The keypad's Enter cannot be told from the main one afterwards.
    case SDLK_KP_ENTER:
        return VK_RETURN;
    case SDLK_ESCAPE:
        return VK_ESCAPE;
    case SDLK_SPACE:
        return VK_SPACE;
    case SDLK_PAGEUP:
        return VK_PRIOR;
    case SDLK_PAGEDOWN:
        return VK_NEXT;
    case SDLK_END:
        return VK_END;
    case SDLK_HOME:
        return VK_HOME;
    case SDLK_LEFT:
        return VK_LEFT;
    case SDLK_UP:
        return VK_UP;
    case SDLK_RIGHT:
        return VK_RIGHT;
    case SDLK_DOWN:
        return VK_DOWN;
    case SDLK_INSERT:
        return VK_INSERT;
    case SDLK_DELETE:
        return VK_DELETE;
    default:
        // CSdlDisplay::Handle drops keys with this result.
        return 0;
    }
}

}  // namespace platform
