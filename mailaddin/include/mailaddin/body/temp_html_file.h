// A temporary HTML file for Word to insert: written once under a name
// nobody can guess, held so that nobody can change or remove it while it
// lives, and deleted when the object goes, on every path.
//
// The file is created new (never an existing file or link of that name)
// with no sharing while it is written; then it is held open for reading
// with read sharing only, so that Word can read it and no one can write,
// rename or delete it before this object does.
#pragma once

#include <string>

#include "platform/unique_handle.h"

class CTempHtmlFile {
 public:
  CTempHtmlFile() = default;
  ~CTempHtmlFile();
  CTempHtmlFile(const CTempHtmlFile&) = delete;
  CTempHtmlFile& operator=(const CTempHtmlFile&) = delete;

  // Writes `bytes` into a new file "<random>.html" in `folder`. False when
  // no name can be made or the file cannot be created or written whole
  // (nothing is left behind then).
  bool Write(const std::wstring& folder, const std::string& bytes);
  const std::wstring& path() const { return path_; }

  // 64 hexadecimal digits from the system's random source; empty on failure.
  static std::wstring RandomName();

 private:
  void Delete();

  std::wstring path_;
  platform::UniqueHandle<platform::KernelHandleTraits> guard_;  // read-only hold while the file lives
};
