#pragma once

// The second byte of the loopback addresses (127.<block>.<n>.1 and .2) that a test process
// binds: one of `count` blocks from `first` on, chosen by the process id. Tests of one run use
// different third bytes; the block keeps the same tests of another build folder or worktree,
// running on the same host at the same time, off the addresses of this one.

#include <unistd.h>

namespace testsupport {

inline int LoopbackBlock(int first, int count) { return first + static_cast<int>(::getpid() % count); }

}  // namespace testsupport
