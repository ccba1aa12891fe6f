/*
 * Blocks file steps in a fault hook on a condition variable, with the flags reached and open
 * passing between worker and test under one mutex.
 */
#include "support/GatedFileStep.h"

#include "platform/fs/FaultInjection.h"
#include "platform/text/CaseFold.h"

#include <chrono>

CGatedFileStep::CGatedFileStep(WStringView name) : m_gate(std::make_shared<Gate>())
{
    // The storage calls a copy of the hook, which may still run after this object has gone:
    // the copy shares the gate.
    platform::SetFsFaultHook([gate = m_gate, folded = platform::FoldCase(name)](platform::FsStep, WStringView path) {
        const WString candidate = platform::FoldCase(path);
        // The size check keeps the subtraction from wrapping when the path is shorter than the
        // name.
        if (candidate.size() >= folded.size() &&
            candidate.compare(candidate.size() - folded.size(), folded.size(), folded) == 0) {
            std::unique_lock lock(gate->lock);
            gate->reached = true;
            gate->changed.notify_all();
            // Waiting releases the mutex, so the test can see reached and call Open; once open is
            // set, later steps pass straight through.
            gate->changed.wait(lock, [&] { return gate->open; });
        }
        return platform::FsFault::Proceed();
    });
}

CGatedFileStep::~CGatedFileStep()
{
    // The hook goes before the gate opens, so a worker still waiting is released rather than left
    // blocked.
    platform::SetFsFaultHook({});
    Open();
}

bool CGatedFileStep::WaitUntilReached()
{
    std::unique_lock lock(m_gate->lock);
    return m_gate->changed.wait_for(lock, std::chrono::seconds(30), [this] { return m_gate->reached; });
}

void CGatedFileStep::Open()
{
    std::lock_guard lock(m_gate->lock);
    m_gate->open = true;
    m_gate->changed.notify_all();
}
