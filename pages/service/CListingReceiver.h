#pragma once

// The receiving end of a chained listing ("HWCTEXT", "TMCTEXT", "TMSTEXT") for a page that waits
// hidden behind the busy page until the listing is complete. The busy page is shown when the
// receiver is made; Start subscribes the page's window to the listing's queue (emptying it) and
// sends the first request; the page hands its queue notifications and its timer to the receiver,
// which passes every entry with a name on and completes exactly once: on the closing element (an
// entry with an empty name), at once when the first request was refused, or when no element came
// for kSilenceLimit (a link whose ring dropped a follow-up never closes the chain). Completing
// hides the busy page and calls the page's completion, which shows the page.
//
// A late answer that arrives after its time-out still runs the link's handler, so repeated
// entries and a second closing element can follow the first: after completion every element is
// popped and dropped while the page lives. The busy page is hidden once whatever happens, also
// when the page goes before the listing completed.
//
// User-interface thread only.

#include "core/CSystem.h"
#include "core/ISystemUi.h"
#include "foundation/link/AnswerValues.h"
#include "platform/ui/WindowApi.h"

#include <functional>
#include <string_view>
#include <utility>

template <class Entry>
class CListingReceiver {
public:
    // How long the receiver waits for the next element before it completes with what it has.
    static constexpr UINT kSilenceLimit = 3000;

    using Queue = CSharedQueue<Entry> AnswerValues::*;
    using EntryHandler = std::function<void(Entry&&)>;
    using CompleteHandler = std::function<void()>;

    // Shows the busy page at once. `timerId` is the page's window timer that the receiver uses.
    CListingReceiver(Queue queue, UINT_PTR timerId) : m_system(CSystem::Instance()), m_queue(queue), m_timerId(timerId)
    {
        if (ISystemUi* ui = Ui()) {
            ui->ShowWaitPage(0);
            m_busyShown = true;
        }
    }

    ~CListingReceiver()
    {
        Stop();
        HideBusy();
    }

    CListingReceiver(const CListingReceiver&) = delete;
    CListingReceiver& operator=(const CListingReceiver&) = delete;

    // Subscribes `window` (emptying the queue), sends `firstRequest` and starts waiting.
    void Start(HWND window, std::string_view firstRequest, EntryHandler onEntry, CompleteHandler onComplete)
    {
        m_window = window;
        m_onEntry = std::move(onEntry);
        m_onComplete = std::move(onComplete);
        if (m_system == nullptr) {
            Complete();
            return;
        }
        (m_system->Values().*m_queue).Subscribe(window, true);
        if (!m_system->Send(firstRequest)) {
            Complete();
            return;
        }
        (void)platform::SetTimer(m_window, m_timerId, kSilenceLimit);
    }

    // The queue's notification: takes every waiting element.
    void OnNotified()
    {
        if (m_system == nullptr) {
            return;
        }
        CSharedQueue<Entry>& queue = m_system->Values().*m_queue;
        Entry entry;
        bool took = false;
        while (queue.Pop(entry)) {
            took = true;
            if (m_complete) {
                continue;  // a late chain after the listing closed
            }
            if (entry.name.empty()) {
                Complete();
            } else if (m_onEntry) {
                m_onEntry(std::move(entry));
            }
        }
        if (took && !m_complete) {
            (void)platform::SetTimer(m_window, m_timerId, kSilenceLimit);
        }
    }

    // The page's timer; true when it was the receiver's.
    bool OnTimer(UINT_PTR id)
    {
        if (id != m_timerId) {
            return false;
        }
        Complete();
        return true;
    }

    // Unsubscribes the window and stops the timer (the page's destruction).
    void Stop()
    {
        if (m_window == 0) {
            return;
        }
        (void)platform::KillTimer(m_window, m_timerId);
        if (m_system != nullptr) {
            (m_system->Values().*m_queue).Subscribe(0, false);
        }
        m_window = 0;
    }

    bool IsComplete() const { return m_complete; }

private:
    ISystemUi* Ui() const { return m_system != nullptr ? m_system->Ui() : nullptr; }

    void Complete()
    {
        if (m_complete) {
            return;
        }
        m_complete = true;
        if (m_window != 0) {
            (void)platform::KillTimer(m_window, m_timerId);
        }
        HideBusy();
        if (m_onComplete) {
            m_onComplete();
        }
    }

    void HideBusy()
    {
        if (!m_busyShown) {
            return;
        }
        m_busyShown = false;
        if (ISystemUi* ui = Ui()) {
            ui->HideWaitPage();
        }
    }

    CSystem* m_system;
    Queue m_queue;
    UINT_PTR m_timerId;
    HWND m_window = 0;
    bool m_complete = false;
    bool m_busyShown = false;
    EntryHandler m_onEntry;
    CompleteHandler m_onComplete;
};
