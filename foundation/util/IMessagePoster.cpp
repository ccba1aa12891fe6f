/*
 * Keeps the process-wide poster pointer and falls back to the platform's poster while it is null.
 */
#include "foundation/util/IMessagePoster.h"

#include "platform/ui/WindowApi.h"

#include <atomic>

namespace {

class CPlatformPoster final : public IMessagePoster {
public:
    bool PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        return platform::PostMessage(window, message, wParam, lParam);
    }
};

CPlatformPoster g_platformPoster;
std::atomic<IMessagePoster*> g_poster{nullptr};

}  // namespace

IMessagePoster& MessagePoster()
{
    IMessagePoster* poster = g_poster.load(std::memory_order_acquire);
    return poster ? *poster : g_platformPoster;
}

// Release pairs with the acquire load above, so a thread that sees the new poster also sees its
// finished construction.
void SetMessagePoster(IMessagePoster* poster) { g_poster.store(poster, std::memory_order_release); }
