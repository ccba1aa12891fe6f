#include "foundation/link/CBusyPoster.h"

#include "foundation/util/IMessagePoster.h"

void CBusyPoster::PostBusy(bool on)
{
    (void)PostCommand(m_window.load(), BusyIndicatorCommand, on ? 1 : 0);
}
