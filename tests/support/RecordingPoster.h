#pragma once

// Records every window message that foundation code posts (IMessagePoster), for tests. It
// installs itself for the whole process while it lives. Thread-safe; WaitForCount waits with a
// generous time-out for posts from other threads.

#include "foundation/util/IMessagePoster.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <vector>

namespace testsupport {

struct PostedMessage {
    HWND window = 0;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;

    UINT Id() const { return CommandId(wParam); }
    bool operator==(const PostedMessage&) const = default;
};

class RecordingPoster final : public IMessagePoster {
public:
    RecordingPoster() { SetMessagePoster(this); }
    ~RecordingPoster() override { SetMessagePoster(nullptr); }
    RecordingPoster(const RecordingPoster&) = delete;
    RecordingPoster& operator=(const RecordingPoster&) = delete;

    bool PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        {
            std::lock_guard lock(m_lock);
            m_posts.push_back({window, message, wParam, lParam});
            m_times.push_back(std::chrono::steady_clock::now());
        }
        m_changed.notify_all();
        return true;
    }

    std::vector<PostedMessage> Posts() const
    {
        std::lock_guard lock(m_lock);
        return m_posts;
    }
    std::size_t Count() const
    {
        std::lock_guard lock(m_lock);
        return m_posts.size();
    }
    // WM_COMMAND posts only, as (window, identifier, long parameter).
    std::vector<PostedMessage> Commands() const
    {
        std::vector<PostedMessage> out;
        for (const PostedMessage& p : Posts())
            if (p.message == WM_COMMAND)
                out.push_back(p);
        return out;
    }
    // When each post arrived, in the order of Posts().
    std::vector<std::chrono::steady_clock::time_point> PostTimes() const
    {
        std::lock_guard lock(m_lock);
        return m_times;
    }
    void Clear()
    {
        std::lock_guard lock(m_lock);
        m_posts.clear();
        m_times.clear();
    }

    // True once at least `count` messages have been posted; false after `timeout`.
    bool WaitForCount(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(10)) const
    {
        std::unique_lock lock(m_lock);
        return m_changed.wait_for(lock, timeout, [&] { return m_posts.size() >= count; });
    }
    // True once a message that `match` accepts has been posted; false after `timeout`.
    template <class Match>
    bool WaitForPost(Match match, std::chrono::milliseconds timeout = std::chrono::seconds(10)) const
    {
        std::unique_lock lock(m_lock);
        return m_changed.wait_for(lock, timeout, [&] {
            for (const PostedMessage& p : m_posts)
                if (match(p))
                    return true;
            return false;
        });
    }

private:
    mutable std::mutex m_lock;
    mutable std::condition_variable m_changed;
    std::vector<PostedMessage> m_posts;
    std::vector<std::chrono::steady_clock::time_point> m_times;
};

}  // namespace testsupport
