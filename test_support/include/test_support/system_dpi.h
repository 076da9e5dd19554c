// The system's DPI for the programs a test starts: Wine reads it ("LogPixels"
// of the user's desktop settings) when a process starts, so a window of a
// system-aware program is seen at another DPI by starting the program again
// while this lives. The user's setting is put back afterwards.
#pragma once

#include <windows.h>

namespace test_support {

class SystemDpi {
 public:
  explicit SystemDpi(DWORD dpi);
  ~SystemDpi();
  SystemDpi(const SystemDpi&) = delete;
  SystemDpi& operator=(const SystemDpi&) = delete;

 private:
  HKEY key_ = nullptr;
  DWORD previous_ = 0;
  bool had_ = false;
};

}  // namespace test_support
