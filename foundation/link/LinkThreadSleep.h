#pragma once

// The pause that a handler takes on its own link thread (IScanHost::SleepOnLinkThread): the
// system passes its two link threads, and the wait is CThread::Sleep of the one that calls, so
// that a stop request to that link ends the pause at once.

#include "foundation/runtime/CThread.h"

#include <cstdint>
#include <span>

// 0 when the time ran out, -1 when the calling thread (one of `threads`) was asked to stop.
// Called on none of them, it just waits the time and returns 0.
int SleepOnCallingThread(std::span<CThread* const> threads, std::uint32_t milliseconds);
