/*
 * Carries out what the link handlers ask for by passing it to the CSystem object given at
 * construction, and keeps no state of its own. Work for the user interface leaves the link thread
 * as a posted message, while answer values, timers and log are reached directly. The image cache
 * is optional, and its absence is handled here so that the handlers need not ask.
 */
#include "core/CSystemScanHost.h"

#include "core/CSystem.h"
#include "core/IImageCache.h"
#include "foundation/link/LinkThreadSleep.h"
#include "foundation/util/IMessagePoster.h"

#include <array>
#include <atomic>

AnswerValues& CSystemScanHost::Values() { return m_system.m_values; }

void CSystemScanHost::PostToMainWindow(UINT id, LPARAM value) { m_system.PostToMainWindow(id, value); }

void CSystemScanHost::PostQuitToMainWindow()
{
    // The handle is read once, so the value tested is the value used even if another thread
    // changes it in between.
    const HWND window = m_system.m_mainHandle.load();
    if (window != 0) {
        (void)MessagePoster().PostMessage(window, WM_QUIT, 0, 0);
    }
}

void CSystemScanHost::SignalActivity() { m_system.m_powerDownTimer.Signal(); }

void CSystemScanHost::ArmImageGuard(std::int32_t milliseconds) { m_system.m_imageGuardTimer.Arm(milliseconds); }

void CSystemScanHost::DisarmImageGuard() { m_system.m_imageGuardTimer.Disarm(); }

void CSystemScanHost::AddLogText(std::uint16_t event, WStringView text) { m_system.m_eventLog.AddText(event, text); }

void CSystemScanHost::FlushLog() { (void)m_system.m_eventLog.Flush(true); }

void CSystemScanHost::SetScannerModel(std::int32_t flag)
{
    // The record's flag is an atomic word: the user-interface thread reads it too.
    if (m_system.m_systemData.Record().modelFlag.Exchange(flag) == flag) {
        return;
    }
    // The traits are loaded before the message is posted, so the main window finds the new model
    // when it handles the change.
    m_system.m_scannerModel.LoadModel(flag);
    m_system.PostToMainWindow(CmdId::ScannerModelChanged, 0);
}

bool CSystemScanHost::IsSettingsWorkerRunning() const { return m_system.IsSettingsWorkerRunning(); }

int CSystemScanHost::SleepOnLinkThread(std::uint32_t milliseconds)
{
    // Both link threads are listed because the same host serves both; the callee picks out the one
    // that is calling.
    const std::array<CThread*, 2> threads{&m_system.m_link.Serial(), &m_system.m_link.Udp()};
    return SleepOnCallingThread(threads, milliseconds);
}

std::unique_ptr<IScreenImage> CSystemScanHost::LoadScreenImage(WStringView path)
{
    // Without a cache the caller gets null, just as it must expect for an image that cannot be
    // loaded.
    IImageCache* cache = m_system.m_imageCache.get();
    return cache != nullptr ? cache->LoadScreenImage(path) : nullptr;
}

void CSystemScanHost::DrawOnScreen(const IScreenImage& image, int left, int top, std::span<const ScreenBlit> blits)
{
    if (IImageCache* cache = m_system.m_imageCache.get()) {
        cache->DrawOnScreen(image, left, top, blits);
    }
}

void CSystemScanHost::DumpImageCache()
{
    if (IImageCache* cache = m_system.m_imageCache.get()) {
        cache->Dump();
    }
}
