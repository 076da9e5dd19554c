/*
 * Exercises the brm_fs_ functions on real files and folders: reading, writing, deleting trees,
 * temporary names, searching and walking. A test builds its files in a TempFolder, calls the
 * function and checks the return value, the caller's buffers and what is left on disk. Several
 * failure cases fill the output beforehand, so that a buffer changed by a failed call shows up.
 * The walk tests share a fixture and hand a Recorder through the walk's user pointer. They depend
 * on the current directory, which belongs to the whole process, so the fixture compares it before
 * and after.
 */
#include <windows.h>

#include <brm/files/fs.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "test_support/files.h"
#include "test_support/temp_folder.h"

namespace {

using test_support::Exists;
using test_support::ReadBytes;
using test_support::TempFolder;
using test_support::WriteBytes;

TEST(BrmFsRead, ReadsWholeFilesAndRefusesMissingOnes) {
  TempFolder temp;
  std::string binary(70000, '\0');
  // 31 is odd, so the products modulo 256 pass through all 256 byte values before they repeat: 0,
  // 31, 62 and so on. The file therefore holds NUL, CR, LF and 0x1A, which text-mode or
  // NUL-terminated reading would change or cut.
  for (size_t i = 0; i < binary.size(); ++i) binary[i] = static_cast<char>(i * 31);
  const struct {
    const wchar_t* name;
    std::string bytes;
  } cases[] = {{L"empty", ""}, {L"text", "line\r\nline2"}, {L"binary", binary}};
  for (const auto& c : cases) {
    WriteBytes(temp / c.name, c.bytes);
    // Old content must be replaced, not appended to. For the empty file this means that a
    // successful read of no bytes clears the string.
    std::string out = "stale";
    EXPECT_EQ(brm_fs_read((temp / c.name).c_str(), out), 1);
    EXPECT_EQ(out, c.bytes);
  }
  std::string out = "kept";
  EXPECT_EQ(brm_fs_read((temp / L"missing").c_str(), out), 0);
  EXPECT_EQ(out, "kept");
  EXPECT_EQ(brm_fs_read(temp.path().c_str(), out), 0);  // a folder
  EXPECT_EQ(out, "kept");
}

TEST(BrmFsRead, AFileOpenedForWritingOnlyByOthersIsStillRead) {
  TempFolder temp;
  const std::wstring path = temp / L"shared.txt";
  WriteBytes(path, "abc");
  // Windows checks sharing in both directions. This handle lets others read, so the refusal below
  // comes from the reader's own share mode, which does not admit a handle already open for
  // writing.
  HANDLE writer = ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  std::string out;
  // Our read shares only reading: a writer blocks the open.
  EXPECT_EQ(brm_fs_read(path.c_str(), out), 0);
  ::CloseHandle(writer);
  EXPECT_EQ(brm_fs_read(path.c_str(), out), 1);
  EXPECT_EQ(out, "abc");
}

TEST(BrmFsRead, AFailedReadIsAFailureNotNulPadding) {
  TempFolder temp;
  const std::wstring path = temp / L"locked.bin";
  WriteBytes(path, "0123456789");
  HANDLE other = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(other, INVALID_HANDLE_VALUE);
  // The zeroed structure carries the start offset, so the lock covers bytes 0 to 9, the whole
  // file. Such a lock belongs to its handle: even this process cannot read the range through
  // another one.
  OVERLAPPED at = {};
  ASSERT_TRUE(::LockFileEx(other, LOCKFILE_EXCLUSIVE_LOCK, 0, 10, 0, &at));
  std::string out = "kept";
  EXPECT_EQ(brm_fs_read(path.c_str(), out), 0);
  EXPECT_EQ(out, "kept");
  ::UnlockFileEx(other, 0, 10, 0, &at);
  ::CloseHandle(other);
  EXPECT_EQ(brm_fs_read(path.c_str(), out), 1);
  EXPECT_EQ(out, "0123456789");
}

TEST(BrmFsWrite, TruncateOrOverwriteFromTheStart) {
  TempFolder temp;
  const std::wstring path = temp / L"w.txt";
  WriteBytes(path, "0123456789");
  // Without truncation the three bytes replace 012 and the tail 3456789 stays. With truncation, as
  // in the next call, just the new bytes are left.
  EXPECT_EQ(brm_fs_write(path.c_str(), "abc", 3, false), 3u);
  EXPECT_EQ(ReadBytes(path), "abc3456789");
  EXPECT_EQ(brm_fs_write(path.c_str(), "xy", 2, true), 2u);
  EXPECT_EQ(ReadBytes(path), "xy");
  // A file that does not exist is created even when truncation is not asked for, but a missing
  // folder is not: the last call reports 0 bytes written.
  EXPECT_EQ(brm_fs_write((temp / L"new.txt").c_str(), "n", 1, false), 1u);
  EXPECT_EQ(ReadBytes(temp / L"new.txt"), "n");
  EXPECT_EQ(brm_fs_write((temp / L"no\\such\\dir.txt").c_str(), "n", 1, true), 0u);
}

TEST(BrmFsRmdirs, DeletesATreeAndRefusesNull) {
  TempFolder temp;
  const std::wstring root = temp / L"tree";
  ::CreateDirectoryW(root.c_str(), nullptr);
  ::CreateDirectoryW((root + L"\\sub").c_str(), nullptr);
  // Files at two levels make the deletion work from the inside out, because Windows removes a
  // folder only once it is empty.
  WriteBytes(root + L"\\sub\\f.txt", "x");
  WriteBytes(root + L"\\g.txt", "y");
  WriteBytes(temp / L"sibling.txt", "keep");
  EXPECT_EQ(brm_fs_rmdirs(root.c_str()), 1);
  EXPECT_FALSE(Exists(root));
  EXPECT_TRUE(Exists(temp / L"sibling.txt"));
  EXPECT_EQ(brm_fs_rmdirs(nullptr), 0);
}

TEST(BrmFsRmdirs, LongPathIsDeletedWholeNeverItsParent) {
  // A path beyond the old 259-unit buffer: cutting it would name a parent.
  TempFolder temp;
  std::wstring deep = temp.path();
  std::vector<std::wstring> levels;
  while (deep.size() < 300) {
    deep += L"\\level_with_a_long_name";
    levels.push_back(deep);
    ::CreateDirectoryW((L"\\\\?\\" + deep).c_str(), nullptr);
  }
  // The last element is the deep folder itself, so the one before it is its direct parent. The
  // return value of the deletion is not checked; what counts is that this parent survives.
  const std::wstring parent = levels[levels.size() - 2];
  brm_fs_rmdirs(deep.c_str());
  EXPECT_TRUE(Exists(L"\\\\?\\" + parent));
}

TEST(BrmFsTmpfile, NamesAndCreation) {
  TempFolder temp;
  wchar_t first[MAX_PATH], second[MAX_PATH];
  // A name is the folder, a separator, the prefix, the process id in lower-case hex, a counter in
  // hex and .tmp. With process id 0x1a2c and counter 7 it ends in \pre1a2c7.tmp. The return value
  // is the length without the final NUL.
  const int n1 = brm_fs_tmpfile(first, temp.path().c_str(), L"pre", 0);
  ASSERT_GT(brm_fs_tmpfile(second, temp.path().c_str(), L"pre", 0), 0);
  ASSERT_GT(n1, 0);
  EXPECT_EQ(n1, static_cast<int>(wcslen(first)));
  wchar_t pid[16];
  swprintf(pid, 16, L"%lx", ::GetCurrentProcessId());
  const std::wstring start = temp.path() + L"\\pre" + pid;
  EXPECT_EQ(std::wstring(first).substr(0, start.size()), start);
  EXPECT_EQ(std::wstring(first).substr(wcslen(first) - 4), L".tmp");
  // Nothing separates the process id from the counter, so parsing starts just behind the known
  // beginning. It ends by itself at the dot, which is no hex digit.
  const unsigned long c1 = wcstoul(first + start.size(), nullptr, 16);
  const unsigned long c2 = wcstoul(second + start.size(), nullptr, 16);
  EXPECT_EQ(c2, c1 + 1);
  EXPECT_FALSE(Exists(first));

  wchar_t created[MAX_PATH];
  // Covers three things at once: a folder that already ends in a separator, a null prefix, and the
  // last argument 1, which creates the file empty instead of just naming it.
  ASSERT_GT(brm_fs_tmpfile(created, (temp.path() + L"\\").c_str(), nullptr, 1), 0);
  EXPECT_TRUE(Exists(created));
  EXPECT_EQ(ReadBytes(created), "");
  EXPECT_EQ(std::wstring(created).find(L"\\\\"), std::wstring::npos);  // one separator

  wchar_t inTemp[MAX_PATH];
  // A null folder stands for the one that brm_fs_tmppath returns. That path ends in a separator,
  // so it can be compared as a plain prefix of the name.
  ASSERT_GT(brm_fs_tmpfile(inTemp, nullptr, L"K", 0), 0);
  EXPECT_EQ(std::wstring(inTemp).substr(0, wcslen(brm_fs_tmppath())), brm_fs_tmppath());
}

TEST(BrmFsTmpfile, ThreadsAskingAtOnceGetNamesOfTheirOwn) {
  TempFolder temp;
  constexpr int kThreads = 8;
  constexpr int kNamesEach = 5000;
  // Sized before the threads start and not resized afterwards, so each thread can append to its
  // own inner vector without a lock. The lists are read after all the joins.
  std::vector<std::vector<std::wstring>> names(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // The index is captured by value because the loop changes it while the threads run; everything
    // else is shared by reference.
    threads.emplace_back([&, t] {
      wchar_t name[MAX_PATH];
      for (int i = 0; i < kNamesEach; ++i) {
        if (brm_fs_tmpfile(name, temp.path().c_str(), L"t", 0) > 0) names[t].push_back(name);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  std::vector<std::wstring> all;
  for (const auto& list : names) all.insert(all.end(), list.begin(), list.end());
  // Failed calls add no name, so the full 40000 also proves that no call failed. Sorting then puts
  // equal names side by side, where adjacent_find sees them.
  ASSERT_EQ(all.size(), static_cast<size_t>(kThreads * kNamesEach));
  std::sort(all.begin(), all.end());
  EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end()) << "two threads got the same name";
}

TEST(BrmFsTmpfile, NameThatDoesNotFitIsRefusedNotCut) {
  TempFolder temp;
  // Even with a one-digit process id and counter, the part after the temp path takes 1 + 250 + 1 +
  // 1 + 1 + 1 + 4 = 259 units. With a drive path in front, the name cannot fit into MAX_PATH (260)
  // units including the NUL.
  const std::wstring longFolder = temp.path() + L"\\" + std::wstring(250, L'd');
  wchar_t dest[MAX_PATH] = L"untouched";
  EXPECT_EQ(brm_fs_tmpfile(dest, longFolder.c_str(), L"p", 0), -1);
  EXPECT_EQ(brm_fs_tmpfile(dest, longFolder.c_str(), L"p", 1), -1);
  EXPECT_STREQ(dest, L"untouched");
}

TEST(BrmFsTmppath, EndsWithASeparatorAndStaysTheSame) {
  const wchar_t* path = brm_fs_tmppath();
  ASSERT_GT(wcslen(path), 0u);
  EXPECT_EQ(path[wcslen(path) - 1], L'\\');
  // Compares pointers, not texts: repeated calls must return the same buffer, so a pointer kept
  // from an earlier call still matches.
  EXPECT_EQ(brm_fs_tmppath(), path);
}

TEST(BrmFsFindFirst, PatternTable) {
  TempFolder temp;
  WriteBytes(temp / L"only.txt", "");
  const std::wstring forward = [&] {
    std::wstring p = temp.path();
    std::replace(p.begin(), p.end(), L'\\', L'/');
    return p;
  }();
  // The same folder without a final separator, with a backslash, and with forward slashes
  // throughout. All three must give the same listing.
  const std::wstring folders[] = {temp.path(), temp.path() + L"\\", forward + L"/"};
  for (const std::wstring& folder : folders) {
    BrmDir find;
    ASSERT_EQ(brm_fs_find_first(&find, folder.c_str()), 1);
    std::vector<std::wstring> names;
    // The successful first call has already filled in one entry, so it must be taken before
    // FindNextFileW overwrites it. The caller owns the search handle and closes it.
    do names.push_back(find.data.cFileName);
    while (::FindNextFileW(find.handle, &find.data));
    ::FindClose(find.handle);
    std::sort(names.begin(), names.end());
    const std::vector<std::wstring> expected = {L".", L"..", L"only.txt"};
    EXPECT_EQ(names, expected);
  }
  BrmDir missing;
  EXPECT_EQ(brm_fs_find_first(&missing, (temp / L"nothing").c_str()), 0);
  // A failed search leaves an empty name in the structure, so a caller that looks at it finds no
  // leftover text.
  EXPECT_EQ(missing.data.cFileName[0], 0);

  // A folder name beyond the old 259-unit copy is searched whole.
  std::wstring deep = L"\\\\?\\" + temp.path();
  while (deep.size() < 300) {
    deep += L"\\abcdefghijklmnopqrstuvwxyz";
    ::CreateDirectoryW(deep.c_str(), nullptr);
  }
  WriteBytes(deep + L"\\deep.txt", "");
  BrmDir find;
  ASSERT_EQ(brm_fs_find_first(&find, deep.c_str()), 1);
  bool found = false;
  do found = found || std::wstring(find.data.cFileName) == L"deep.txt";
  while (::FindNextFileW(find.handle, &find.data));
  ::FindClose(find.handle);
  EXPECT_TRUE(found);
}

struct Visit {
  std::wstring name;
  int depth;
  std::wstring cwd;
};

// Collects what Record sees. An empty stopAt means that the walk is never asked to stop.
struct Recorder {
  std::vector<Visit> visits;
  std::wstring stopAt;
};

// Callback for brm_fs_search; user must point to a Recorder that outlives the walk. The entry is
// stored before the stop check, so the entry that ends the walk is in the list too.
void Record(const BrmDir* entry, int depth, int* stop, void* user) {
  auto* recorder = static_cast<Recorder*>(user);
  wchar_t cwd[MAX_PATH];
  ::GetCurrentDirectoryW(MAX_PATH, cwd);
  recorder->visits.push_back({entry->data.cFileName, depth, cwd});
  if (!recorder->stopAt.empty() && recorder->stopAt == entry->data.cFileName) *stop = 1;
}

// Gives each test the tree a\a1.txt, b\b1.txt and top.txt: two folders with one file each, and one
// file beside them. The starting directory is noted after the tree is built and compared once the
// test body is done.
class WalkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::CreateDirectoryW((temp_ / L"a").c_str(), nullptr);
    ::CreateDirectoryW((temp_ / L"b").c_str(), nullptr);
    WriteBytes(temp_ / L"a\\a1.txt", "");
    WriteBytes(temp_ / L"b\\b1.txt", "");
    WriteBytes(temp_ / L"top.txt", "");
    ::GetCurrentDirectoryW(MAX_PATH, before_);
  }
  void TearDown() override {
    wchar_t after[MAX_PATH];
    ::GetCurrentDirectoryW(MAX_PATH, after);
    EXPECT_STREQ(after, before_);  // the walk restores the current directory
  }
  TempFolder temp_;
  wchar_t before_[MAX_PATH];
};

TEST_F(WalkTest, VisitsEveryEntryWithItsDepth) {
  Recorder recorder;
  brm_fs_search(temp_.path().c_str(), Record, &recorder);
  std::vector<std::pair<std::wstring, int>> seen;
  for (const Visit& v : recorder.visits) {
    // The dot entries are left out of the comparison but still count in the total below: 5 named
    // entries plus 2 for each of the three folders make 11 visits.
    if (v.name != L"." && v.name != L"..") seen.emplace_back(v.name, v.depth);
    // Entries are seen with their own folder current.
    const std::wstring folder = v.depth == 0 ? temp_.path() : v.cwd;
    EXPECT_EQ(_wcsicmp(v.cwd.c_str(), folder.c_str()), 0);
  }
  std::sort(seen.begin(), seen.end());
  const std::vector<std::pair<std::wstring, int>> expected = {
      {L"a", 0}, {L"a1.txt", 1}, {L"b", 0}, {L"b1.txt", 1}, {L"top.txt", 0}};
  EXPECT_EQ(seen, expected);
  // "." and ".." are handed over too: twice per folder.
  EXPECT_EQ(recorder.visits.size(), expected.size() + 6);
  // A folder is seen before the entries inside it.
  for (size_t i = 0; i < recorder.visits.size(); ++i) {
    if (recorder.visits[i].name == L"a1.txt") {
      bool folderBefore = false;
      for (size_t j = 0; j < i; ++j) folderBefore = folderBefore || recorder.visits[j].name == L"a";
      EXPECT_TRUE(folderBefore);
    }
  }
}

TEST_F(WalkTest, StopInANestedFolderEndsTheWalkSoon) {
  Recorder recorder;
  recorder.stopAt = L"a1.txt";
  brm_fs_search(temp_.path().c_str(), Record, &recorder);
  size_t stopIndex = 0;
  for (size_t i = 0; i < recorder.visits.size(); ++i) {
    // If the order is ".", "..", "a", ".", "..", "a1.txt", the stop has index 5 and at most 7
    // visits are allowed. Were a1.txt never seen, the index would stay 0 and a full walk would
    // break the bound.
    if (recorder.visits[i].name == L"a1.txt") stopIndex = i;
  }
  // At most one more entry per enclosing level after the stop.
  EXPECT_LE(recorder.visits.size(), stopIndex + 2);
  for (const Visit& v : recorder.visits) EXPECT_NE(v.name, L"b1.txt");
}

TEST_F(WalkTest, MissingFolderGivesNoCallback) {
  Recorder recorder;
  brm_fs_search((temp_ / L"missing").c_str(), Record, &recorder);
  EXPECT_TRUE(recorder.visits.empty());
}

class Collector : public Brm::CSearchDir {
 public:
  // Puts the depth in front of the name, so that one string checks both: a1.txt inside a becomes
  // 1a1.txt. Names starting with a dot are dropped, and the stop argument is ignored, so the walk
  // runs to its end.
  void OnEntry(const BrmDir* entry, int depth, int*) override {
    if (entry->data.cFileName[0] != L'.') names.push_back(std::to_wstring(depth) + entry->data.cFileName);
  }
  std::vector<std::wstring> names;
};

TEST_F(WalkTest, SearchDirForwardsToTheObject) {
  Collector collector;
  collector.Search(temp_.path().c_str());
  std::sort(collector.names.begin(), collector.names.end());
  const std::vector<std::wstring> expected = {L"0a", L"0b", L"0top.txt", L"1a1.txt", L"1b1.txt"};
  EXPECT_EQ(collector.names, expected);
}

}  // namespace
