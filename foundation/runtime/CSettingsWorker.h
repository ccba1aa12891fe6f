#pragma once

// What the settings export and import workers share: the transfer's mode, the window that
// receives the result and the WM_COMMAND identifier to post. A worker starts only when the
// window and the identifier are set; its run does the transfer (Transfer), posts the
// identifier with the result as the long parameter once, and ends. The callers fill the fields
// before starting a worker and reuse it for the next transfer.

#include "foundation/runtime/CThread.h"
#include "platform/ui/WindowTypes.h"

#include <cstdint>

class CSettingsWorker : public CThread {
public:
    static constexpr int kModeStick = 2;
    static constexpr int kModeController = 4;

    void SetMode(int mode) { m_mode = mode; }
    void SetWindow(HWND window) { m_window = window; }
    void SetCommandId(UINT commandId) { m_commandId = commandId; }
    int Mode() const { return m_mode; }

    // Starts the thread only when both the window and the command identifier are set;
    // otherwise does nothing and returns false.
    [[nodiscard]] bool Start(bool suspended = false) override;

protected:
    CSettingsWorker() = default;

    // The transfer itself: the mode, plus 1 on success.
    virtual LPARAM Transfer() const = 0;

    std::uint32_t Run() override;

private:
    int m_mode = 0;
    HWND m_window = 0;
    UINT m_commandId = 0;
};
