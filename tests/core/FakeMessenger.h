/*
 * Posts and sends go into one list in the order they were made, with a flag that tells them apart,
 * so a test can compare whole sequences, count one message or clear the list between steps.
 * Nothing is delivered, and a send returns 0 at once.
 */
#pragma once

// A window messenger that records every post and send, for the data-model tests.

#include <vector>

#include "core/IWindowMessenger.h"

struct RecordedMessage {
    HWND window;  // 0 for the main window
    UINT id;
    LPARAM value;
    bool sent;
    bool operator==(const RecordedMessage&) const = default;
};

class CFakeMessenger : public IWindowMessenger {
public:
    void PostToMainWindow(UINT id, LPARAM value) override { m_messages.push_back({0, id, value, false}); }
    void PostToWindow(HWND window, UINT id, LPARAM value) override { m_messages.push_back({window, id, value, false}); }
    LRESULT SendToWindow(HWND window, UINT id, LPARAM value) override
    {
        m_messages.push_back({window, id, value, true});
        return 0;
    }

    int CountOf(UINT id) const
    {
        int count = 0;
        for (const RecordedMessage& message : m_messages) {
            count += message.id == id ? 1 : 0;
        }
        return count;
    }
    void Clear() { m_messages.clear(); }

    std::vector<RecordedMessage> m_messages;
};
