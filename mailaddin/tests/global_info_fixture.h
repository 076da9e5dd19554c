// What the global state's tests share: the add-in's registry values (removed
// before and after), a temporary product folder in place of the user's, and
// the message boxes the add-in shows, recorded instead of shown.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "mailaddin/state/global_info.h"
#include "test_support/temp_folder.h"
#include "winhelpers/paths.h"

namespace mailaddin_test {

// The add-in's values in HKEY_CURRENT_USER and in both views of
// HKEY_LOCAL_MACHINE, removed when made, by Clear and when destroyed.
class AddinValues {
 public:
  AddinValues() { Clear(); }
  ~AddinValues() { Clear(); }
  AddinValues(const AddinValues&) = delete;
  AddinValues& operator=(const AddinValues&) = delete;

  void Clear();
  void SetUserDword(const wchar_t* name, DWORD value);
  void SetUserString(const wchar_t* name, const wchar_t* value);
  void SetMachineDword(const wchar_t* name, DWORD value, REGSAM view);
  // lastCheckVersionTime: the stored seconds, or `missing` when absent.
  static LONGLONG LastCheckTime(LONGLONG missing);
  static void SetLastCheckTime(LONGLONG seconds);
};

// A temporary folder as the roaming application-data folder while it lives.
class ProductFolder {
 public:
  ProductFolder();
  ~ProductFolder();
  ProductFolder(const ProductFolder&) = delete;
  ProductFolder& operator=(const ProductFolder&) = delete;
  // The path of `leaf` in the product folder below it.
  std::wstring File(const wchar_t* leaf) const;

 private:
  test_support::TempFolder folder_;
  winhelpers::AppDataFolderSource previous_;
};

struct MessageBoxRecord {
  std::wstring text;
  std::wstring caption;
  UINT type;
};

// The add-in's message boxes while it lives, recorded (one recorder at a
// time).
class RecordedMessageBoxes {
 public:
  RecordedMessageBoxes();
  ~RecordedMessageBoxes();
  RecordedMessageBoxes(const RecordedMessageBoxes&) = delete;
  RecordedMessageBoxes& operator=(const RecordedMessageBoxes&) = delete;

  std::vector<MessageBoxRecord> shown;

 private:
  mailaddin::MessageBoxShower previous_;
};

}  // namespace mailaddin_test
