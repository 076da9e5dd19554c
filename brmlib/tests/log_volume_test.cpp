// The rotating log where its folder will not take its lines: numbered files
// that cannot be opened (folders planted under their names, a read-only
// volume) and a volume without room. The volumes are small file systems of
// their own, mounted by make_log_volumes.sh before this program runs
// (BRM_LOG_VOLUMES); the program runs in a Wine prefix of its own, so the
// fallback file in its temporary folder is nobody else's.
#include <windows.h>

#include <brm/logging/logging.h>

#include <gtest/gtest.h>
#include <test_support/files.h>
#include <test_support/temp_folder.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "log_children.h"

namespace {

const int kMax = 0x40000;
const int kCount = 3;
const char kDeleteFailed[] = "DeleteFilePath failed for file:";

std::vector<std::string> g_debugger;
void CaptureDebugger(const char* text) {
  g_debugger.push_back(text);
}

std::wstring Wide(const std::string& text) {
  return std::wstring(text.begin(), text.end());
}

// The volumes' folder as Wine shows it.
std::wstring VolumesFolder() {
  std::string folder = "Z:" + log_children::Env("BRM_LOG_VOLUMES");
  for (char& c : folder) {
    if (c == '/') c = '\\';
  }
  return Wide(folder);
}

// The test's line `number`, of about a kilobyte.
std::string LineText(int number) {
  return log_children::LineText("main", number) + " " + std::string(900, '-');
}

// What one or more log files hold: the numbers of the test's whole lines,
// the notes the log wrote about itself, and every other line (cut, or run
// together), with whether the last byte ends a line.
struct Held {
  std::set<int> numbers;
  std::vector<std::string> notes;
  std::vector<std::string> damaged;
  bool endsWithLineFeed = true;
};

Held Read(const std::vector<std::wstring>& files) {
  Held held;
  for (const std::wstring& file : files) {
    const std::string bytes = test_support::ReadBytes(file);
    if (!bytes.empty() && bytes.back() != '\n') held.endsWithLineFeed = false;
    std::istringstream in(bytes);
    for (std::string line; std::getline(in, line);) {
      const std::string prefix = "[INFO:t.cc(1)] main ";
      if (line.rfind("[WARNING:log_file.cpp(", 0) == 0) {
        held.notes.push_back(line);
      } else if (line.rfind(prefix, 0) == 0) {
        const int number = std::atoi(line.c_str() + prefix.size());
        if (line == prefix + LineText(number).substr(5))
          held.numbers.insert(number);
        else
          held.damaged.push_back(line);
      } else {
        held.damaged.push_back(line);
      }
    }
  }
  return held;
}

// Each test logs to a family in a folder of its own, with the prefix off and
// the debugger output captured, and starts with no fallback file.
class LogVolumeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_debugger.clear();
    previous_ = logging::SetDebugOutputForTesting(&CaptureDebugger);
    logging::SetLogItems(false, false, false, false);
    wchar_t temp[MAX_PATH + 1] = {};
    ASSERT_GT(::GetTempPathW(MAX_PATH + 1, temp), 0u);
    fallback_ = std::wstring(temp) + L"debug.log";
    ::DeleteFileW(fallback_.c_str());
    ASSERT_FALSE(log_children::Env("BRM_LOG_VOLUMES").empty()) << "the volumes are mounted by a fixture";
  }
  void TearDown() override {
    CloseLog();
    logging::SetLogItems(true, true, true, false);
    logging::SetDebugOutputForTesting(previous_);
  }
  // Closes the open file (the log's or the fallback), so that it can be
  // deleted and its room is free.
  static void CloseLog() { logging::BaseInitLoggingImpl_built_with_NDEBUG(L"unused.log", 0, 0, 1, 0); }
  static bool Init(const std::wstring& folder) {
    return logging::BaseInitLoggingImpl_built_with_NDEBUG(folder.c_str(), L"app", kCount, kMax, 1, 0, 0);
  }
  // Lines `first` to `last` - 1; the bytes written.
  static size_t LogLines(int first, int last) {
    size_t bytes = 0;
    for (int number = first; number < last; ++number) {
      const std::string text = LineText(number);
      logging::LogMessage("t.cc", 1).stream() << text;
      bytes += text.size() + 16;
    }
    return bytes;
  }
  static std::vector<std::wstring> Files(const std::wstring& folder) {
    std::vector<std::wstring> files;
    for (int index = 0; index < kCount; ++index)
      files.push_back(folder + L"\\app_" + std::to_wstring(index) + L".log");
    return files;
  }
  size_t Moves() const {
    size_t moves = 0;
    for (const std::string& text : g_debugger) moves += text == kDeleteFailed;
    return moves;
  }

  std::wstring fallback_;
  logging::DebugOutputFunction previous_ = nullptr;
};

// Numbered files that cannot be opened send the lines to the fallback, which
// keeps the bound: after eight times what the three files hold, the
// fallback holds less than one file's maximum, the newest lines whole, and
// the note saying why at its top. The log moves on once a file's worth of
// lines, not at every line.
TEST_F(LogVolumeTest, NumberedFilesThatCannotBeOpenedKeepTheBoundInTheFallback) {
  test_support::TempFolder planted;
  for (const std::wstring& file : Files(planted.path()))
    ASSERT_TRUE(::CreateDirectoryW(file.c_str(), nullptr));
  const struct {
    const char* name;
    std::wstring folder;
  } cases[] = {{"folders planted under the files' names", planted.path()},
               {"a read-only volume", VolumesFolder() + L"\\readonly\\logs"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CloseLog();
    ::DeleteFileW(fallback_.c_str());
    g_debugger.clear();
    ASSERT_TRUE(Init(c.folder));
    const int lines = 7000;
    const size_t bytes = LogLines(0, lines);
    ASSERT_GT(bytes, static_cast<size_t>(8 * kCount * kMax));

    EXPECT_LE(Moves(), bytes / (kMax / 2)) << "moves for " << bytes << " bytes";
    const std::string fallback = test_support::ReadBytes(fallback_);
    EXPECT_LE(fallback.size(), static_cast<size_t>(kMax));
    const Held held = Read({fallback_});
    EXPECT_TRUE(held.damaged.empty()) << held.damaged.size() << " damaged, first: " << held.damaged[0];
    EXPECT_EQ(held.numbers.count(lines - 1), 1u);
    ASSERT_EQ(held.notes.size(), 1u);
    EXPECT_EQ(fallback.rfind(held.notes[0], 0), 0u);
    EXPECT_NE(held.notes[0].find("app_"), std::string::npos) << held.notes[0];
    EXPECT_NE(held.notes[0].find("cannot be opened"), std::string::npos) << held.notes[0];
    for (const std::wstring& file : Files(c.folder)) EXPECT_EQ(test_support::ReadBytes(file), "");
  }
}

// Fills a volume: what is left of it takes not one more byte in a new file.
bool Fill(const std::wstring& path) {
  HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const std::string chunk(4096, 'f');
  DWORD written = chunk.size();
  while (written == chunk.size() &&
         ::WriteFile(file, chunk.data(), static_cast<DWORD>(chunk.size()), &written, nullptr)) {
  }
  for (written = 1; written == 1 && ::WriteFile(file, "f", 1, &written, nullptr);) {
  }
  ::CloseHandle(file);
  return true;
}

class FullVolumeTest : public LogVolumeTest {
 protected:
  void SetUp() override {
    LogVolumeTest::SetUp();
    folder_ = VolumesFolder() + L"\\small\\logs";
    ASSERT_TRUE(::CreateDirectoryW(folder_.c_str(), nullptr));
  }
  void TearDown() override {
    LogVolumeTest::TearDown();
    test_support::RemoveTree(folder_);
    ::DeleteFileW(Filler().c_str());
  }
  std::wstring Filler() const { return VolumesFolder() + L"\\small\\filler"; }

  std::wstring folder_;
};

// Three files of 256 KiB on a volume of 600 KiB: where a line finds no room
// the log moves on to its oldest file, whose room that frees, and goes on
// there. No line is cut, no file passes its maximum, and the newest lines
// are all kept.
TEST_F(FullVolumeTest, ALineWithoutRoomMovesTheLogOnToItsOldestFileAndNoLineIsCut) {
  ASSERT_TRUE(Init(folder_));
  const int lines = 2100;  // about 2 MB
  LogLines(0, lines);
  const std::vector<std::wstring> files = Files(folder_);
  for (const std::wstring& file : files)
    EXPECT_LE(test_support::ReadBytes(file).size(), static_cast<size_t>(kMax));
  const Held held = Read(files);
  EXPECT_TRUE(held.endsWithLineFeed);
  EXPECT_TRUE(held.damaged.empty()) << held.damaged.size() << " damaged, first: " << held.damaged[0];
  int newestKept = 0;
  for (int number = lines - 1; number >= 0 && held.numbers.count(number); --number) ++newestKept;
  // The volume holds two files at their maximum and a third of one: at the
  // least the last file filled to its maximum and the lines after it are
  // kept.
  EXPECT_GE(newestKept, 300);
  EXPECT_FALSE(test_support::Exists(fallback_));
}

// A volume full before the first line: the lines go to the fallback, where a
// note says why, and come back to the folder at the first move after room
// was made.
TEST_F(FullVolumeTest, AVolumeFullBeforeTheFirstLineSendsTheLinesToTheFallbackUntilThereIsRoom) {
  ASSERT_TRUE(Fill(Filler()));
  ASSERT_TRUE(Init(folder_));
  LogLines(0, 50);
  Held held = Read({fallback_});
  EXPECT_TRUE(held.damaged.empty());
  EXPECT_EQ(held.numbers.size(), 50u);
  ASSERT_EQ(held.notes.size(), 1u);
  EXPECT_NE(held.notes[0].find("has no room for a line"), std::string::npos) << held.notes[0];
  for (const std::wstring& file : Files(folder_)) EXPECT_EQ(test_support::ReadBytes(file), "");

  ASSERT_TRUE(::DeleteFileW(Filler().c_str()));
  const int lines = 400;  // past one file's maximum
  LogLines(50, lines);
  EXPECT_LE(test_support::ReadBytes(fallback_).size(), static_cast<size_t>(kMax));
  held = Read(Files(folder_));
  EXPECT_TRUE(held.damaged.empty());
  EXPECT_EQ(held.numbers.count(lines - 1), 1u);
}

}  // namespace
