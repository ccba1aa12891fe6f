// The tests' loopback blocks: a block that another process holds is passed over (two test
// processes on one host never share addresses), and a process keeps the block it was given.

#include "support/LoopbackBlock.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

TEST(LoopbackBlock, AHeldBlockIsPassedOverAndTheProcessKeepsItsOwn)
{
    constexpr int kFirst = 60;
    constexpr int kCount = 20;
    // The block where this process's search starts, held as another process would hold it
    // (when some other process holds it already, that does as well).
    const int start = kFirst + static_cast<int>(::getpid() % kCount);
    (void)testsupport::ClaimLoopbackBlock(start);

    const int block = testsupport::LoopbackBlock(kFirst, kCount);
    EXPECT_NE(block, start);
    EXPECT_GE(block, kFirst);
    EXPECT_LT(block, kFirst + kCount);
    EXPECT_EQ(testsupport::LoopbackBlock(kFirst, kCount), block);
    EXPECT_FALSE(testsupport::ClaimLoopbackBlock(block)) << "the process holds its block";
}

}  // namespace
