#include "support/GatedFileStep.h"

#include "platform/fs/FaultInjection.h"
#include "platform/text/CaseFold.h"

#include <chrono>

CGatedFileStep::CGatedFileStep(WStringView name) : m_name(platform::FoldCase(name))
{
    platform::SetFsFaultHook([this](platform::FsStep, WStringView path) {
        const WString folded = platform::FoldCase(path);
        if (folded.size() >= m_name.size() && folded.compare(folded.size() - m_name.size(), m_name.size(), m_name) == 0) {
            std::unique_lock lock(m_lock);
            m_reached = true;
            m_changed.notify_all();
            m_changed.wait(lock, [this] { return m_open; });
        }
        return platform::FsFault::Proceed();
    });
}

CGatedFileStep::~CGatedFileStep()
{
    Open();
    platform::SetFsFaultHook({});
}

bool CGatedFileStep::WaitUntilReached()
{
    std::unique_lock lock(m_lock);
    return m_changed.wait_for(lock, std::chrono::seconds(30), [this] { return m_reached; });
}

void CGatedFileStep::Open()
{
    std::lock_guard lock(m_lock);
    m_open = true;
    m_changed.notify_all();
}
