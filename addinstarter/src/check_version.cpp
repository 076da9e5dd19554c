/*
 * Decides whether an update newer than the installed product lies in the product's update folder,
 * and clears away one that is not newer. The base class handles version.json and the package,
 * while two subclasses supply the folder and the installed version, which they take from registry
 * entries and the version resource of the registered file. GetNewVersion leads the way: it reads
 * the offer, compares it, then either removes the files or resolves the package's path. Nothing is
 * cached: the methods read version.json afresh, so two calls in a row may see different contents.
 */
#include <windows.h>

#include <json/value.h>

#include <memory>

#include "addinstarter/check_version.h"
#include "addinstarter/registry_text.h"
#include "winhelpers/json_text.h"
#include "winhelpers/paths.h"
#include "wlog/wlog.h"

namespace addinstarter {

namespace {

constexpr wchar_t kUpdateFolderName[] = L"CheckForUpdate";
constexpr wchar_t kVersionFile[] = L"version.json";
constexpr wchar_t kLyncProductFolder[] = L"Parlanten Meeting Lync Plugin";
constexpr wchar_t kAddinServerKey[] = L"CLSID\\{CB8F0A64-809F-421A-8013-179657CBD184}\\InprocServer32";
constexpr wchar_t kLync15Key[] =
    L"SOFTWARE\\Microsoft\\Office\\15.0\\Lync\\SessionManager\\Apps\\{F0C5A23E-05BD-4589-B775-28A2699098B5}";
constexpr wchar_t kCommunicatorKey[] =
    L"SOFTWARE\\Microsoft\\Communicator\\SessionManager\\Apps\\{F0C5A23E-05BD-4589-B775-28A2699098B5}";

std::wstring FormatVersion(const VersionTriple& version) {
  return std::to_wstring(version.major) + L"." + std::to_wstring(version.minor) + L"." +
         std::to_wstring(version.build);
}

// A directory of that name does not count as a file.
bool FileExists(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// "version.json" of `folder` parsed; false when missing or not a JSON object.
bool ReadVersionJson(const std::wstring& folder, Json::Value* value) {
  const std::wstring path = folder + L"\\" + kVersionFile;
  // Without the test for an empty folder the path would be "\version.json", a file in the root of
  // the current drive.
  if (folder.empty() || !FileExists(path)) return false;
  const Brm::CStringT<wchar_t> text = ReadTextFile(path.c_str());
  // Callers look members up by name, which jsoncpp does not allow on an array or a bare string, so
  // such a document has to fail here.
  if (winhelpers::ParseJson(std::wstring(text.c_str(), text.GetLength()), value) && value->isObject())
    return true;
  WLOG(0)
      << L"the update's version.json could not be read (no JSON object); no update is offered from it; size "
      << text.GetLength();
  return false;
}

// CreateDirectoryW makes one level only, so `base` must already exist. An empty base gives an
// empty result, which lets calls be nested without a check in between.
std::wstring EnsureFolder(std::wstring base, const wchar_t* leaf) {
  if (base.empty()) return std::wstring();
  base += L"\\";
  base += leaf;
  if (base.size() >= MAX_PATH) return std::wstring();
  if (!::CreateDirectoryW(base.c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS)
    return std::wstring();
  return base;
}

}  // namespace

VersionTriple GetFileProductVersion(const std::wstring& path) {
  VersionTriple version;
  DWORD ignored = 0;
  const DWORD size = ::GetFileVersionInfoSizeW(path.c_str(), &ignored);
  if (size == 0) return version;
  std::unique_ptr<unsigned char[]> block(new unsigned char[size]);
  if (!::GetFileVersionInfoW(path.c_str(), 0, size, block.get())) return version;
  VS_FIXEDFILEINFO* info = nullptr;
  UINT length = 0;
  // `info` points into `block`, so its fields must be read while the block is alive.
  if (!::VerQueryValueW(block.get(), L"\\", reinterpret_cast<void**>(&info), &length) || info == nullptr ||
      length < sizeof(VS_FIXEDFILEINFO))
    return version;
  // Each 32-bit half packs two fields: product version 5.2.1034.7 is stored as 0x00050002 and
  // 0x040A0007, which gives 5, 2 and 1034.
  version.major = HIWORD(info->dwProductVersionMS);
  version.minor = LOWORD(info->dwProductVersionMS);
  version.build = HIWORD(info->dwProductVersionLS);
  return version;
}

std::wstring CCheckVersion::GetInstallerName() {
  Json::Value json;
  if (!ReadVersionJson(GetUpdateFolder(), &json)) return std::wstring();
  const std::wstring name = winhelpers::WideStringMember(json, "installer");
  return IsSafeInstallerName(name) ? name : std::wstring();
}

std::wstring CCheckVersion::GetInstallerPath() {
  const std::wstring folder = GetUpdateFolder();
  const std::wstring name = GetInstallerName();
  if (folder.empty() || name.empty()) return std::wstring();
  const std::wstring path = folder + L"\\" + name;
  // The joined path must resolve to a file directly inside the folder.
  wchar_t full[MAX_PATH] = {};
  // GetFullPathNameW only normalises the text and does not look at the disk, so a missing package
  // passes here and GetNewVersion tests for it. A path that does not fit is refused, as is one
  // whose normalised form differs in even one character, letter case included.
  const DWORD length = ::GetFullPathNameW(path.c_str(), MAX_PATH, full, nullptr);
  if (length == 0 || length >= MAX_PATH || path != full) return std::wstring();
  return path;
}

bool CCheckVersion::IsInstallerNameRefused() {
  Json::Value json;
  if (!ReadVersionJson(GetUpdateFolder(), &json)) return false;
  const Json::Value& installer = json["installer"];
  // A missing, empty or non-string name is not a refusal. Any reason that leaves GetInstallerPath
  // empty counts as one, a path that is too long included.
  return installer.isString() && !installer.asString().empty() && GetInstallerPath().empty();
}

void CCheckVersion::RemoveUpdateFiles() {
  const std::wstring folder = GetUpdateFolder();
  Json::Value json;
  if (folder.empty() || !ReadVersionJson(folder, &json)) {
    // Without a JSON object there is no package name to follow, so only version.json is deleted.
    if (!folder.empty()) ::DeleteFileW((folder + L"\\" + kVersionFile).c_str());
    return;
  }
  const Json::Value& installer = json["installer"];
  // When no package is named, this block is skipped and version.json alone is deleted.
  if (installer.isString() && !installer.asString().empty()) {
    const std::wstring path = GetInstallerPath();
    if (path.empty()) return;  // a name we may not touch: leave everything as it is
    ::DeleteFileW(path.c_str());
  }
  ::DeleteFileW((folder + L"\\" + kVersionFile).c_str());
}

std::wstring CCheckVersion::GetNewVersion() {
  Json::Value json;
  if (!ReadVersionJson(GetUpdateFolder(), &json)) return std::wstring();
  const std::wstring offered = winhelpers::WideStringMember(json, "version");
  // Fields compare as numbers: 5.2.9 is older than 5.2.10. With 5.2.1034 installed, an offer of
  // 5.2.1034.9 counts as equal and is removed. An empty installed version parses as 0.0.0, so any
  // offer above that is newer.
  if (CompareVersion(ParseVersion(offered), ParseVersion(GetInstalledVersion())) <= 0) {
    RemoveUpdateFiles();
    return std::wstring();
  }
  const std::wstring package = GetInstallerPath();
  // Both files stay, so a package that arrives after its version.json is found by a later call.
  if (package.empty() || !FileExists(package)) return std::wstring();
  return offered;
}

std::wstring COutlookPluginCheckVersion::GetUpdateFolder() {
  wchar_t product[MAX_PATH] = {};
  if (!GetAppDataProductPath(L"", product)) return std::wstring();
  // EnsureFolder adds its own separator. A doubled one would be collapsed by GetFullPathNameW, and
  // GetInstallerPath would then refuse every package in the folder.
  std::wstring base(product);
  while (!base.empty() && (base.back() == L'\\' || base.back() == L'/')) base.pop_back();
  return EnsureFolder(base, kUpdateFolderName);
}

namespace {

struct ClassKeyPlace {
  HKEY root;
  const wchar_t* prefix;
  REGSAM view;
};

// Where the add-in's class may be registered: per user and per machine, in
// either registry view.
const ClassKeyPlace kAddinClassPlaces[] = {
    {HKEY_CURRENT_USER, L"Software\\Classes\\", KEY_WOW64_64KEY},
    {HKEY_CURRENT_USER, L"Software\\Classes\\", KEY_WOW64_32KEY},
    {HKEY_LOCAL_MACHINE, L"Software\\Classes\\", KEY_WOW64_64KEY},
    {HKEY_LOCAL_MACHINE, L"Software\\Classes\\", KEY_WOW64_32KEY},
};

}  // namespace

bool COutlookPluginCheckVersion::IsInstalled() {
  for (const ClassKeyPlace& place : kAddinClassPlaces) {
    if (RegKeyOpens(place.root, (std::wstring(place.prefix) + kAddinServerKey).c_str(), place.view))
      return true;
  }
  return false;
}

std::wstring COutlookPluginCheckVersion::GetInstalledVersion() {
  if (!IsInstalled()) return std::wstring();
  // Starts at 0.0.0, so a registration whose path or file version cannot be read still yields
  // "0.0.0" and not an empty text. With 5.1.9 under the user's key and 5.2.0 under the machine's,
  // the result is "5.2.0".
  VersionTriple highest;
  for (const ClassKeyPlace& place : kAddinClassPlaces) {
    std::wstring server;
    if (!ReadRegText(place.root, (std::wstring(place.prefix) + kAddinServerKey).c_str(), nullptr, place.view,
                     &server))
      continue;
    const VersionTriple version = GetFileProductVersion(server);
    if (CompareVersion(version, highest) > 0) highest = version;
  }
  return FormatVersion(highest);
}

std::wstring CLyncPluginCheckVersion::GetUpdateFolder() {
  Brm::CStringT<wchar_t> appData;
  if (!GetAppDataPath(appData)) return std::wstring();
  std::wstring base(appData.c_str());
  while (!base.empty() && (base.back() == L'\\' || base.back() == L'/')) base.pop_back();
  // The inner call creates the product folder first, since the outer one cannot create two levels.
  // If the inner call fails, its empty result passes through.
  return EnsureFolder(EnsureFolder(base, kLyncProductFolder), kUpdateFolderName);
}

bool CLyncPluginCheckVersion::IsInstalled() {
  return RegKeyOpens(HKEY_LOCAL_MACHINE, kLync15Key, 0) ||
         RegKeyOpens(HKEY_LOCAL_MACHINE, kCommunicatorKey, 0);
}

std::wstring CLyncPluginCheckVersion::GetInstalledVersion() {
  std::wstring path;
  // The 15.0 key wins when both exist. The other is not tried when the first merely lacks a usable
  // path.
  const wchar_t* key = RegKeyOpens(HKEY_LOCAL_MACHINE, kLync15Key, 0) ? kLync15Key : kCommunicatorKey;
  if (!RegKeyOpens(HKEY_LOCAL_MACHINE, key, 0)) return std::wstring();
  // The result may be ignored: on failure `path` stays empty and the version becomes "0.0.0".
  ReadRegText(HKEY_LOCAL_MACHINE, key, L"ApplicationInstallPath", 0, &path);
  return FormatVersion(GetFileProductVersion(path));
}

}  // namespace addinstarter
