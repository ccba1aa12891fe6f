#include "foundation/util/IMessagePoster.h"

#include <atomic>

namespace {

class CPlatformPoster final : public IMessagePoster {
public:
    bool PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The platform's window table is not part of this build yet: nothing receives the post.
        (void)window;
        (void)message;
        (void)wParam;
        (void)lParam;
        return false;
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

void SetMessagePoster(IMessagePoster* poster) { g_poster.store(poster, std::memory_order_release); }
