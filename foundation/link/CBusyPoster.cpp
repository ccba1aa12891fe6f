/*
 * Posts the busy state to whichever window is stored at that moment.
 */
#include "foundation/link/CBusyPoster.h"

#include "foundation/util/CommandIds.h"
#include "foundation/util/IMessagePoster.h"

void CBusyPoster::PostBusy(bool on) { (void)PostCommand(m_window.load(), CmdId::BusyIndicator, on ? 1 : 0); }
