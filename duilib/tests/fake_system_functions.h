// Test helper: answers the toolkit's run-time lookups of system functions
// from a table, so tests choose which functions "exist" and what they say.
// Lookups outside the table find nothing. Installed for the helper's life.
#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <utility>

#include "duilib/core/high_dpi.h"
#include "duilib/core/system_functions.h"

namespace DuiLib {

class CFakeSystemFunctions {
 public:
  CFakeSystemFunctions() {
    Table().clear();
    previous_ = SetSystemFunctionOverride(&Lookup);
    CHighDpi::UnInitHdpi();  // the shared state is read again through the table
  }
  ~CFakeSystemFunctions() {
    CHighDpi::UnInitHdpi();
    SetSystemFunctionOverride(previous_);
    Table().clear();
  }
  CFakeSystemFunctions(const CFakeSystemFunctions&) = delete;
  CFakeSystemFunctions& operator=(const CFakeSystemFunctions&) = delete;

  template <typename Function>
  void Add(const wchar_t* library, const char* name, Function function) {
    Table()[{library, name}] = reinterpret_cast<FARPROC>(reinterpret_cast<void*>(function));
  }

 private:
  using Key = std::pair<std::wstring, std::string>;
  static std::map<Key, FARPROC>& Table() {
    static std::map<Key, FARPROC> table;
    return table;
  }
  static FARPROC Lookup(const wchar_t* library, const char* function) {
    auto it = Table().find({library, function});
    return it != Table().end() ? it->second : nullptr;
  }

  SystemFunctionOverride previous_ = nullptr;
};

}  // namespace DuiLib
