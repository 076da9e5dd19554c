/*
 * Builds the folders in which a product may be installed and searches them for copies. A numbered
 * kind selects a base folder through a replaceable source, and GetProductFolder adds the product's
 * name and keeps the result in the helper. The Check functions then try the bin folders below it
 * and append a record for each one that holds all marker files. Replacing the source raises a
 * generation number, by which each helper notices that its kept folders are outdated.
 */
#include "bridge/product_path_helper.h"

#include <windows.h>

#include <cstring>
#include <shlobj.h>

#include "bridge/appv_shortcut.h"
#include "bridge/client_protocol.h"

namespace cp = client_protocol;

namespace {

ProductBaseFolderFn g_baseFolderSource = &SystemProductBaseFolder;
unsigned g_sourceGeneration = 0;

constexpr std::size_t kMaxFolderLength = 1023;

// Leaves exactly the form callers append to, a path ending in a backslash, as in "C:\Program
// Files\".
bool SpecialFolder(int csidl, bool create, std::string* base) {
  char path[MAX_PATH] = {};
  if (!::SHGetSpecialFolderPathA(nullptr, path, csidl, create ? TRUE : FALSE)) return false;
  *base = path;
  if (base->empty()) return false;
  if (base->back() != '\\') base->push_back('\\');
  return true;
}

const char* ProductFolderName(int productKind) {
  return productKind == 1 ? "VenueLink" : "Parlanten Meeting";
}

// Marker files of each product kind.
constexpr const char* kConnectorMarkers[] = {"VenueLink.exe", "vlCore.dll", "vlMedia.dll", "vlNet.dll"};
constexpr const char* kControllerMarkers[] = {"RoomController.exe", "Brmlib.dll", "rcSdk.dll"};

}  // namespace

bool SystemProductBaseFolder(int kind, bool create, std::string* base) {
  switch (kind) {
    case 0:
      return SpecialFolder(CSIDL_APPDATA, create, base);
    case 1:
      return SpecialFolder(CSIDL_LOCAL_APPDATA, create, base);
    // Kinds 7 and 8 share the bases of 2 and 6; they differ in the name GetProductFolder appends.
    case 2:
    case 7:
      return SpecialFolder(CSIDL_PROGRAM_FILES, create, base);
    case 3: {
      char path[MAX_PATH] = {};
      // GetTempPathA already ends its path with a backslash, so none is added.
      const DWORD length = ::GetTempPathA(259, path);
      if (length == 0 || length >= 259) return false;
      *base = path;
      return true;
    }
    case 4:
      return SpecialFolder(CSIDL_INTERNET_CACHE, create, base);
    case 5: {
      char path[MAX_PATH] = {};
      const DWORD length = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
      if (length == 0 || length >= MAX_PATH) return false;
      char drive[_MAX_DRIVE] = {};
      char dir[_MAX_DIR] = {};
      // The directory part keeps its trailing backslash: "C:\A\b.exe" gives "C:" and "\A\", joined
      // to "C:\A\".
      if (_splitpath_s(path, drive, sizeof drive, dir, sizeof dir, nullptr, 0, nullptr, 0) != 0) return false;
      *base = std::string(drive) + dir;
      return !base->empty();
    }
    case 6:
    case 8:
      return SpecialFolder(CSIDL_PROGRAM_FILESX86, create, base);
    case 9: {
      std::wstring target;
      return FindAppVShortcut(&target, nullptr) && AppVBaseFromTarget(target, base);
    }
    default:
      return false;
  }
}

ProductBaseFolderFn SetProductBaseFolderSource(ProductBaseFolderFn source) {
  const ProductBaseFolderFn previous = g_baseFolderSource;
  // Null brings the system's folders back. The previous source is returned so that a caller can
  // restore it.
  g_baseFolderSource = source != nullptr ? source : &SystemProductBaseFolder;
  ++g_sourceGeneration;
  return previous;
}

void FreeProductFolders(CKivoProductPathHelper& helper) {
  for (std::string& folder : helper.folders) folder.clear();
}

int GetProductFolder(CKivoProductPathHelper& helper, int kind, bool create, std::string* folder) {
  // Loops over the kinds rely on this separate code to see that they have passed the last one.
  if (kind < 0 || kind >= CKivoProductPathHelper::kFolderKinds) return kProductFolderBadKind;
  if (helper.sourceGeneration != g_sourceGeneration) {
    FreeProductFolders(helper);
    helper.sourceGeneration = g_sourceGeneration;
  }
  std::string& kept = helper.folders[static_cast<std::size_t>(kind)];
  // Empty means not built yet. A failure is not kept, so the next call asks the source again.
  if (kept.empty()) {
    std::string base;
    if (!g_baseFolderSource(kind, create, &base) || base.empty()) return kProductFolderNoBase;
    // With the base "C:\P\", kind 2 of product 1 gives "C:\P\VenueLink" and kind 7 gives
    // "C:\P\KivoVDI", whatever the product.
    std::string built = base + (kind >= 7 ? "KivoVDI" : ProductFolderName(helper.productKind));
    // The one extra character is the backslash appended below.
    if (built.size() + 1 > kMaxFolderLength) return kProductFolderNoBase;
    if (create) ::CreateDirectoryA(built.c_str(), nullptr);
    kept = built + '\\';
  }
  if (folder != nullptr) *folder = kept;
  return kProductFolderOk;
}

bool FileExistsInFolder(const std::string& folder, const char* fileName) {
  const std::string path = folder + '\\' + fileName;
  if (path.size() > kMaxFolderLength) return false;
  return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Returns 0 only when an accepted path does not fit the record. A folder that is absent or lacks a
// marker gives 1 as well, so callers learn of a find from the list.
int CheckProductFolder(const char* base, const char* name, const CKivoProductPathHelper& helper,
                       ProductList* list) {
  if (base == nullptr || name == nullptr || list == nullptr) return 1;
  const std::string candidate = std::string(base) + name;
  if (candidate.size() > kMaxFolderLength) return 1;
  const DWORD attributes = ::GetFileAttributesA(candidate.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return 1;

  const auto allPresent = [&](const auto& markers) {
    for (const char* marker : markers) {
      if (!FileExistsInFolder(candidate, marker)) return false;
    }
    return true;
  };
  // The product decides the marker set, and one missing marker is enough to reject the folder.
  const bool accepted = helper.productKind == 1   ? allPresent(kConnectorMarkers)
                        : helper.productKind == 2 ? allPresent(kControllerMarkers)
                                                  : allPresent(cp::kClientMarkerFiles);
  if (!accepted) return 1;

  ProductRecord record;
  if (candidate.size() + 1 >= sizeof record.path) return 0;
  std::memcpy(record.path, candidate.c_str(), candidate.size() + 1);
  list->push_back(record);
  return 1;
}

int CheckBinFolders(const CKivoProductPathHelper& helper, const char* base, ProductList* list) {
  if (base == nullptr) return 1;
  int result = 1;
  // All seven names are tried even after a find or a failure, so one base can add several records.
  for (const char* name : {"bin", "bin_00", "bin_01", "bin_02", "bin_03", "bin_04", "bin_05"}) {
    if (CheckProductFolder(base, name, helper, list) == 0) result = 0;
  }
  return result;
}

// Searches the kinds in numeric order without creating folders. A kind without a folder makes the
// result 0 but does not end the search, so the list may hold records even then.
int CheckKivoProductInfo(CKivoProductPathHelper& helper, ProductList* list) {
  int result = 1;
  for (int kind = 0;; ++kind) {
    std::string folder;
    const int code = GetProductFolder(helper, kind, false, &folder);
    if (code == kProductFolderBadKind) break;
    if (code != kProductFolderOk) {
      result = 0;
      continue;
    }
    if (CheckBinFolders(helper, folder.c_str(), list) == 0) result = 0;
  }
  return result;
}
