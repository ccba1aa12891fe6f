/*
 * Keeps one record per timer identifier and mirrors it to a platform backend that sets and kills
 * the real timers. Start adds a record, Pause and Resume switch only its running mark and the
 * platform's timer, and Stop erases it. A window has to be set before Start, and each record keeps
 * the window it was started with.
 */
#include "foundation/runtime/CWndTimerList.h"

#include "platform/ui/WindowApi.h"

#include <algorithm>
#include <utility>

namespace {

class CPlatformTimers final : public IWindowTimers {
public:
    bool SetTimer(HWND window, UINT_PTR id, UINT elapseMs) override
    {
        return platform::SetTimer(window, id, elapseMs) != 0;
    }
    bool KillTimer(HWND window, UINT_PTR id) override { return platform::KillTimer(window, id); }
};

}  // namespace

IWindowTimers& PlatformWindowTimers()
{
    static CPlatformTimers timers;
    return timers;
}

void CWndTimer::Kill(IWindowTimers& timers)
{
    // A paused record has no platform timer left to kill, so only its fields are cleared.
    if (created && running)
        (void)timers.KillTimer(window, id);
    *this = CWndTimer{};
}

CWndTimerList::CWndTimerList(IWindowTimers* timers) : m_backend(timers ? *timers : PlatformWindowTimers()) {}

CWndTimerList::~CWndTimerList()
{
    for (CWndTimer& timer : m_timers)
        timer.Kill(m_backend);
}

bool CWndTimerList::Start(UINT id, UINT elapse, std::uint32_t flags)
{
    if (m_window == 0)
        return false;
    // Removing the old record first keeps identifiers unique, which the lookups rely on: they stop
    // at the first match.
    Stop(id);
    CWndTimer timer;
    timer.window = m_window;
    timer.id = id;
    timer.elapse = elapse;
    timer.flags = flags;
    timer.created = true;
    // A refusal leaves running false, the same condition as after Pause, so Resume can try again
    // later.
    timer.running = m_backend.SetTimer(m_window, id, elapse);
    m_timers.push_back(timer);
    return timer.running;
}

void CWndTimerList::Stop(UINT id)
{
    const auto it = std::find_if(m_timers.begin(), m_timers.end(), [id](const CWndTimer& t) { return t.id == id; });
    if (it == m_timers.end())
        return;
    it->Kill(m_backend);
    m_timers.erase(it);
}

void CWndTimerList::Pause(UINT id)
{
    CWndTimer* timer = FindRecord(id);
    if (timer == nullptr || !timer->running)
        return;
    (void)m_backend.KillTimer(timer->window, timer->id);
    timer->running = false;
}

void CWndTimerList::Resume(UINT id)
{
    CWndTimer* timer = FindRecord(id);
    if (timer == nullptr || timer->running)
        return;
    timer->running = m_backend.SetTimer(timer->window, timer->id, timer->elapse);
}

void CWndTimerList::DropOneShot(UINT id)
{
    const CWndTimer* timer = Find(id);
    // A paused one-shot stays in the list, so that Resume can still set it.
    if (timer != nullptr && (timer->flags & WndTimerOneShot) != 0 && timer->running)
        Stop(id);
}

const CWndTimer* CWndTimerList::Find(UINT id) const
{
    const auto it = std::find_if(m_timers.begin(), m_timers.end(), [id](const CWndTimer& t) { return t.id == id; });
    return it == m_timers.end() ? nullptr : &*it;
}

CWndTimer* CWndTimerList::FindRecord(UINT id) { return const_cast<CWndTimer*>(std::as_const(*this).Find(id)); }
