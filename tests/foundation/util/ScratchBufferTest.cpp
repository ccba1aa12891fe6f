/*
 * Checks how scratch buffers choose their capacity and when they keep or replace their block. Size
 * follows the request, while capacity is rounded up in steps, and the wide buffer must reach the
 * same byte steps as the byte buffer.
 */
#include "foundation/util/CScratchBuffer.h"

#include <gtest/gtest.h>

namespace {

TEST(ScratchBuffer, GrowsInSteps64To512BytesThenExactly)
{
    struct Case {
        std::size_t need;
        std::size_t bytes;
    };
    const Case cases[] = {{1, 64},    {64, 64},   {65, 128},  {128, 128},  {129, 256},
                          {300, 512}, {512, 512}, {513, 513}, {4000, 4000}};
    for (const Case& c : cases) {
        CByteBuffer bytes;
        ASSERT_TRUE(bytes.Reserve(c.need));
        EXPECT_EQ(bytes.Size(), c.need);
        EXPECT_EQ(bytes.Capacity(), c.bytes) << c.need;
        // Wide buffers count the same steps in bytes.
        CWideBuffer wide;
        // Rounds up to whole 2-byte characters: a need of 65 asks for 33 characters, or 66 bytes,
        // and lands on the 128-byte step.
        ASSERT_TRUE(wide.Reserve((c.need + 1) / 2));
        EXPECT_EQ(wide.Capacity() * 2, CByteBuffer::CapacityFor((c.need + 1) / 2 * 2)) << c.need;
    }
}

TEST(ScratchBuffer, ShrinkingKeepsTheBlockGrowingDropsIt)
{
    CByteBuffer buffer;
    ASSERT_TRUE(buffer.Reserve(100));
    const std::uint8_t* block = buffer.Data();
    buffer.Data()[0] = 0xAB;
    ASSERT_TRUE(buffer.Reserve(10));
    // The 128 bytes reserved for 100 still cover 10, so pointer and content stay.
    EXPECT_EQ(buffer.Data(), block);
    EXPECT_EQ(buffer.Data()[0], 0xAB);
    EXPECT_EQ(buffer.Capacity(), 128u);
    ASSERT_TRUE(buffer.Reserve(1000));
    EXPECT_EQ(buffer.Capacity(), 1000u);
    EXPECT_EQ(buffer.Data()[0], 0) << "no content survives a growth";
    buffer.Free();
    EXPECT_EQ(buffer.Data(), nullptr);
    EXPECT_EQ(buffer.Size(), 0u);
    EXPECT_EQ(buffer.Capacity(), 0u);
}

}  // namespace
