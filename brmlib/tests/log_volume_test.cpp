// The log where its folder will not take its lines: numbered files that
// cannot be opened (folders planted under their names, a read-only volume), a
// volume without room, and the fallback in a temporary folder where other
// programs left files and links. The volumes are small file systems of their
// own, mounted by log_volumes.sh before this program runs (BRM_LOG_VOLUMES),
// which also leaves beside them the temporary folders that the fallback
// tests give their child processes; the program runs in a Wine prefix of its
// own, so the fallbacks in its own temporary folder are nobody else's.
#include <windows.h>

#include <brm/logging/logging.h>

#include <gtest/gtest.h>
#include <test_support/files.h>
#include <test_support/temp_folder.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "log_children.h"

namespace {

const int kMax = 0x40000;
const int kCount = 3;
const char kDeleteFailed[] = "DeleteFilePath failed for file:";
const char kLinePrefix[] = "[INFO:t.cc(1)] ";

using log_children::Env;

std::vector<std::string> g_debugger;
void CaptureDebugger(const char* text) {
  g_debugger.push_back(text);
}

std::wstring Wide(const std::string& text) {
  return std::wstring(text.begin(), text.end());
}

// The volumes' folder as Wine shows it.
std::wstring VolumesFolder() {
  std::string folder = "Z:" + Env("BRM_LOG_VOLUMES");
  for (char& c : folder) {
    if (c == '/') c = '\\';
  }
  return Wide(folder);
}

// Line `number` of the process tagged `tag`, of about a kilobyte.
std::string LineText(const std::string& tag, int number) {
  return log_children::LineText(tag, number) + " " + std::string(900, '-');
}

int64_t SizeOf(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return 0;
  return (static_cast<int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// What one or more log files hold: the numbers of the whole lines of each
// tag, the notes the log wrote about itself, and every other line (cut, or
// run together), with whether the last byte ends a line.
struct Held {
  std::map<std::string, std::set<int>> numbers;
  std::vector<std::string> notes;
  std::vector<std::string> damaged;
  bool endsWithLineFeed = true;
  bool Has(int number, const std::string& tag = "main") const {
    const auto found = numbers.find(tag);
    return found != numbers.end() && found->second.count(number) > 0;
  }
  size_t Count(const std::string& tag) const {
    const auto found = numbers.find(tag);
    return found == numbers.end() ? 0 : found->second.size();
  }
};

Held Read(const std::vector<std::wstring>& files) {
  Held held;
  const std::string prefix = kLinePrefix;
  for (const std::wstring& file : files) {
    const std::string bytes = test_support::ReadBytes(file);
    if (!bytes.empty() && bytes.back() != '\n') held.endsWithLineFeed = false;
    std::istringstream in(bytes);
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("[WARNING:", 0) == 0 && line.find("] The log file ") != std::string::npos) {
        held.notes.push_back(line);
        continue;
      }
      std::istringstream words(line.rfind(prefix, 0) == 0 ? line.substr(prefix.size()) : std::string());
      std::string tag;
      int number = -1;
      if (words >> tag >> number && number >= 0 && line == prefix + LineText(tag, number))
        held.numbers[tag].insert(number);
      else
        held.damaged.push_back(line);
    }
  }
  return held;
}

// The fallback's first line is its one note, which says why the lines are
// there.
void ExpectOneNoteAtTheTop(const std::wstring& fallback, const Held& held, const char* reason) {
  ASSERT_EQ(held.notes.size(), 1u);
  EXPECT_EQ(test_support::ReadBytes(fallback).rfind(held.notes[0], 0), 0u);
  EXPECT_NE(held.notes[0].find(reason), std::string::npos) << held.notes[0];
}

// Each test logs to a family in a folder of its own, with the prefix off and
// the debugger output captured.
class LogVolumeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_debugger.clear();
    previous_ = logging::SetDebugOutputForTesting(&CaptureDebugger);
    logging::SetLogItems(false, false, false, false);
    ASSERT_FALSE(Env("BRM_LOG_VOLUMES").empty()) << "the volumes are mounted by a fixture";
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
  static bool InitOneFile(const std::wstring& path) {
    return logging::BaseInitLoggingImpl_built_with_NDEBUG(path.c_str(), 1, 0, 1, 0);
  }
  // The fallback of `family`, which starts absent.
  static std::wstring FreshFallback(const std::wstring& family) {
    const std::wstring fallback = logging::GetLogFallbackPath(family.c_str());
    ::DeleteFileW(fallback.c_str());
    return fallback;
  }
  // Lines `first` to `last` - 1; the bytes written.
  static size_t LogLines(int first, int last, const std::string& tag = "main") {
    size_t bytes = 0;
    for (int number = first; number < last; ++number) {
      const std::string text = LineText(tag, number);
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
  // A folder where every numbered file of the family "app" is a folder.
  static void PlantFolders(const std::wstring& folder) {
    for (const std::wstring& file : Files(folder)) ASSERT_TRUE(::CreateDirectoryW(file.c_str(), nullptr));
  }
  size_t Moves() const {
    size_t moves = 0;
    for (const std::string& text : g_debugger) moves += text == kDeleteFailed;
    return moves;
  }

  logging::DebugOutputFunction previous_ = nullptr;
};

// Numbered files that cannot be opened send the lines to the fallback, which
// keeps the bound: after eight times what the three files hold, the
// fallback holds less than one file's maximum, the newest lines whole, and
// the note saying why at its top. The log moves on once a file's worth of
// lines, not at every line.
TEST_F(LogVolumeTest, NumberedFilesThatCannotBeOpenedKeepTheBoundInTheFallback) {
  test_support::TempFolder planted;
  PlantFolders(planted.path());
  const struct {
    const char* name;
    std::wstring folder;
  } cases[] = {{"folders planted under the files' names", planted.path()},
               {"a read-only volume", VolumesFolder() + L"\\readonly\\logs"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CloseLog();
    const std::wstring fallback = FreshFallback(c.folder + L"\\app");
    g_debugger.clear();
    ASSERT_TRUE(Init(c.folder));
    const int lines = 7000;
    const size_t bytes = LogLines(0, lines);
    ASSERT_GT(bytes, static_cast<size_t>(8 * kCount * kMax));

    EXPECT_LE(Moves(), bytes / (kMax / 2)) << "moves for " << bytes << " bytes";
    EXPECT_LE(SizeOf(fallback), kMax);
    const Held held = Read({fallback});
    EXPECT_TRUE(held.damaged.empty()) << held.damaged.size() << " damaged, first: " << held.damaged[0];
    EXPECT_TRUE(held.Has(lines - 1));
    ASSERT_NO_FATAL_FAILURE(ExpectOneNoteAtTheTop(fallback, held, "cannot be opened"));
    EXPECT_NE(held.notes[0].find("app_"), std::string::npos) << held.notes[0];
    for (const std::wstring& file : Files(c.folder)) EXPECT_EQ(test_support::ReadBytes(file), "");
  }
}

// Fills a volume through a new file at `path`, then gives `leave` bytes of
// it back: what is left of the volume then takes about that much.
bool Fill(const std::wstring& path, int64_t leave = 0) {
  HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const std::string chunk(4096, 'f');
  DWORD written = chunk.size();
  while (written == chunk.size() &&
         ::WriteFile(file, chunk.data(), static_cast<DWORD>(chunk.size()), &written, nullptr)) {
  }
  for (written = 1; written == 1 && ::WriteFile(file, "f", 1, &written, nullptr);) {
  }
  LARGE_INTEGER size = {};
  bool done = ::GetFileSizeEx(file, &size) && size.QuadPart > leave;
  if (done && leave > 0) {
    size.QuadPart -= leave;
    done = ::SetFilePointerEx(file, size, nullptr, FILE_BEGIN) && ::SetEndOfFile(file);
  }
  ::CloseHandle(file);
  return done;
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
  const std::wstring fallback = FreshFallback(folder_ + L"\\app");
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
  for (int number = lines - 1; number >= 0 && held.Has(number); --number) ++newestKept;
  // The volume holds two files at their maximum and a third of one: at the
  // least the last file filled to its maximum and the lines after it are
  // kept.
  EXPECT_GE(newestKept, 300);
  EXPECT_FALSE(test_support::Exists(fallback));
}

// A volume full before the first line: the lines go to the fallback, where a
// note says why, and come back to the folder at the first move after room
// was made.
TEST_F(FullVolumeTest, AVolumeFullBeforeTheFirstLineSendsTheLinesToTheFallbackUntilThereIsRoom) {
  const std::wstring fallback = FreshFallback(folder_ + L"\\app");
  ASSERT_TRUE(Fill(Filler()));
  ASSERT_TRUE(Init(folder_));
  LogLines(0, 50);
  Held held = Read({fallback});
  EXPECT_TRUE(held.damaged.empty());
  EXPECT_EQ(held.Count("main"), 50u);
  ExpectOneNoteAtTheTop(fallback, held, "has no room for a line");
  for (const std::wstring& file : Files(folder_)) EXPECT_EQ(test_support::ReadBytes(file), "");

  ASSERT_TRUE(::DeleteFileW(Filler().c_str()));
  const int lines = 400;  // past one file's maximum
  LogLines(50, lines);
  EXPECT_LE(SizeOf(fallback), kMax);
  held = Read(Files(folder_));
  EXPECT_TRUE(held.damaged.empty());
  EXPECT_TRUE(held.Has(lines - 1));
}

// A volume that stays without room for a long while: the fallback never
// passes its bound (one file's maximum, the smallest one for a log of one
// file), and the log tries its own files again once a bound's worth of
// lines, not at every line. Once the volume has room again, the lines go to
// the log's own files: the rotating log's at its next move, and the log of
// one file's to that file.
TEST_F(FullVolumeTest, ALogWithoutRoomKeepsItsFallbackBoundedAndComesBackOnceThereIsRoom) {
  const struct {
    const char* name;
    bool rotating;
    int64_t roomLeft;
  } cases[] = {{"a log of one file that fills its volume", false, 128 * 1024},
               {"a rotating log on a volume full before its first line", true, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CloseLog();
    test_support::RemoveTree(folder_);
    ASSERT_TRUE(::CreateDirectoryW(folder_.c_str(), nullptr));
    g_debugger.clear();
    ASSERT_TRUE(Fill(Filler(), c.roomLeft));
    const std::wstring family = folder_ + (c.rotating ? L"\\app" : L"\\one.log");
    const std::vector<std::wstring> files = c.rotating ? Files(folder_) : std::vector<std::wstring>{family};
    const std::wstring fallback = FreshFallback(family);
    ASSERT_TRUE(c.rotating ? Init(folder_) : InitOneFile(family));

    int64_t largest = 0;
    size_t bytes = 0;
    int number = 0;
    for (; number < 1200; ++number) {  // about 1.2 MB without room
      bytes += LogLines(number, number + 1);
      largest = std::max(largest, SizeOf(fallback));
    }
    EXPECT_LE(largest, kMax);
    EXPECT_LE(Moves(), bytes / (kMax / 2)) << "moves for " << bytes << " bytes";
    Held held = Read({fallback});
    EXPECT_TRUE(held.damaged.empty()) << held.damaged.size() << " damaged, first: " << held.damaged[0];
    EXPECT_TRUE(held.Has(number - 1));
    ExpectOneNoteAtTheTop(fallback, held, "has no room for a line");
    held = Read(files);
    EXPECT_TRUE(held.endsWithLineFeed);
    EXPECT_TRUE(held.damaged.empty()) << held.damaged.size() << " damaged, first: " << held.damaged[0];

    ASSERT_TRUE(::DeleteFileW(Filler().c_str()));
    for (; number < 1600; ++number) {  // past the fallback's bound
      LogLines(number, number + 1);
      largest = std::max(largest, SizeOf(fallback));
    }
    EXPECT_LE(largest, kMax);
    held = Read(files);
    EXPECT_TRUE(held.Has(number - 1));
    EXPECT_TRUE(held.endsWithLineFeed);
    EXPECT_TRUE(held.damaged.empty()) << held.damaged.size() << " damaged, first: " << held.damaged[0];
  }
}

// ---- The fallback is a file of the log's own ----------------------------

// Run by the tests below as a program of its own, in the temporary folder
// they chose for it (TMP and TEMP): waits for the event BRM_LOG_GO when one
// is named, then logs BRM_LOG_LINES lines tagged BRM_LOG_TAG to the family
// BRM_LOG_FOLDER\app, whose numbered files cannot be opened.
TEST(FallbackChild, DISABLED_WriteLines) {
  const std::string folder = Env("BRM_LOG_FOLDER");
  ASSERT_FALSE(folder.empty());
  logging::SetLogItems(false, false, false, false);
  // False when there is no fallback either: the lines are then dropped.
  logging::BaseInitLoggingImpl_built_with_NDEBUG(Wide(folder).c_str(), L"app", kCount, kMax, 1, 0, 0);
  const std::string go = Env("BRM_LOG_GO");
  if (!go.empty()) {
    HANDLE event = ::OpenEventA(SYNCHRONIZE, FALSE, go.c_str());
    ASSERT_NE(event, nullptr);
    ASSERT_EQ(::WaitForSingleObject(event, 60000), WAIT_OBJECT_0);
    ::CloseHandle(event);
  }
  const std::string tag = Env("BRM_LOG_TAG");
  const int lines = std::stoi(Env("BRM_LOG_LINES"));
  for (int number = 0; number < lines; ++number)
    logging::LogMessage("t.cc", 1).stream() << LineText(tag, number);
}

// The entries of a folder, by name.
std::set<std::wstring> Entries(const std::wstring& folder) {
  std::set<std::wstring> names;
  WIN32_FIND_DATAW data;
  HANDLE find = ::FindFirstFileW((folder + L"\\*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    if (wcscmp(data.cFileName, L".") != 0 && wcscmp(data.cFileName, L"..") != 0) names.insert(data.cFileName);
  } while (::FindNextFileW(find, &data));
  ::FindClose(find);
  return names;
}

// Child processes logging to a family whose numbered files are folders, each
// in a temporary folder beside the volumes.
class FallbackFileTest : public LogVolumeTest {
 protected:
  void SetUp() override {
    LogVolumeTest::SetUp();
    PlantFolders(planted_.path());
  }
  static std::wstring Temp(const std::wstring& name) { return VolumesFolder() + L"\\temp\\" + name; }
  static std::string UnixTemp(const std::string& name) { return Env("BRM_LOG_VOLUMES") + "/temp/" + name; }
  static std::wstring Victim(const std::wstring& name) { return VolumesFolder() + L"\\victims\\" + name; }
  // A temporary folder made afresh by the test.
  static std::wstring NewTemp(const std::wstring& name) {
    test_support::RemoveTree(Temp(name));
    ::CreateDirectoryW(Temp(name).c_str(), nullptr);
    return Temp(name);
  }
  // The name of the family's fallback, in any temporary folder.
  std::wstring FallbackName() const {
    const std::wstring path = logging::GetLogFallbackPath((planted_.path() + L"\\app").c_str());
    return path.substr(path.find_last_of(L'\\') + 1);
  }
  // Starts a child in the temporary folder `temp`.
  HANDLE Start(const std::wstring& temp, const char* tag, int lines, const char* go = nullptr) {
    ::SetEnvironmentVariableW(L"BRM_LOG_FOLDER", planted_.path().c_str());
    ::SetEnvironmentVariableA("BRM_LOG_TAG", tag);
    ::SetEnvironmentVariableA("BRM_LOG_LINES", std::to_string(lines).c_str());
    ::SetEnvironmentVariableA("BRM_LOG_GO", go);
    wchar_t tmp[MAX_PATH] = {}, tempVariable[MAX_PATH] = {};
    ::GetEnvironmentVariableW(L"TMP", tmp, MAX_PATH);
    ::GetEnvironmentVariableW(L"TEMP", tempVariable, MAX_PATH);
    ::SetEnvironmentVariableW(L"TMP", temp.c_str());
    ::SetEnvironmentVariableW(L"TEMP", temp.c_str());
    HANDLE child = log_children::StartSelf("FallbackChild.DISABLED_WriteLines");
    ::SetEnvironmentVariableW(L"TMP", tmp);
    ::SetEnvironmentVariableW(L"TEMP", tempVariable);
    return child;
  }

  test_support::TempFolder planted_;
};

// A symbolic link made by the system's ln (Wine starts Unix programs but
// cannot wait for them: the link is waited for instead).
bool MakeLink(const std::string& target, const std::string& link, const std::wstring& linkAsWineShowsIt) {
  std::wstring commandLine = L"/bin/ln -s \"" + Wide(target) + L"\" \"" + Wide(link) + L"\"";
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process = {};
  if (!::CreateProcessW(L"Z:\\bin\\ln", &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process))
    return false;
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  for (int wait = 0; wait < 600 && !test_support::Exists(linkAsWineShowsIt); ++wait) ::Sleep(50);
  return test_support::Exists(linkAsWineShowsIt);
}

// What other programs left in the temporary folder keeps its bytes, and
// what a link there leads to keeps its own: the fallback is a file the log
// made itself, under a name of its own, and a file, link or hard link
// standing at that name is left as it is (the lines then have nowhere to
// go). The fixture made the folders with debug.log; the test makes the
// others.
TEST_F(FallbackFileTest, WhatOtherProgramsLeftInTheTemporaryFolderKeepsItsBytes) {
  const std::string precious = "precious\n";
  const std::string foreign = "another program's log\n";
  const struct {
    const char* name;
    std::wstring temp;
    // What must hold these bytes after the child logged.
    std::vector<std::pair<std::wstring, std::string>> kept;
    // What must not have been made.
    std::wstring neverMade;
    bool fallbackUsed;
  } cases[] = {
      {"another program's debug.log", Temp(L"foreign"), {{Temp(L"foreign\\debug.log"), foreign}}, L"", true},
      {"a link named debug.log",
       Temp(L"link"),
       {{Victim(L"debug_target.log"), precious}, {Temp(L"link\\debug.log"), precious}},
       L"",
       true},
      {"a link named debug.log that leads nowhere", Temp(L"dangling"), {}, Victim(L"never_made.log"), true},
      {"another program's file at the fallback's name",
       NewTemp(L"taken"),
       {{Temp(L"taken\\" + FallbackName()), foreign}},
       L"",
       false},
      {"a hard link at the fallback's name",
       NewTemp(L"hard"),
       {{Victim(L"hard_target.log"), precious}},
       L"",
       false},
      {"a link at the fallback's name",
       NewTemp(L"named_link"),
       {{Victim(L"name_target.log"), precious}},
       L"",
       false},
  };
  ASSERT_TRUE(test_support::WriteBytes(Temp(L"taken\\" + FallbackName()), foreign));
  ASSERT_TRUE(test_support::WriteBytes(Victim(L"hard_target.log"), precious));
  ASSERT_TRUE(::CreateHardLinkW((Temp(L"hard\\") + FallbackName()).c_str(),
                                Victim(L"hard_target.log").c_str(), nullptr));
  ASSERT_TRUE(test_support::WriteBytes(Victim(L"name_target.log"), precious));
  const std::wstring name = FallbackName();
  ASSERT_TRUE(MakeLink(Env("BRM_LOG_VOLUMES") + "/victims/name_target.log",
                       UnixTemp("named_link/" + std::string(name.begin(), name.end())),
                       Temp(L"named_link\\" + name)));

  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::set<std::wstring> before = Entries(c.temp);
    const int lines = 1000;  // four files' worth
    ASSERT_EQ(log_children::Finish(Start(c.temp, "child", lines)), 0u);
    for (const auto& file : c.kept) {
      const std::string bytes = test_support::ReadBytes(file.first);
      // Not EXPECT_EQ: a file the log filled would be printed whole.
      EXPECT_TRUE(bytes == file.second) << std::string(file.first.begin(), file.first.end()) << " holds "
                                        << bytes.size() << " bytes, beginning " << bytes.substr(0, 160);
    }
    if (!c.neverMade.empty()) {
      EXPECT_FALSE(test_support::Exists(c.neverMade));
    }
    std::set<std::wstring> expected = before;
    if (c.fallbackUsed) expected.insert(FallbackName());
    EXPECT_EQ(Entries(c.temp), expected);
    if (!c.fallbackUsed) continue;
    const std::wstring fallback = c.temp + L"\\" + FallbackName();
    EXPECT_LE(SizeOf(fallback), kMax);
    const Held held = Read({fallback});
    EXPECT_TRUE(held.damaged.empty()) << held.damaged.size() << " damaged, first: " << held.damaged[0];
    EXPECT_TRUE(held.Has(lines - 1, "child"));
    ExpectOneNoteAtTheTop(fallback, held, "cannot be opened");
  }
}

// Two processes of one family that land in the fallback together share one
// file, though each spells the temporary folder its own way: each finds the
// other's there, deletes or empties nothing, and every line of both is kept
// whole.
TEST_F(FallbackFileTest, ProcessesOfOneFamilyShareOneFallback) {
  const std::wstring temp = NewTemp(L"shared by processes");
  wchar_t shortTemp[MAX_PATH] = {};
  ASSERT_GT(::GetShortPathNameW(temp.c_str(), shortTemp, MAX_PATH), 0u);
  ASSERT_NE(temp, shortTemp);
  const char go[] = "BrmLogFallbackGo";
  HANDLE event = ::CreateEventA(nullptr, TRUE, FALSE, go);
  ASSERT_NE(event, nullptr);
  const int lines = 100;  // together below the bound
  HANDLE first = Start(temp, "first", lines, go);
  HANDLE second = Start(shortTemp, "second", lines, go);
  ::SetEvent(event);
  EXPECT_EQ(log_children::Finish(first), 0u);
  EXPECT_EQ(log_children::Finish(second), 0u);
  ::CloseHandle(event);

  EXPECT_EQ(Entries(temp), std::set<std::wstring>{FallbackName()});
  const std::wstring fallback = temp + L"\\" + FallbackName();
  const Held held = Read({fallback});
  EXPECT_TRUE(held.damaged.empty()) << held.damaged.size() << " damaged, first: " << held.damaged[0];
  EXPECT_EQ(held.Count("first"), static_cast<size_t>(lines));
  EXPECT_EQ(held.Count("second"), static_cast<size_t>(lines));
  // Each process said why it came, the first at the top.
  ASSERT_EQ(held.notes.size(), 2u);
  EXPECT_EQ(test_support::ReadBytes(fallback).rfind(held.notes[0], 0), 0u);
}

}  // namespace
