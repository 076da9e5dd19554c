#include <brm/base/memory.h>

#include <gtest/gtest.h>

#include <string.h>

#include <vector>

namespace {

TEST(MemoryPool, SmallPoolIsRoundedUpAndPiecesFollowEachOther) {
  BrmMemoryPool* pool = BrmCreateMemoryPool(100);
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(pool->first.capacity, 4096u - sizeof(BrmMemoryPool));
  EXPECT_EQ(pool->first.data, reinterpret_cast<char*>(pool + 1));
  EXPECT_EQ(pool->blocks, &pool->first);

  char* a = static_cast<char*>(BrmPoolAlloc(pool, 10));
  char* b = static_cast<char*>(BrmPoolAlloc(pool, 20));
  EXPECT_EQ(a, pool->first.data);
  EXPECT_EQ(b, a + 10);
  EXPECT_EQ(pool->first.used, 30u);
  BrmDestroyMemoryPool(pool);
}

TEST(MemoryPool, LargeRequestBypassesTheBlocks) {
  BrmMemoryPool* pool = BrmCreateMemoryPool(0);
  ASSERT_NE(pool, nullptr);
  void* big = BrmPoolAlloc(pool, 5000);
  ASSERT_NE(big, nullptr);
  memset(big, 0xAB, 5000);
  EXPECT_EQ(pool->first.used, 0u);
  ASSERT_NE(pool->large, nullptr);
  EXPECT_EQ(pool->large->data, big);
  BrmDestroyMemoryPool(pool);
}

TEST(MemoryPool, FullFirstBlockOpensANewBlockServedFirst) {
  BrmMemoryPool* pool = BrmCreateMemoryPool(4096);
  const uint32_t room = pool->first.capacity;
  ASSERT_NE(BrmPoolAlloc(pool, room - 8), nullptr);
  char* fresh = static_cast<char*>(BrmPoolAlloc(pool, 100));
  ASSERT_NE(fresh, nullptr);
  ASSERT_NE(pool->blocks, &pool->first);
  EXPECT_EQ(fresh, pool->blocks->data);
  // A small piece that still fits the first block is served from the newest
  // block first.
  char* next = static_cast<char*>(BrmPoolAlloc(pool, 4));
  EXPECT_EQ(next, fresh + 100);
  EXPECT_EQ(pool->first.used, room - 8);
  BrmDestroyMemoryPool(pool);
}

TEST(MemoryPool, SmallRequestLargerThanANewBlockNeverOverrunsIt) {
  // The first block holds 4096 minus the record; a new block holds a little
  // less, so a request just below 4096 cannot fit any block.
  BrmMemoryPool* pool = BrmCreateMemoryPool(4096);
  const uint32_t firstRoom = pool->first.capacity;
  ASSERT_NE(BrmPoolAlloc(pool, 1), nullptr);
  char* piece = static_cast<char*>(BrmPoolAlloc(pool, firstRoom));
  ASSERT_NE(piece, nullptr);
  memset(piece, 0xCD, firstRoom);         // would corrupt the heap if it overran a block
  EXPECT_EQ(pool->blocks, &pool->first);  // no block was opened for it
  ASSERT_NE(pool->large, nullptr);
  EXPECT_EQ(pool->large->data, piece);
  BrmDestroyMemoryPool(pool);
}

TEST(MemoryPool, NullPoolAndNullFunctionAreIgnored) {
  EXPECT_EQ(BrmPoolAlloc(nullptr, 10), nullptr);
  BrmDestroyMemoryPool(nullptr);
  BrmRemoveClearUp(nullptr, nullptr, 0, 0);
}

std::vector<std::pair<uintptr_t, uintptr_t>> g_calls;
void RecordCall(uintptr_t a, uintptr_t b) {
  g_calls.emplace_back(a, b);
}
void OtherCall(uintptr_t a, uintptr_t b) {
  g_calls.emplace_back(a + 100, b + 100);
}

TEST(MemoryPool, CleanupsRunExactlyOnce) {
  g_calls.clear();
  BrmMemoryPool* pool = BrmCreateMemoryPool(0);
  BrmPoolCleanup third{OtherCall, 5, 6, nullptr};
  BrmPoolCleanup second{RecordCall, 3, 4, &third};
  BrmPoolCleanup first{RecordCall, 1, 2, &second};
  pool->cleanups = &first;

  BrmRemoveClearUp(pool, RecordCall, 9, 9);  // no match: nothing runs
  EXPECT_TRUE(g_calls.empty());
  BrmRemoveClearUp(pool, RecordCall, 3, 4);
  ASSERT_EQ(g_calls.size(), 1u);
  EXPECT_EQ(g_calls[0], std::make_pair(uintptr_t{3}, uintptr_t{4}));
  EXPECT_EQ(second.function, nullptr);

  BrmDestroyMemoryPool(pool);
  const std::vector<std::pair<uintptr_t, uintptr_t>> expected = {{3, 4}, {1, 2}, {105, 106}};
  EXPECT_EQ(g_calls, expected);
}

TEST(VariableByteStream, GrowthTable) {
  struct Case {
    unsigned int first;
    unsigned int second;
    unsigned int capacity;
  };
  // Reserve first, then second; the capacity that results.
  const Case cases[] = {
      {10, 0, 1024},                     // a first small need gets one kilobyte
      {1024, 0, 1024},                   // exactly one kilobyte fits the first allocation
      {1500, 0, 2048},                   // first need above 1 KiB: the step
      {1024, 1024, 1024},                // covered: no change
      {1024, 1025, 1024 + 2048},         // growth adds the step above the need
      {10, 2048, 1024 + 3072},           // a need of exactly 2048 steps to 3072
      {2u << 20, 0, (2u << 20) + 1024},  // a first reservation has no limit
  };
  for (const Case& c : cases) {
    Brm::VariableByteStream stream;
    ASSERT_EQ(stream.Reserve(c.first), 1) << c.first;
    ASSERT_EQ(stream.Reserve(c.second), 1) << c.second;
    EXPECT_EQ(stream.GetBuffLen(), c.capacity) << c.first << " then " << c.second;
  }
}

TEST(VariableByteStream, ZeroFillGivesZeroBytes) {
  Brm::VariableByteStream stream(1);
  ASSERT_EQ(stream.Reserve(10), 1);
  ASSERT_EQ(stream.GetBuffLen(), 1024u);
  for (unsigned i = 0; i < 1024; ++i) ASSERT_EQ(stream.GetData()[i], 0) << i;
  const char data[3] = {1, 2, 3};
  ASSERT_EQ(stream.AppendData(data, 1, 3), 1);
  ASSERT_EQ(stream.Reserve(3000), 1);  // regrown: old bytes copied, the rest zero
  EXPECT_EQ(memcmp(stream.GetData(), data, 3), 0);
  for (unsigned i = 3; i < stream.GetBuffLen(); ++i) ASSERT_EQ(stream.GetData()[i], 0) << i;
}

TEST(VariableByteStream, AppendDataGrowsAndKeepsBytes) {
  std::vector<unsigned char> bytes(1500);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(i * 7);
  Brm::VariableByteStream stream;
  ASSERT_EQ(stream.AppendData(bytes.data(), 1, 1500), 1);
  EXPECT_EQ(stream.GetBuffLen(), 2048u);
  EXPECT_EQ(stream.GetDataLen(), 1500u);
  ASSERT_EQ(stream.AppendData(bytes.data(), 3, 500), 1);  // element size x count
  EXPECT_EQ(stream.GetDataLen(), 3000u);
  EXPECT_EQ(memcmp(stream.GetData(), bytes.data(), 1500), 0);
  EXPECT_EQ(memcmp(stream.GetData() + 1500, bytes.data(), 1500), 0);
}

TEST(VariableByteStream, FailuresLeaveTheStreamUnchanged) {
  Brm::VariableByteStream stream;
  const char data[4] = {'a', 'b', 'c', 'd'};
  ASSERT_EQ(stream.AppendData(data, 1, 4), 1);
  unsigned char* before = stream.GetData();

  EXPECT_EQ(stream.AppendData(nullptr, 1, 4), 0);
  EXPECT_EQ(stream.Reserve(0x100001), 0);                   // growing beyond 1 MiB of need
  EXPECT_EQ(stream.AppendData(data, 0x10000, 0x10000), 0);  // size x count overflows
  EXPECT_EQ(stream.GetData(), before);
  EXPECT_EQ(stream.GetDataLen(), 4u);
  EXPECT_EQ(stream.GetBuffLen(), 1024u);
  EXPECT_EQ(memcmp(stream.GetData(), data, 4), 0);
}

TEST(VariableByteStream, CopiesOwnTheirBytes) {
  Brm::VariableByteStream original(1);
  const char data[5] = {'h', 'e', 'l', 'l', 'o'};
  original.AppendData(data, 1, 5);
  {
    Brm::VariableByteStream copy(original);
    Brm::VariableByteStream assigned;
    assigned = original;
    EXPECT_NE(copy.GetData(), original.GetData());
    EXPECT_NE(assigned.GetData(), original.GetData());
    EXPECT_EQ(copy.GetDataLen(), 5u);
    EXPECT_EQ(memcmp(assigned.GetData(), data, 5), 0);
    copy.GetData()[0] = 'J';
  }  // both copies release their own buffers here
  EXPECT_EQ(memcmp(original.GetData(), data, 5), 0);
  original.Reset();
  EXPECT_EQ(original.GetData(), nullptr);
  EXPECT_EQ(original.GetBuffLen(), 0u);
  EXPECT_EQ(original.GetDataLen(), 0u);
}

}  // namespace
