/*
 * Forwards the window object's operations to the running manager, which fills in the private
 * handle and loop state as a friend. Without a session, or on another thread, the calls fail
 * quietly instead.
 */
#include "platform/ui/CWindow.h"

#include "platform/ui/CWindowManager.h"
#include "platform/ui/UiSession.h"
#include "platform/ui/WindowApi.h"

namespace platform {
namespace {

CWindowManager* Ui() { return UiThreadManager(); }

}  // namespace

CWindow::~CWindow()
{
    if (m_hwnd != 0)
        DestroyWindow(m_hwnd);
}

bool CWindow::CreateEx(DWORD exStyle, WStringView className, WStringView text, DWORD style, int x, int y, int cx,
                       int cy, HWND parent, UINT id, void* param)
{
    CWindowManager* ui = Ui();
    if (ui == nullptr) {
        // Keeps the promise that every failed creation ends in PostNcDestroy; the object may have
        // deleted itself there, so no member is touched afterwards.
        PostNcDestroy();
        return false;
    }
    return ui->Create(*this, exStyle, className, text, style, x, y, cx, cy, parent, id, param);
}

LRESULT CWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProc(message, wParam, lParam);
}

LRESULT CWindow::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    CWindowManager* ui = Ui();
    return ui != nullptr ? ui->DefaultProc(m_hwnd, message, wParam, lParam) : 0;
}

int CWindow::RunModalLoop(DWORD flags)
{
    CWindowManager* ui = Ui();
    if (ui == nullptr || m_hwnd == 0)
        return -1;
    return ui->RunModalLoop(*this, flags);
}

void CWindow::EndModalLoop(int result)
{
    // Only records the result and clears the flag; the loop notices at its next ContinueModal
    // test, after the current handler returns.
    m_modalResult = result;
    m_continueModal = false;
    // Wakes the loop so that it sees the end even when nothing else arrives.
    if (m_inModalLoop && m_hwnd != 0)
        PostMessage(m_hwnd, WM_NULL, 0, 0);
}

bool CWindow::ContinueModal() { return m_continueModal; }

}  // namespace platform
