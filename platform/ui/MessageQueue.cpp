// CWindowManager: posting, retrieval in the panel's order, timers and the message loops.
//
// Retrieval order: posted and input messages in the order they arrived, then a paint of the first
// window (bottom to top, parents before children) that has an invalid area, then the timer that
// is most overdue. A timer has at most one WM_TIMER pending: retrieving it schedules the next one
// a full period later.

#include "platform/ui/CWindowManager.h"

#include "platform/sys/Clock.h"
#include "platform/ui/CWindow.h"

#include <algorithm>

namespace platform {
namespace {

// Messages after which the idle hook is not run again (they do not change what idle work sees).
bool IsIdleMessage(const MSG& msg) { return msg.message != WM_PAINT && msg.message != WM_MOUSEMOVE; }

}  // namespace

bool CWindowManager::Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    QueueEntry entry;
    entry.msg = MSG{window, message, wParam, lParam, GetTickCount(), POINT{}};
    {
        std::lock_guard lock(m_queueMutex);
        if (window != 0 && m_windows.count(window) == 0)
            return false;
        m_queue.push_back(entry);
    }
    m_display.Wake();
    return true;
}

void CWindowManager::DropMessagesFor(HWND window)
{
    std::lock_guard lock(m_queueMutex);
    std::erase_if(m_queue, [&](const QueueEntry& e) { return !e.isInput && e.msg.hwnd == window; });
}

UINT_PTR CWindowManager::SetTimer(HWND window, UINT_PTR id, UINT elapseMs)
{
    if (Find(window) == nullptr)
        return 0;
    const UINT elapse = std::max<UINT>(elapseMs, 1);
    const DWORD due = GetTickCount() + elapse;
    for (Timer& t : m_timers) {
        if (t.window == window && t.id == id) {
            t.elapse = elapse;
            t.due = due;
            return id;
        }
    }
    m_timers.push_back(Timer{window, id, elapse, due});
    return id;
}

bool CWindowManager::KillTimer(HWND window, UINT_PTR id)
{
    const auto removed = std::erase_if(m_timers, [&](const Timer& t) { return t.window == window && t.id == id; });
    return removed != 0;
}

std::int32_t CWindowManager::TimeToNextTimer() const
{
    if (m_timers.empty())
        return -1;
    const DWORD now = GetTickCount();
    std::int32_t nearest = INT32_MAX;
    for (const Timer& t : m_timers)
        nearest = std::min(nearest, std::max<std::int32_t>(0, TickDiff(t.due, now)));
    return nearest;
}

bool CWindowManager::TakeMessage(MSG& msg, bool remove, const DWORD* timersDueBy)
{
    for (;;) {
        QueueEntry entry;
        bool coalesce = false;
        {
            std::lock_guard lock(m_queueMutex);
            if (m_queue.empty())
                break;
            entry = m_queue.front();
            if (!entry.isInput && entry.msg.hwnd != 0 && m_windows.count(entry.msg.hwnd) == 0) {
                m_queue.pop_front();  // its window is gone
                continue;
            }
            // A move followed by another move is passed over: only the latest position counts.
            coalesce = entry.isInput && entry.input.kind == InputEvent::Kind::TouchMove && m_queue.size() > 1 &&
                       m_queue[1].isInput && m_queue[1].input.kind == InputEvent::Kind::TouchMove;
            if (remove || coalesce)
                m_queue.pop_front();
        }
        if (coalesce)
            continue;
        if (!entry.isInput) {
            msg = entry.msg;
            return true;
        }
        if (!remove) {
            // Input is routed when it is taken; looking at it only tells that something waits.
            msg = entry.msg;
            msg.message = WM_NULL;
            return true;
        }
        if (TranslateInput(entry, msg))
            return true;
    }

    if (const HWND window = FindWindowToPaint()) {
        msg = MSG{window, WM_PAINT, 0, 0, GetTickCount(), POINT{}};
        return true;
    }

    const DWORD now = GetTickCount();
    const DWORD limit = timersDueBy != nullptr ? *timersDueBy : now;
    Timer* due = nullptr;
    for (Timer& t : m_timers) {
        if (TickDiff(limit, t.due) >= 0 && (due == nullptr || TickDiff(t.due, due->due) < 0))
            due = &t;
    }
    if (due != nullptr) {
        msg = MSG{due->window, WM_TIMER, due->id, 0, now, POINT{}};
        if (remove)
            due->due = now + due->elapse;
        return true;
    }
    return false;
}

void CWindowManager::Wait() { m_display.WaitForEvents(TimeToNextTimer()); }

bool CWindowManager::Get(MSG& msg)
{
    for (;;) {
        if (TakeMessage(msg, true, nullptr)) {
            m_messageTime = msg.time;
            return msg.message != WM_QUIT;
        }
        Wait();
    }
}

bool CWindowManager::Peek(MSG& msg, bool remove)
{
    if (!TakeMessage(msg, remove, nullptr))
        return false;
    if (remove)
        m_messageTime = msg.time;
    return true;
}

bool CWindowManager::IsMessageWaiting()
{
    MSG msg;
    return TakeMessage(msg, false, nullptr);
}

LRESULT CWindowManager::Dispatch(const MSG& msg)
{
    if (msg.hwnd == 0)
        return 0;
    if (msg.message == WM_PAINT) {
        PaintWindow(msg.hwnd);
        return 0;
    }
    return Send(msg.hwnd, msg.message, msg.wParam, msg.lParam);
}

int CWindowManager::RunMainLoop()
{
    bool idle = true;
    long idleCount = 0;
    for (;;) {
        while (idle && !IsMessageWaiting()) {
            if (m_hooks == nullptr || !m_hooks->OnIdle(idleCount++))
                idle = false;
        }
        do {
            MSG msg;
            if (!Get(msg))
                return int(msg.wParam);
            if (m_hooks == nullptr || !m_hooks->PreTranslateMessage(msg))
                Dispatch(msg);
            if (IsIdleMessage(msg)) {
                idle = true;
                idleCount = 0;
            }
        } while (IsMessageWaiting());
    }
}

bool CWindowManager::Pump()
{
    // Each timer fires at most once per pump, so a short periodic timer cannot keep it going.
    const DWORD start = GetTickCount();
    MSG msg;
    while (TakeMessage(msg, true, &start)) {
        m_messageTime = msg.time;
        if (msg.message == WM_QUIT) {
            Post(0, WM_QUIT, msg.wParam, msg.lParam);
            return false;
        }
        if (m_hooks == nullptr || !m_hooks->PreTranslateMessage(msg))
            Dispatch(msg);
    }
    return true;
}

int CWindowManager::RunModalLoop(CWindow& window, DWORD flags)
{
    const HWND hwnd = window.m_hwnd;
    window.m_continueModal = true;
    window.m_inModalLoop = true;
    window.m_modalResult = -1;
    bool idle = true;
    long idleCount = 0;
    bool showWhenIdle = (flags & MLF_SHOWONIDLE) && !(Style(hwnd) & WS_VISIBLE);
    const HWND parent = Parent(hwnd);
    for (;;) {
        while (idle && !IsMessageWaiting()) {
            if (showWhenIdle) {
                Show(hwnd, SW_SHOWNORMAL);
                UpdateNow(hwnd);
                showWhenIdle = false;
            }
            if (!(flags & MLF_NOIDLEMSG) && parent != 0 && idleCount == 0)
                Send(parent, WM_ENTERIDLE, MSGF_DIALOGBOX, LPARAM(hwnd));
            if ((flags & MLF_NOKICKIDLE) || m_hooks == nullptr || !m_hooks->OnIdle(idleCount++))
                idle = false;
        }
        do {
            MSG msg;
            if (!Get(msg)) {
                // The quit belongs to the loops outside this one as well.
                Post(0, WM_QUIT, msg.wParam, msg.lParam);
                window.m_inModalLoop = false;
                window.m_continueModal = false;
                return -1;
            }
            if (m_hooks == nullptr || !m_hooks->PreTranslateMessage(msg))
                Dispatch(msg);
            if (!window.ContinueModal()) {
                window.m_inModalLoop = false;
                return window.m_modalResult;
            }
            if (IsIdleMessage(msg)) {
                idle = true;
                idleCount = 0;
            }
        } while (IsMessageWaiting());
    }
}

}  // namespace platform
