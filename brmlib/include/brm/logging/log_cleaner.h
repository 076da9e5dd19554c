// Keeps a log folder within limits: empty files are deleted, the others
// are sorted into groups by the filter whose name prefix (and suffix) fits
// them best, and the oldest files of each group are deleted until the group
// has no more files and no more bytes than its filter allows.
//
// The folder text ends with a backslash (each file's path is the folder text
// followed by its name). A folder that is a link, or that lies on one, is
// left alone, sub-folders are never entered, and a file is deleted only when
// its path resolves to a place inside the folder.
#pragma once

#include <brm/export.h>
#include <brm/text/cstring.h>

#include <stdint.h>

#include <vector>

namespace logging {

struct BRM_API LogFilterItem_s {
  LogFilterItem_s();
  LogFilterItem_s(const LogFilterItem_s& other);
  LogFilterItem_s& operator=(const LogFilterItem_s& other);
  ~LogFilterItem_s();

  // A prefix and both limits.
  bool IsValid() const;
  void Reset();

  Brm::CStringT<wchar_t> prefix;  // compared case-sensitively
  Brm::CStringT<wchar_t> suffix;  // a fitting suffix scores one more point
  uint64_t maxSize;               // bytes of the filter's files together
  uint64_t maxCount;              // files the filter keeps
};

// Filters in order of precedence (invalid ones are skipped); the default
// filter takes the files that fit none, as it is, valid or not.
BRM_API void CleanLogsWithFilters(const wchar_t* folder, const std::vector<LogFilterItem_s>& filters,
                                  const LogFilterItem_s& defaultFilter);

}  // namespace logging
