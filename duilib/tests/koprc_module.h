// The product's resource module, copied beside the test programs, loaded as
// data for its SVG resources while the object lives.
#pragma once

#include <windows.h>

#include "platform/unique_handle.h"

namespace DuiLib::drawtest {

class KoprcModule {
 public:
  // Null when the module is not beside the test program.
  HINSTANCE get() const { return module_.get(); }

 private:
  platform::UniqueModule module_{::LoadLibraryExW(L"koprc.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE)};
};

}  // namespace DuiLib::drawtest
