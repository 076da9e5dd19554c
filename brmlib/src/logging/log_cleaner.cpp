/*
 * Keeps a log folder within limits on file count and total size. CleanLogsWithFilters sorts the
 * folder's files into one group per valid filter, with a fallback group for the rest, and Trim
 * then deletes the oldest files of each group until its limits hold. Subfolders are left alone,
 * and each deletion goes through DeleteInside, which checks the path against the resolved root.
 */
#include <windows.h>

#include <wchar.h>

#include <algorithm>
#include <string>

#include <brm/files/fs.h>
#include <brm/logging/log_cleaner.h>
#include <brm/text/text_functions.h>

#include <platform/unique_handle.h>

#include "contained_path.h"
#include "folder_entries.h"

namespace logging {

namespace {

// The time is a FILETIME as one number, or UINT64_MAX for a file that could not be read.
struct LogFileEntry {
  std::wstring path;
  uint64_t time;
  uint64_t size;
};

struct LogFilterGroup {
  LogFilterItem_s filter;
  std::vector<LogFileEntry> entries;
  uint64_t count = 0;
  uint64_t total = 0;
};

// Takes the size from the folder entry, so it also works for a file that cannot be opened. A
// missing file gives 0.
uint64_t SizeOf(const std::wstring& path) {
  WIN32_FIND_DATAW data;
  const platform::UniqueFindHandle find(::FindFirstFileW(path.c_str(), &data));
  if (!find) return 0;
  return (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// The last-write time; 0 when the file cannot be opened (another program
// holds it without read sharing) or the time cannot be read.
uint64_t TimeOf(const std::wstring& path) {
  // The share mode leaves out writing, so a log that some process has open for writing fails here
  // too and gives 0.
  const platform::UniqueKernelHandle file(
      ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
  if (!file) return 0;
  FILETIME written = {};
  const BOOL ok = ::GetFileTime(file.get(), nullptr, nullptr, &written);
  return ok ? (static_cast<uint64_t>(written.dwHighDateTime) << 32) | written.dwLowDateTime : 0;
}

// 0 means the prefix does not match, 2 that it does, 3 that the suffix matches as well. With
// prefix "app" and suffix ".log", "app1.log" scores 3, "app1.txt" still 2 and "my.log" 0. Case
// matters.
int Score(const LogFilterItem_s& filter, const wchar_t* name) {
  const size_t prefix = filter.prefix.GetLength();
  if (wcsncmp(name, filter.prefix.c_str(), prefix) != 0) return 0;
  int score = 2;
  const size_t length = wcslen(name);
  const size_t suffix = filter.suffix.GetLength();
  if (suffix && length > suffix && wcscmp(name + length - suffix, filter.suffix.c_str()) == 0) ++score;
  return score;
}

void DeleteInside(const std::wstring& path, const std::wstring& root) {
  if (brm_safe_path(path.c_str()) && Brm::detail::StaysInside(path, root)) ::DeleteFileW(path.c_str());
}

void Trim(LogFilterGroup& group, const std::wstring& root) {
  auto within = [&] { return group.count <= group.filter.maxCount && group.total <= group.filter.maxSize; };
  if (within()) return;
  std::stable_sort(group.entries.begin(), group.entries.end(),
                   [](const LogFileEntry& a, const LogFileEntry& b) { return a.time < b.time; });
  for (const LogFileEntry& entry : group.entries) {
    if (within()) break;
    // The totals go down even if the deletion is refused or fails, so a stuck file does not cost a
    // newer one its place. With a size limit of 100 and files of 60, 50 and 30 from old to new,
    // dropping the first leaves 80 and ends the loop.
    --group.count;
    group.total -= entry.size;
    DeleteInside(entry.path, root);
  }
}

}  // namespace

LogFilterItem_s::LogFilterItem_s() : maxSize(0), maxCount(0) {}
LogFilterItem_s::LogFilterItem_s(const LogFilterItem_s& other) = default;
LogFilterItem_s& LogFilterItem_s::operator=(const LogFilterItem_s& other) = default;
LogFilterItem_s::~LogFilterItem_s() {}

// The suffix is optional, but an empty prefix would match every name.
bool LogFilterItem_s::IsValid() const {
  return !prefix.IsEmpty() && maxSize > 0 && maxCount > 0;
}

void LogFilterItem_s::Reset() {
  prefix.Empty();
  suffix.Empty();
  maxSize = 0;
  maxCount = 0;
}

void CleanLogsWithFilters(const wchar_t* folder, const std::vector<LogFilterItem_s>& filters,
                          const LogFilterItem_s& defaultFilter) {
  if (!folder || !folder[0]) return;
  const std::wstring text(folder);
  const DWORD attributes = ::GetFileAttributesW(folder);
  if (attributes == INVALID_FILE_ATTRIBUTES || Brm::detail::IsLink(attributes)) return;
  const std::wstring root = Brm::detail::ResolvedRoot(text);
  if (root.empty()) return;

  std::vector<LogFilterGroup> groups;
  for (const LogFilterItem_s& filter : filters) {
    if (!filter.IsValid()) continue;
    groups.emplace_back();
    groups.back().filter = filter;
  }
  LogFilterGroup fallback;
  // Only the limits of the default filter count here, and IsValid is not asked: a limit of 0
  // leaves no room for files that no filter matched.
  fallback.filter = defaultFilter;

  Brm::detail::ForEachEntry(text, [&](const WIN32_FIND_DATAW& data) {
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return;
    const wchar_t* name = data.cFileName;
    // The name is joined on directly, so the folder has to be passed with a final separator.
    const std::wstring path = text + name;
    LogFileEntry entry = {path, TimeOf(path), SizeOf(path)};
    if (entry.time == 0) {
      entry.time = UINT64_MAX;  // unreadable: counts as the newest
    } else if (entry.size == 0) {
      // Empty files that can be read go at once, whatever the limits, and are not counted in a
      // group.
      DeleteInside(path, root);
      return;
    }
    LogFilterGroup* best = &fallback;
    int bestScore = 0;
    for (LogFilterGroup& group : groups) {
      const int score = Score(group.filter, name);
      // Only a higher score replaces the choice, so among equal matches the earlier filter wins.
      if (score > bestScore) {
        bestScore = score;
        best = &group;
      }
    }
    best->entries.push_back(entry);
    ++best->count;
    best->total += entry.size;
  });

  Trim(fallback, root);
  for (LogFilterGroup& group : groups) Trim(group, root);
}

}  // namespace logging
