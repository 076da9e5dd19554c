// A fresh, empty folder under the user's temporary folder for one test,
// removed with everything in it when the object goes. Its name holds the
// process id and a per-process serial, so tests running in parallel never
// share one.
#pragma once

#include <string>

namespace test_support {

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::wstring& path() const { return path_; }
  // The path of `leaf` inside the folder.
  std::wstring operator/(const std::wstring& leaf) const { return path_ + L"\\" + leaf; }
  // The path in the ANSI code page, for interfaces that take narrow paths.
  std::string narrow() const;

 private:
  std::wstring path_;
};

// Removes `folder` and everything below it; read-only files too.
void RemoveTree(const std::wstring& folder);

}  // namespace test_support
