/*
 * Updates the touch flag even when no sink is attached, and holds the lock during PostInput so
 * that Attach waits for a running delivery to finish.
 */
#include "platform/display/CInputDelivery.h"

namespace platform {

void CInputDelivery::Attach(IInputSink* sink)
{
    std::lock_guard lock(m_lock);
    m_sink = sink;
}

void CInputDelivery::Deliver(const InputEvent& event)
{
    if (event.kind == InputEvent::Kind::TouchDown)
        m_touchHeld.store(true);
    else if (event.kind == InputEvent::Kind::TouchUp)
        m_touchHeld.store(false);
    std::lock_guard lock(m_lock);
    if (m_sink != nullptr)
        m_sink->PostInput(event);
}

}  // namespace platform
