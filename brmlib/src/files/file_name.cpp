/*
 * Builds, splits and queries Windows paths kept in a string object. The splitting methods return
 * pointers or ranges into the object's own text, so a result holds only until that text changes.
 * Methods that ask the system collect the answer in a std::wstring first, through helpers that
 * deal with its length, and then assign it; an empty object means there was no answer. Product
 * folders hang below the user's application data, and MakeTemp tries several folders in turn until
 * one lets it create a file.
 */
#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <string.h>
#include <wctype.h>

#include <string>

#include <brm/base/command_line.h>
#include <brm/base/guid.h>
#include <brm/files/file.h>
#include <brm/files/file_name.h>

namespace Brm {

namespace {

// The folder name shared by the product kinds of GetSpecialDirectory and the last resort of
// MakeTemp. Changing it makes existing installations lose sight of their stored data.
const char kProductHome[] = "Parlanten Meeting";

bool IsSeparator(wchar_t c) {
  return c == L'\\' || c == L'/';
}

// Calls a system function that fills a buffer and reports the length it
// needs when the buffer is too small, until the answer fits.
template <typename Fill>
std::wstring FillFromSystem(Fill fill) {
  std::wstring buffer(MAX_PATH, L'\0');
  // The answer can grow between two calls, for instance when another thread changes the current
  // directory, so one retry may not do. After eight tries the result is empty.
  for (int attempt = 0; attempt < 8; ++attempt) {
    const DWORD length = fill(&buffer[0], static_cast<DWORD>(buffer.size()));
    if (length == 0) return std::wstring();
    // On success the system's count leaves out the final NUL and is below the buffer size;
    // otherwise it is the size needed.
    if (length < buffer.size()) {
      buffer.resize(length);
      return buffer;
    }
    buffer.resize(length + 1);
  }
  return std::wstring();
}

// GetModuleFileNameW cuts a long path and returns the buffer size instead of the size needed, so
// FillFromSystem does not suit it. The buffer doubles from 260 units up to 33280, the first size
// past 32768, and a path that does not fit even then gives the empty text.
std::wstring ModulePath(HINSTANCE module) {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = ::GetModuleFileNameW(module, &buffer[0], static_cast<DWORD>(buffer.size()));
    if (length == 0) return std::wstring();
    if (length < buffer.size()) {
      buffer.resize(length);
      return buffer;
    }
    if (buffer.size() >= 32768) return std::wstring();
    buffer.resize(buffer.size() * 2);
  }
}

std::wstring ShellFolder(int csidl, bool create) {
  wchar_t path[MAX_PATH] = {};
  if (FAILED(::SHGetFolderPathW(nullptr, csidl | (create ? CSIDL_FLAG_CREATE : 0), nullptr,
                                SHGFP_TYPE_CURRENT, path))) {
    return std::wstring();
  }
  return path;
}

std::wstring Text(const CStringT<wchar_t>& s) {
  return std::wstring(s.c_str(), s.GetLength());
}

std::wstring ProductHome() {
  return Text(CFileName::GetCurrProductHomeString());
}

// The "data" switch names one folder inside the product folder: a value with a
// separator or a drive would put the data folder (which the application-data
// cleaner empties) somewhere else, and is ignored; so is a name of dots and
// spaces only ("." and "..", and "..." which the system trims to the product
// folder itself).
bool IsPlainFolderName(const std::wstring& name) {
  return name.find_first_not_of(L". ") != std::wstring::npos &&
         name.find_first_of(L"\\/:") == std::wstring::npos;
}

// The data folder name, worked out once per process on the first use (a
// local static, so that two threads asking first do not race).
const std::wstring& DataFolderName() {
  static const std::wstring name = [] {
    // The result is fixed by the first call: if there is no command line yet at that moment, the
    // name stays "data" for the whole process.
    if (const CommandLine* line = CommandLine::ForCurrentProcess()) {
      const std::string value = line->GetSwitchValueASCII("data");
      const std::wstring folder = value.empty() ? std::wstring() : Text(CStringT<wchar_t>(value));
      if (IsPlainFolderName(folder)) return folder;
    }
    return std::wstring(L"data");
  }();
  return name;
}

// A system folder that fits MAX_PATH units, or the empty text.
std::wstring SystemFolder(UINT(WINAPI* get)(LPWSTR, UINT)) {
  wchar_t buffer[MAX_PATH];
  const UINT length = get(buffer, MAX_PATH);
  // A length of MAX_PATH or more is the size the system would have needed, and then the buffer
  // holds no path to return.
  return length == 0 || length >= MAX_PATH ? std::wstring() : std::wstring(buffer, length);
}

// The system can shorten only a path that exists, so MakeTemp calls this after it has created the
// file. Where no short form can be had, the path comes back as it was.
std::wstring ShortPath(const std::wstring& path) {
  const std::wstring shortPath = FillFromSystem(
      [&](wchar_t* buffer, DWORD size) { return ::GetShortPathNameW(path.c_str(), buffer, size); });
  return shortPath.empty() ? path : shortPath;
}

// The local CFile closes the file on return, leaving it empty on disk. An existing file of that
// name is cut to nothing.
bool CreateEmptyFile(const std::wstring& path) {
  CFile file;
  return file.CreateAlways(path.c_str(), CFile::ACCESS_WRITE) != 0;
}

}  // namespace

CFileName::CFileName() {}
CFileName::CFileName(const CFileName& other) : CStringT<wchar_t>(other) {}
CFileName::CFileName(const CStringT<wchar_t>& other) : CStringT<wchar_t>(other) {}
CFileName::CFileName(const wchar_t* text) : CStringT<wchar_t>(text) {}
CFileName& CFileName::operator=(const CFileName& other) {
  CStringT<wchar_t>::operator=(other);
  return *this;
}

// Scans back from the end and stops at the first dot or separator, so a dot in a folder name is
// not taken for an extension: "a.b\c" has none, and "x.tar.gz" gives "gz". Without an extension
// the result points at the terminating NUL, not at null.
const wchar_t* CFileName::GetExt(int withDot) const {
  const wchar_t* start = c_str();
  const wchar_t* end = start + GetLength();
  for (const wchar_t* p = end; p != start; --p) {
    if (IsSeparator(p[-1])) break;
    if (p[-1] == L'.') return withDot ? p - 1 : p;
  }
  return end;
}

const wchar_t* CFileName::GetName() const {
  const wchar_t* start = c_str();
  for (const wchar_t* p = start + GetLength(); p != start; --p) {
    if (IsSeparator(p[-1])) return p;
  }
  return start;
}

// For "C:\a\b.txt" this gives "C:\a\" with the separator and "C:\a" without. A bare file name has
// no folder part and gives an empty range.
CFnRangeT<wchar_t> CFileName::GetPath(int withSeparator) const {
  const wchar_t* start = c_str();
  const wchar_t* name = GetName();
  if (name == start) return {start, start};
  return {start, withSeparator ? name : name - 1};
}

// Cuts at the last dot of the name, so "C:\a\b.tar.gz" gives "C:\a\b.tar"; withDot keeps the dot
// itself. A name without an extension comes back whole.
CFnRangeT<wchar_t> CFileName::GetPathBody(int withDot) const {
  const wchar_t* start = c_str();
  const wchar_t* end = start + GetLength();
  const wchar_t* ext = GetExt(1);
  if (ext == end) return {start, end};
  return {start, withDot ? ext + 1 : ext};
}

// Stops at the first dot of the name, unlike GetPathBody: "C:\a\b.tar.gz" gives "b".
CFnRangeT<wchar_t> CFileName::GetBody() const {
  const wchar_t* name = GetName();
  const wchar_t* end = c_str() + GetLength();
  const wchar_t* p = name;
  while (p != end && *p != L'.') ++p;
  return {name, p};
}

void CFileName::MakeSlash() {
  // An empty path stays empty, since a lone separator would turn it into the root of the current
  // drive.
  if (GetLength() > 0 && !IsSeparator(GetAt(GetLength() - 1))) *this += L'\\';
}

// Answers 1 for folders as well as files. Any failure to read the attributes, not just a missing
// path, gives 0.
int CFileName::IsExists() const {
  return ::GetFileAttributesW(c_str()) != INVALID_FILE_ATTRIBUTES ? 1 : 0;
}

void CFileName::GetModuleFileNameW(HINSTANCE module) {
  const std::wstring path = ModulePath(module);
  Assign(path.c_str(), path.size());
}

void CFileName::GetModuleFilePath(HINSTANCE module) {
  // The folder range points into this local object, so assigning from it does not read text that
  // is being overwritten.
  CFileName path;
  path.GetModuleFileNameW(module);
  const CFnRangeT<wchar_t> folder = path.GetPath(0);
  Assign(folder.begin, static_cast<size_t>(folder.end - folder.begin));
}

// Keeps the module's folder with its final separator and puts the name behind it, so a null name
// leaves just the folder.
void CFileName::GetSiblingModuleFileName(const wchar_t* name, HINSTANCE module) {
  CFileName path;
  path.GetModuleFileNameW(module);
  const CFnRangeT<wchar_t> folder = path.GetPath(1);
  Assign(folder.begin, static_cast<size_t>(folder.end - folder.begin));
  if (name) *this += name;
}

void CFileName::GetAppPubCertPath() {
  // A null module stands for the program file of the process, so the folder is the program's own,
  // even when this code runs from a library.
  GetModuleFilePath(nullptr);
}

void CFileName::GetCurrentDirectoryW() {
  const std::wstring path =
      FillFromSystem([](wchar_t* buffer, DWORD size) { return ::GetCurrentDirectoryW(size, buffer); });
  Assign(path.c_str(), path.size());
}

int CFileName::SetCurrentDirectoryW() const {
  return ::SetCurrentDirectoryW(c_str()) ? 1 : 0;
}

// Works on the text alone, against the current directory; the named file need not exist.
void CFileName::GetFullPathNameW(const wchar_t* name) {
  const std::wstring path = FillFromSystem(
      [&](wchar_t* buffer, DWORD size) { return ::GetFullPathNameW(name, size, buffer, nullptr); });
  Assign(path.c_str(), path.size());
}

void CFileName::GetTempPathW() {
  const std::wstring path =
      FillFromSystem([](wchar_t* buffer, DWORD size) { return ::GetTempPathW(size, buffer); });
  Assign(path.c_str(), path.size());
}

void CFileName::GetSystemDirectoryW() {
  Assign(SystemFolder(::GetSystemDirectoryW));
}

void CFileName::GetWindowsDirectoryW() {
  Assign(SystemFolder(::GetWindowsDirectoryW));
}

// The product kinds start from the user's application data and add the product folder, then "data"
// (or the name from the switch) or "cert". With create set, missing folders are made on the way.
// The object is emptied when the system cannot name the base folder.
void CFileName::GetSpecialDirectory(SpecialFolder kind, int create) {
  int csidl;
  switch (kind) {
    case APP_DATA:
      csidl = CSIDL_APPDATA;
      break;
    case COMMON_APP_DATA:
      csidl = CSIDL_COMMON_APPDATA;
      break;
    case COMMON_DESKTOP:
      csidl = CSIDL_COMMON_DESKTOPDIRECTORY;
      break;
    case LOCAL_APP_DATA:
      csidl = CSIDL_LOCAL_APPDATA;
      break;
    case PRODUCT_DATA:
    case PRODUCT_HOME:
    case PRODUCT_CERT:
      csidl = CSIDL_APPDATA;
      break;
    case DESKTOP:
      csidl = CSIDL_DESKTOPDIRECTORY;
      break;
    case PROGRAM_FILES:
      csidl = CSIDL_PROGRAM_FILES;
      break;
    // A kind not listed above falls back to the user's documents folder.
    default:
      csidl = CSIDL_PERSONAL;
      break;
  }
  std::wstring path = ShellFolder(csidl, create != 0);
  if (path.empty()) {
    Empty();
    return;
  }
  if (kind == PRODUCT_DATA || kind == PRODUCT_HOME || kind == PRODUCT_CERT) {
    path += L"\\" + ProductHome();
    // CreateDirectoryW makes one level only, so the product folder has to come before the folder
    // inside it. Its result is not looked at, because the folder usually exists already; the path
    // is assigned either way.
    if (create) ::CreateDirectoryW(path.c_str(), nullptr);
    if (kind != PRODUCT_HOME) {
      path += L"\\" + (kind == PRODUCT_DATA ? DataFolderName() : std::wstring(L"cert"));
      if (create) ::CreateDirectoryW(path.c_str(), nullptr);
    }
  }
  Assign(path.c_str());
}

void CFileName::GetLogPath(int create) {
  // The product folder is created even when create is 0; the argument decides about the "logs"
  // folder alone.
  GetSpecialDirectory(PRODUCT_HOME, 1);
  if (IsEmpty()) return;
  *this += L"\\logs";
  if (create) ::CreateDirectoryW(c_str(), nullptr);
}

void CFileName::GetKivoRoomsLogPrefixName() {
  Assign(L"parlantenmeeting.exe");
}

int CFileName::GetKivoRoomsLogCount() {
  return 5;
}

CStringT<wchar_t> CFileName::GetCurrProductHomeString() {
  return CStringT<wchar_t>(kProductHome);
}

// Only composes a name, with a fresh GUID as the unique part, and creates nothing. Folder "C:\t"
// with a null prefix gives "C:\t\KDEF" followed by the GUID, without an extension. On failure the
// object keeps its old text.
int CFileName::GenTmpFileName(const wchar_t* folder, const wchar_t* prefix) {
  if (!folder) return 0;
  BrmGUID guid;
  const CStringT<wchar_t>& id = guid.GetStr();
  if (id.IsEmpty()) return 0;
  std::wstring name = folder;
  if (name.empty() || !IsSeparator(name.back())) name += L'\\';
  name += prefix ? prefix : L"KDEF";
  name += Text(id);
  Assign(name.c_str(), name.size());
  return 1;
}

// Leaves an empty file on disk and its name, short where possible, in this object. The given
// folder or the system's temporary folder comes first, then the internet cache, then the product's
// data folder. The caller has to delete the file; an empty object means that no place worked.
void CFileName::MakeTemp(const wchar_t* prefix, const wchar_t* folder) {
  std::wstring place;
  if (folder) {
    place = folder;
  } else {
    place = FillFromSystem([](wchar_t* buffer, DWORD size) { return ::GetTempPathW(size, buffer); });
  }
  CFileName name;
  if (!place.empty() && name.GenTmpFileName(place.c_str(), prefix) && CreateEmptyFile(Text(name))) {
    Assign(ShortPath(Text(name)).c_str());
    return;
  }
  const std::wstring cache = ShellFolder(CSIDL_INTERNET_CACHE, false);
  if (!cache.empty() && name.GenTmpFileName(ShortPath(cache).c_str(), prefix) &&
      CreateEmptyFile(Text(name))) {
    Assign(ShortPath(Text(name)).c_str());
    return;
  }
  std::wstring data = ShellFolder(CSIDL_APPDATA, false);
  if (!data.empty()) {
    data += L"\\" + ProductHome() + L"\\data";
    ::CreateDirectoryW(data.c_str(), nullptr);
    if (name.GenTmpFileName(data.c_str(), prefix) && CreateEmptyFile(Text(name))) {
      Assign(ShortPath(Text(name)).c_str());
      return;
    }
  }
  Empty();
}

bool CFileName::MoveFolder(const CStringT<wchar_t>& from, const CStringT<wchar_t>& to) {
  // The shell takes lists ended by two NUL units; the paths go in whole.
  std::wstring source = Text(from);
  source.append(2, L'\0');
  std::wstring target = Text(to);
  target.append(2, L'\0');
  SHFILEOPSTRUCTW op;
  memset(&op, 0, sizeof(op));
  op.wFunc = FO_MOVE;
  op.pFrom = source.c_str();
  op.pTo = target.c_str();
  op.fFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOERRORUI | FOF_NOCONFIRMMKDIR;
  const int result = ::SHFileOperationW(&op);
  if (op.fAnyOperationsAborted) return false;
  // The shell's result alone does not settle it: if the source can still be found, something was
  // left behind and the move counts as failed.
  if (::GetFileAttributesW(from.c_str()) != INVALID_FILE_ATTRIBUTES) return false;
  return result == 0 || result == 1026;
}

// Gives the folder part without a trailing separator, except at a root: "C:\a\b\" gives "C:\a",
// "C:\a" gives "C:\", "C:a" gives "C:" and "a" gives ".".
CStringT<wchar_t> CFileName::DirectoryOf(const wchar_t* path) {
  std::wstring text = path ? path : L"";
  // The drive letter's position, or -1.
  const long drive = (text.size() >= 2 && text[1] == L':' && text[0] < 128 && iswalpha(text[0])) ? 1 : -1;
  // In the code below drive is 1 for a path that begins with a letter and a colon and -1
  // otherwise, so drive + 1 is the index where the root separator would stand: 2 in "C:\a", 0 in
  // "\a". Exactly two leading separators mark a network path and are kept as a pair.
  const bool leadingPair = text.size() >= 2 && IsSeparator(text[0]) && IsSeparator(text[1]) &&
                           !(text.size() >= 3 && IsSeparator(text[2]));
  auto stripTrailing = [&]() {
    // Keeps 3 units for "C:\", 2 for a network pair and 1 for a plain root.
    const size_t keep = static_cast<size_t>(leadingPair ? 2 : drive + 2);  // never the root
    while (text.size() > keep && IsSeparator(text.back())) text.pop_back();
  };
  stripTrailing();
  size_t last = std::wstring::npos;
  for (size_t i = text.size(); i > 0; --i) {
    if (IsSeparator(text[i - 1])) {
      last = i - 1;
      break;
    }
  }
  if (last == std::wstring::npos) {
    text.resize(static_cast<size_t>(drive + 1));
  } else if (static_cast<long>(last) == drive + 1) {
    text.resize(last + 1);  // the root: keep its separator
  } else if (static_cast<long>(last) == drive + 2 && IsSeparator(text[static_cast<size_t>(drive + 1)])) {
    text.resize(last + 1);  // a leading pair of separators
  } else if (last != 0) {
    text.resize(last);
  } else {
    text.resize(1);
  }
  // Doubled separators can leave one at the end after the cut: "C:\a\\b" is cut to "C:\a\" and
  // needs this second pass.
  stripTrailing();
  if (text.empty()) text = L".";
  return CStringT<wchar_t>(text);
}

bool CFileName::HasEnoughDiskSpace(const CStringT<wchar_t>& path, unsigned int bytes) {
  if (path.IsEmpty()) return false;
  // The file itself may not exist yet, so the question is put for its folder. The amount is what
  // the calling user may use, which a quota can hold below the free space of the disk.
  const CStringT<wchar_t> folder = DirectoryOf(path.c_str());
  ULARGE_INTEGER available;
  // An unknown amount counts as enough, so only an empty path or a measured lack of space gives
  // false.
  if (!::GetDiskFreeSpaceExW(folder.c_str(), &available, nullptr, nullptr)) return true;
  return available.QuadPart >= bytes;
}

}  // namespace Brm
