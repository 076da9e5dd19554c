/*
 * Pins down the byte layout of a pickle and how it behaves on bad input. A payload length sits in
 * a 4-byte header, items follow on 4-byte boundaries, and reads move a caller-held iterator that
 * starts as null. The tests go from exact bytes and buffer growth to pickles that borrow a
 * caller's bytes, which can be read but not written, and end with damaged and random buffers. Most
 * tests build their own pickles; only the captured log lines are shared, so a test that uses them
 * must clear them first.
 */
#include <brm/base/pickle.h>
#include <brm/logging/logging.h>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using Brm::Archive::Pickle;

// Takes the whole pickle, header included, by explicit size, because the bytes contain zeros that
// would end a C string early.
std::string Bytes(const Pickle& pickle) {
  return std::string(static_cast<const char*>(pickle.data()), static_cast<size_t>(pickle.size()));
}

std::vector<std::string> g_lines;
// Drops everything before `start`, so that a test can compare the message text without the log
// prefix in front of it.
bool CaptureLine(int, const char*, int, size_t start, const std::string& text) {
  g_lines.push_back(text.substr(start));
  return true;
}

TEST(Pickle, WorkedExampleBytes) {
  Pickle pickle;
  EXPECT_EQ(pickle.size(), 4);
  EXPECT_EQ(pickle.payload_size(), 0u);
  EXPECT_EQ(pickle.capacity(), 64u);
  ASSERT_TRUE(pickle.WriteInt(7));
  ASSERT_TRUE(pickle.WriteString("abc"));
  EXPECT_EQ(pickle.size(), 15);
  // The header holds 0x0B = 11: 4 for the integer, 4 for the string's length and 3 for its
  // characters. Padding after the last item is not counted.
  EXPECT_EQ(Bytes(pickle), std::string("\x0B\0\0\0\x07\0\0\0\x03\0\0\0abc", 15));
  EXPECT_EQ(pickle.payload()[11], 0);  // the padding after abc
  ASSERT_TRUE(pickle.WriteBool(true));
  // The bool starts at the next multiple of 4, so 11 becomes 12, and it takes 4 bytes itself: 12 +
  // 4 = 16.
  EXPECT_EQ(pickle.payload_size(), 16u);
  EXPECT_EQ(std::string(pickle.payload() + 12, 4), std::string("\x01\0\0\0", 4));

  void* iterator = nullptr;
  int number = 0;
  std::string text;
  bool flag = false;
  EXPECT_TRUE(pickle.ReadInt(&iterator, &number));
  EXPECT_TRUE(pickle.ReadString(&iterator, &text));
  EXPECT_TRUE(pickle.ReadBool(&iterator, &flag));
  EXPECT_EQ(number, 7);
  EXPECT_EQ(text, "abc");
  EXPECT_TRUE(flag);
  EXPECT_FALSE(pickle.ReadInt(&iterator, &number));  // at the exact end
}

TEST(Pickle, ItemsAreAlignedAndTheBufferGrowsByDoubling) {
  Pickle bytes;
  ASSERT_TRUE(bytes.WriteBytes("12345", 5));
  EXPECT_EQ(bytes.payload_size(), 5u);
  // These three bytes lie past payload_size() but inside the buffer. They must be zero, since the
  // next write makes them part of the payload.
  EXPECT_EQ(std::string(bytes.payload() + 5, 3), std::string(3, '\0'));
  ASSERT_TRUE(bytes.WriteInt(1));
  EXPECT_EQ(bytes.payload_size(), 12u);

  Pickle growing;
  ASSERT_TRUE(growing.WriteBytes(std::string(60, 'x').data(), 60));
  // Capacity includes the header: 4 + 60 = 64 fits exactly, and the next integer needs 68, which
  // forces the first growth.
  EXPECT_EQ(growing.capacity(), 64u);
  ASSERT_TRUE(growing.WriteInt(1));
  EXPECT_EQ(growing.capacity(), 128u);
  ASSERT_TRUE(growing.WriteBytes(std::string(1000, 'y').data(), 1000));
  // The need is 4 + 64 + 1000 = 1068, more than the doubled 256, and the next multiple of 64 is
  // 1088.
  EXPECT_EQ(growing.capacity(), 1088u);  // straight to the need, rounded to 64

  Pickle wide;
  ASSERT_TRUE(wide.WriteWString(L"ab"));
  // The length prefix of a wide string counts characters, not bytes: 2, followed by 4 bytes of
  // text.
  EXPECT_EQ(std::string(wide.payload(), 8), std::string("\x02\0\0\0a\0b\0", 8));
  Pickle sizes;
  ASSERT_TRUE(sizes.WriteInt64(-2) && sizes.WriteUInt64(3) && sizes.WriteSize(4) && sizes.WriteLong(-5) &&
              sizes.WriteUInt32(6));
  // 8 + 8 + 8 + 4 + 4: a size takes 8 bytes, as the 64-bit integers do, while a long takes 4.
  EXPECT_EQ(sizes.payload_size(), 32u);
  void* iterator = nullptr;
  size_t first = 0;
  EXPECT_TRUE(sizes.ReadSize(&iterator, &first));
  // Items carry no type tag, so the -2 written as a 64-bit integer is read back as a size. Reader
  // and writer must agree on the order and types.
  EXPECT_EQ(first, static_cast<size_t>(-2));
}

TEST(Pickle, NegativeLengthsAndBlocks) {
  Pickle pickle;
  EXPECT_FALSE(pickle.WriteData("x", -1));
  EXPECT_EQ(pickle.BeginWriteData(-1), nullptr);
  EXPECT_EQ(pickle.payload_size(), 0u);
  char* block = pickle.BeginWriteData(10);
  ASSERT_NE(block, nullptr);
  memcpy(block, "0123456789", 10);
  EXPECT_EQ(pickle.payload_size(), 14u);
  // Trimming also rewrites the length stored in front of the block: the payload becomes 4 + 4 = 8.
  pickle.TrimWriteData(4);
  EXPECT_EQ(pickle.payload_size(), 8u);
  int length = 0;
  memcpy(&length, pickle.payload(), 4);
  EXPECT_EQ(length, 4);
  // Trimming can only shorten; a length above the current 4 changes nothing.
  pickle.TrimWriteData(20);
  EXPECT_EQ(pickle.payload_size(), 8u);
  void* iterator = nullptr;
  const char* data = nullptr;
  int size = 0;
  ASSERT_TRUE(pickle.ReadData(&iterator, &data, &size));
  EXPECT_EQ(std::string(data, static_cast<size_t>(size)), "0123");
}

TEST(Pickle, ReadOnlyPicklesFindTheirHeaderOrAreInvalid) {
  struct Case {
    std::string bytes;
    bool valid;
  };
  // The header size is the buffer length minus the payload length in the first field. With 12
  // bytes, a field of 8 leaves a header of 4, which is valid, while 10 leaves only 2. Three bytes
  // cannot hold the field at all, and a zero field in 4 bytes is a valid empty pickle.
  const Case cases[] = {
      {std::string("\x08\0\0\0abcdefgh", 12), true},
      {std::string("\x0A\0\0\0abcdefgh", 12), false},  // header of 2 bytes
      {std::string("\x01\0", 3), false},
      {std::string("\x00\0\0\0", 4), true},
      {std::string("\xFF\xFF\xFF\xFF", 4), false},
      {std::string("\x10\0\0\0abcdefgh", 12), false},  // more payload than bytes
  };
  for (const Case& c : cases) {
    Pickle pickle(c.bytes.data(), static_cast<int>(c.bytes.size()));
    EXPECT_EQ(pickle.data() != nullptr, c.valid) << c.bytes.size();
    void* iterator = nullptr;
    int value = 0;
    if (!c.valid) {
      EXPECT_FALSE(pickle.ReadInt(&iterator, &value));
    }
    EXPECT_FALSE(pickle.IteratorHasRoomFor(nullptr, 0));
  }
  const std::string bytes("\x08\0\0\0\x05\0\0\0\x07\0\0\0", 12);
  Pickle pickle(bytes.data(), 12);
  void* iterator = nullptr;
  int value = 0;
  EXPECT_TRUE(pickle.ReadInt(&iterator, &value));
  EXPECT_EQ(value, 5);
  EXPECT_TRUE(pickle.ReadInt(&iterator, &value));
  EXPECT_FALSE(pickle.ReadInt(&iterator, &value));
}

TEST(Pickle, WritesIntoABorrowedBufferAreRefusedAndLogged) {
  std::string bytes("\x04\0\0\0\x05\0\0\0", 8);
  const std::string before = bytes;
  Pickle pickle(bytes.data(), 8);
  EXPECT_FALSE(pickle.WriteInt(9));
  EXPECT_FALSE(pickle.WriteString("x"));
  EXPECT_EQ(pickle.BeginWriteData(4), nullptr);
  pickle.TrimWriteData(0);
  EXPECT_EQ(bytes, before);

  // A derived pickle that asks to grow a borrowed buffer meets the check.
  struct Growing : Pickle {
    Growing(const char* data, int length) : Pickle(data, length) {}
    bool Grow() { return Resize(1024); }
  } growing(bytes.data(), 8);
  g_lines.clear();
  logging::SetLogMessageHandler(&CaptureLine);
  EXPECT_FALSE(growing.Grow());
  logging::SetLogMessageHandler(nullptr);
  ASSERT_EQ(g_lines.size(), 1u);
  // Both values in the message are the largest size_t, the capacity that marks a borrowed buffer.
  const std::string max = std::to_string(static_cast<size_t>(-1));
  EXPECT_EQ(g_lines[0], "Check failed: capacity_ != kCapacityReadOnly (" + max + " vs. " + max + ")\n");
  EXPECT_EQ(bytes, before);

  // A copy or an assignment is writable.
  Pickle copy(pickle);
  EXPECT_TRUE(copy.WriteInt(9));
  Pickle assigned;
  assigned = pickle;
  EXPECT_TRUE(assigned.WriteInt(9));
  EXPECT_EQ(assigned.payload_size(), 8u);
  Pickle target(bytes.data(), 8);
  // Assigning over a borrowing pickle must give it storage of its own; the last check shows that
  // the borrowed bytes were not written through.
  target = copy;
  EXPECT_TRUE(target.WriteInt(10));
  EXPECT_EQ(bytes, before);
}

TEST(Pickle, HostileLengthsAreRefused) {
  Pickle pickle;
  pickle.WriteInt(-1);
  // As a count of 2-byte characters this is 2^30 * 2 = 2^31 bytes, one more than a signed 32-bit
  // int holds, so the room check must not multiply in int.
  pickle.WriteInt(1073741824);
  pickle.WriteInt(0x7FFFFFFF);
  void* iterator = nullptr;
  std::string text;
  EXPECT_FALSE(pickle.ReadString(&iterator, &text));
  EXPECT_EQ(iterator, pickle.payload() + 4);  // past the length only
  std::wstring wide;
  EXPECT_FALSE(pickle.ReadWString(&iterator, &wide));
  const char* data = nullptr;
  int length = 0;
  EXPECT_FALSE(pickle.ReadData(&iterator, &data, &length));
  EXPECT_EQ(data, nullptr);
  EXPECT_FALSE(pickle.ReadBytes(&iterator, &data, -1));
  EXPECT_FALSE(pickle.IteratorHasRoomFor(pickle.payload(), -1));
  EXPECT_FALSE(pickle.IteratorHasRoomFor(static_cast<const char*>(pickle.data()) - 1, 0));
  EXPECT_FALSE(pickle.IteratorHasRoomFor(pickle.end_of_payload() + 1, 0));
}

TEST(Pickle, FindNextWalksPicklesBackToBack) {
  Pickle first, second;
  first.WriteInt(1);
  second.WriteString("abc");
  const std::string run = Bytes(first) + Bytes(second);
  const char* start = run.data();
  const char* end = start + run.size();
  // The first pickle takes 4 + 4 = 8 bytes and the second 4 + 7 = 11, with no padding between
  // them. Cutting one byte off the end leaves 10 for the second, so no next position is returned.
  EXPECT_EQ(Pickle::FindNext(4, start, end), start + first.size());
  EXPECT_EQ(Pickle::FindNext(4, start + first.size(), end), end);
  EXPECT_EQ(Pickle::FindNext(4, start + first.size(), end - 1), nullptr);
  // With 32-bit pointers, adding 4 + 0xFFFFFFF0 to the start would wrap to 12 bytes before it,
  // which a plain comparison with the end would accept.
  const std::string huge("\xF0\xFF\xFF\xFF", 4);
  EXPECT_EQ(Pickle::FindNext(4, huge.data(), huge.data() + 4), nullptr);
}

TEST(Pickle, HundredThousandHostileBuffersNeverCrash) {
  // A fixed seed gives the same buffers on every run, so a failing round can be repeated.
  std::mt19937 random(20261214);
  Pickle model;
  model.WriteInt(3);
  model.WriteString("meeting");
  model.WriteWString(L"room");
  model.WriteData("\x01\x02\x03", 3);
  model.WriteSize(77);
  model.WriteBool(false);
  const std::string valid = Bytes(model);
  for (int round = 0; round < 100000; ++round) {
    std::string bytes;
    // Odd rounds damage a valid pickle and then cut it to a random length, possibly zero. The cut
    // comes last because picking a byte to change divides by the size.
    if (round % 2) {
      bytes = valid;
      for (int flips = 1 + random() % 4; flips > 0; --flips)
        bytes[random() % bytes.size()] = static_cast<char>(random());
      bytes.resize(random() % (bytes.size() + 1));
    } else {
      bytes.resize(random() % 64);
      for (char& byte : bytes) byte = static_cast<char>(random());
      // Purely random headers would seldom pass the constructor's check, so about half of these
      // buffers get a matching length and let the reads reach the random payload.
      if (bytes.size() >= 4 && random() % 2) {
        const uint32_t payload = static_cast<uint32_t>(bytes.size() - 4);
        memcpy(&bytes[0], &payload, 4);
      }
    }
    Pickle pickle(bytes.data(), static_cast<int>(bytes.size()));
    void* iterator = nullptr;
    // The iterator is kept after a failed read, so later reads of other types start from wherever
    // it stopped. Results are ignored: the test is only that nothing crashes.
    for (int step = 0; step < 8; ++step) {
      int number;
      std::string text;
      std::wstring wide;
      const char* data;
      int length;
      size_t size;
      bool flag;
      switch (random() % 7) {
        case 0:
          pickle.ReadInt(&iterator, &number);
          break;
        case 1:
          pickle.ReadString(&iterator, &text);
          break;
        case 2:
          pickle.ReadWString(&iterator, &wide);
          break;
        case 3:
          pickle.ReadData(&iterator, &data, &length);
          break;
        case 4:
          pickle.ReadSize(&iterator, &size);
          break;
        case 5:
          pickle.ReadBool(&iterator, &flag);
          break;
        default:
          // Lengths run from -4 to 11, so negative and zero requests are covered too.
          pickle.ReadBytes(&iterator, &data, static_cast<int>(random() % 16) - 4);
          break;
      }
    }
    Pickle::FindNext(4, bytes.data(), bytes.data() + bytes.size());
  }
}

}  // namespace
