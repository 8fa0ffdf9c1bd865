// The growable byte store: growth keeps contents, trimming stops appends, the invariant holds.
#include <string.h>

#include <gtest/gtest.h>

#include "core/text_buffer.h"

namespace {

// Used and Free must always add up to Size, also after a refused call; with 3 bytes in a buffer of
// 16 that is 3 + 13.
void ExpectInvariant(const TextBuffer& b) { EXPECT_EQ(b.Used + b.Free, b.Size); }

// Release runs after each test, so it must also accept a buffer that never grew and one the test
// body has already released.
struct Buffer : ::testing::Test {
    TextBuffer b;
    void SetUp() override { b.Init(); }
    void TearDown() override { b.Release(); }
};

TEST_F(Buffer, InitHasNoMemory)
{
    EXPECT_EQ(b.Data, nullptr);
    EXPECT_EQ(b.Memory, nullptr);
    EXPECT_EQ(b.Size, 0u);
    EXPECT_EQ(b.Append("x", 1), 0u);
    ExpectInvariant(b);
}

TEST_F(Buffer, GrowAllocatesZeroedAndKeepsContentsWhenGrownAgain)
{
    // Grow returns the new total size, not the bytes added: 8 here, then 8 + 4096 below.
    ASSERT_EQ(b.Grow(8), 8u);
    for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(b.Data[i], 0);
    EXPECT_EQ(b.Append("abcdefgh", 8), 8u);
    EXPECT_EQ(b.Append("i", 1), 0u) << "a full buffer takes nothing";
    ASSERT_EQ(b.Grow(4096), 8u + 4096u);
    EXPECT_EQ(memcmp(b.Data, "abcdefgh", 8), 0);
    EXPECT_EQ(b.Data[8], 0) << "the grown part is zero-filled";
    EXPECT_EQ(b.Free, 4096u);
    ExpectInvariant(b);
}

TEST_F(Buffer, GrowUnclearedGivesTheSameRoomAndKeepsContents)
{
    ASSERT_EQ(b.GrowUncleared(8), 8u);
    EXPECT_EQ(b.Append("abcdefgh", 8), 8u);
    ASSERT_EQ(b.GrowUncleared(65535), 8u + 65535u);
    EXPECT_EQ(memcmp(b.Data, "abcdefgh", 8), 0);
    EXPECT_EQ(b.Free, 65535u);
    // In 32 bits 65543 + 4294967295 would wrap to 65542, so the sum has to be caught before it is
    // used as a size.
    EXPECT_EQ(b.GrowUncleared(UINT32_MAX), 8u + 65535u) << "a growth past 4 GB changes nothing";
    ExpectInvariant(b);
}

TEST_F(Buffer, ResizeTrimsToUsedPlusRoom)
{
    b.Grow(100);
    b.Append("0123456789", 10);
    // The argument is the room left beyond Used, not the new total: 10 + 0 bytes here, 10 + 1536
    // below.
    ASSERT_TRUE(b.Resize(0));
    EXPECT_EQ(b.Size, 10u);
    EXPECT_EQ(b.Free, 0u);
    EXPECT_EQ(b.Append("x", 1), 0u) << "nothing fits after Resize(0)";
    ASSERT_TRUE(b.Resize(1536));
    EXPECT_EQ(b.Size, 10u + 1536u);
    char big[1536];
    memset(big, 'y', sizeof big);
    EXPECT_EQ(b.Append(big, 1536), 1536u);
    EXPECT_EQ(b.Append("z", 1), 0u);
    EXPECT_EQ(memcmp(b.Data, "0123456789", 10), 0);
    ExpectInvariant(b);
}

TEST_F(Buffer, ResetKeepsMemoryAndReleaseFreesIt)
{
    b.Grow(64);
    b.Append("abc", 3);
    b.Reset();
    EXPECT_EQ(b.Used, 0u);
    EXPECT_EQ(b.Free, 64u);
    EXPECT_NE(b.Data, nullptr);
    ExpectInvariant(b);
    b.Release();
    EXPECT_EQ(b.Memory, nullptr);
    EXPECT_EQ(b.Size, 0u);
    ExpectInvariant(b);
}

TEST_F(Buffer, FailedGrowChangesNothingAndCallsTheHandler)
{
    // Static, so that the lambda can count without a capture; set to 0 by hand because the value
    // would outlive a repeated run of the test.
    static int calls;
    calls = 0;
    b.OnOutOfMemory = [](TextBuffer*) { ++calls; };
    b.Grow(16);
    b.Append("abc", 3);
    char* data = b.Data;
    // The return value is the unchanged size, 16, which is how a caller can tell that the growth
    // failed.
    EXPECT_EQ(b.Grow(UINT32_MAX), 16u) << "a growth past 4 GiB cannot be had";
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(b.Data, data);
    EXPECT_EQ(b.Used, 3u);
    EXPECT_EQ(b.Free, 13u);
    ExpectInvariant(b);
}

}  // namespace
