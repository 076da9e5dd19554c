// Brm::CFileName: a wide string that holds a path, with members that cut it
// into pieces, fill it from the system, build the product's folders under
// the shell's special folders, and make temporary file names.
//
// The backslash and the forward slash both separate; members that add a
// separator write a backslash. Members filled from the system take whatever
// length the system needs: a path is never cut to a fixed buffer.
#pragma once

#include <brm/export.h>
#include <brm/text/cstring.h>

namespace Brm {

// A (begin, end) pair into a file name's text, end exclusive; valid while
// the name is unchanged.
template <typename T>
struct CFnRangeT {
  const T* begin;
  const T* end;
};

class BRM_API CFileName : public CStringT<wchar_t> {
 public:
  enum SpecialFolder {
    APP_DATA = 0,  // the user's roaming application data
    COMMON_APP_DATA = 1,
    COMMON_DESKTOP = 2,
    LOCAL_APP_DATA = 3,
    PRODUCT_DATA = 5,  // roaming \ product home \ data folder
    PRODUCT_HOME = 6,  // roaming \ product home
    DESKTOP = 9,
    PRODUCT_CERT = 10,  // roaming \ product home \ cert
    PROGRAM_FILES = 11,
    // any other value: the user's documents
  };

  CFileName();
  CFileName(const CFileName& other);
  CFileName(const CStringT<wchar_t>& other);
  CFileName(const wchar_t* text);
  using CStringT<wchar_t>::operator=;
  CFileName& operator=(const CFileName& other);

  // Path pieces, scanned from the end of the text.
  const wchar_t* GetExt(int withDot) const;
  const wchar_t* GetName() const;
  CFnRangeT<wchar_t> GetPath(int withSeparator) const;
  CFnRangeT<wchar_t> GetPathBody(int withDot) const;
  CFnRangeT<wchar_t> GetBody() const;
  void MakeSlash();
  int IsExists() const;

  // Filled from the system (each replaces the text).
  void GetModuleFileNameW(HINSTANCE module);
  void GetModuleFilePath(HINSTANCE module);
  void GetSiblingModuleFileName(const wchar_t* name, HINSTANCE module);
  void GetAppPubCertPath();
  void GetCurrentDirectoryW();
  int SetCurrentDirectoryW() const;
  void GetFullPathNameW(const wchar_t* name);
  void GetTempPathW();
  void GetSystemDirectoryW();
  void GetWindowsDirectoryW();
  // The folder of the kind; folders are created when create is non-zero.
  // The empty text when the shell cannot supply the folder.
  void GetSpecialDirectory(SpecialFolder kind, int create);
  // The product folder (created when missing) followed by "\logs".
  void GetLogPath(int create);
  void GetKivoRoomsLogPrefixName();
  static int GetKivoRoomsLogCount();
  static CStringT<wchar_t> GetCurrProductHomeString();

  // folder, a separator when needed, prefix ("KDEF" when null) and a new
  // GUID's text; 0 (text unchanged) for a null folder. No file is created.
  int GenTmpFileName(const wchar_t* folder, const wchar_t* prefix);
  // Creates an empty temporary file and takes its short path; the empty
  // text when every place failed.
  void MakeTemp(const wchar_t* prefix, const wchar_t* folder);
  // Moves a folder silently: true when the source is gone and the shell
  // reported success.
  static bool MoveFolder(const CStringT<wchar_t>& from, const CStringT<wchar_t>& to);
  // False for an empty path; else false only when the free space available
  // to the user on the path's volume is known to be below `bytes`.
  static bool HasEnoughDiskSpace(const CStringT<wchar_t>& path, unsigned int bytes);
  // The directory part of a path ("." when there is none).
  static CStringT<wchar_t> DirectoryOf(const wchar_t* path);
};

}  // namespace Brm
