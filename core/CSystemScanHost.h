#pragma once

// What the link handlers see of the central system object: its answer values, the main window,
// the timers, the event log, the scanner model, the settings workers, the image cache and the
// screen. Both links get it as their handler context. Every operation is called on a link thread
// and touches only what is safe there: the answer values, atomic words, posts, the event log's
// ring, the timers' arm events and the image cache (which has its own lock).

#include "foundation/link/IScanHost.h"

class CSystem;

class CSystemScanHost final : public IScanHost {
public:
    explicit CSystemScanHost(CSystem& system) : m_system(system) {}

    AnswerValues& Values() override;
    void PostToMainWindow(UINT id, LPARAM value) override;
    void PostQuitToMainWindow() override;
    void SignalActivity() override;
    void ArmImageGuard(std::int32_t milliseconds) override;
    void DisarmImageGuard() override;
    void AddLogText(std::uint16_t event, WStringView text) override;
    void FlushLog() override;
    // Switches the model's traits (an atomic pointer, so the link mode that CScanLink::Send
    // reads is safe on any thread) and stores the flag into the system record atomically; posts
    // WM_COMMAND 562 when the flag changed.
    void SetScannerModel(std::int32_t flag) override;
    bool IsSettingsWorkerRunning() const override;
    // On the serial or the UDP link thread: that thread's interruptible sleep; on any other
    // thread a plain wait.
    int SleepOnLinkThread(std::uint32_t milliseconds) override;
    std::unique_ptr<IScreenImage> LoadScreenImage(WStringView path) override;
    void DrawOnScreen(const IScreenImage& image, int left, int top, std::span<const ScreenBlit> blits) override;
    void DumpImageCache() override;

private:
    CSystem& m_system;
};
