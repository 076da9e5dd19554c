// The places where the meeting client can be installed, and the marker-file
// test that tells an installation from any other folder.
//
// A client installation is a "bin" folder (or "bin_00" to "bin_05") below one
// of ten candidate product folders, each identified by its folder kind:
//
//   0 roaming application data   1 local application data   2 program files
//   3 temporary folder           4 Internet cache            5 own program's folder
//   6 32-bit program files       7 program files\KivoVDI     8 32-bit program files\KivoVDI
//   9 the App-V folder (from the client's App-V desktop shortcut)
//
// Folders are narrow texts in the ANSI code page, each ending with '\'. A
// folder once built is kept by its helper and never rebuilt.
//
// Finding a folder here says nothing about trust: several kinds are writable
// by the user, so whoever starts a program found here checks its signature
// first (see CPluginImpHelper::LaunchPTApp).
#pragma once

#include <array>
#include <string>
#include <vector>

class CKivoProductPathHelper {
 public:
  // Removes the wide `path` with everything in it (the launcher's form of
  // ProductPathHelper::RecursiveRemoveDirA, product_folder_tools.h). 1 when
  // the folder is gone, else 0.
  static int RecursiveRemoveDirA(const wchar_t* path);

  static constexpr int kFolderKinds = 10;
  std::array<std::string, kFolderKinds> folders;  // empty until built
  int productKind = 0;            // 0 the meeting client, 1 the room connector, 2 the room-system controller
  unsigned sourceGeneration = 0;  // the base-folder source the folders were built from
};

void FreeProductFolders(CKivoProductPathHelper& helper);

struct ProductRecord {
  int reserved0 = 0;
  int reserved1 = 1;
  char path[260] = {};
  int reserved2 = 0;
};
using ProductList = std::vector<ProductRecord>;

// Result codes of GetProductFolder.
enum ProductFolderResult : int {
  kProductFolderOk = 0,
  kProductFolderBadKind = 1,
  kProductFolderNoMemory = 2,
  kProductFolderNoBase = 3,
};

// Where a folder kind's base comes from: fills `base` (ending with '\'; for
// kind 9 the App-V folder cut right after the '\' before "KivoVDI") and
// returns true, or returns false when the base cannot be had. `create` asks
// for missing special folders to be created.
using ProductBaseFolderFn = bool (*)(int kind, bool create, std::string* base);

// The system's places (the default). Tests replace it to keep to their own
// temporary folders; null restores the default. Folders that a helper built
// from an earlier source are forgotten and built anew from the current one.
bool SystemProductBaseFolder(int kind, bool create, std::string* base);
void SetProductBaseFolderSource(ProductBaseFolderFn source);

// The product folder of `kind`: base + leaf ("Parlanten Meeting", "VenueLink"
// for product kind 1, or "KivoVDI" for kinds 7 to 9) + '\'. With `create`
// the folder is created before it is first kept.
int GetProductFolder(CKivoProductPathHelper& helper, int kind, bool create, std::string* folder);

bool FileExistsInFolder(const std::string& folder, const char* fileName);

// Accepts base + name (no separator inserted) as an installation when it is a
// folder holding all of the product's marker files, by appending a record.
// 0 only when an accepted path does not fit a record, else 1.
int CheckProductFolder(const char* base, const char* name, const CKivoProductPathHelper& helper,
                       ProductList* list);

// CheckProductFolder for "bin" and "bin_00" to "bin_05", in that order.
int CheckBinFolders(const CKivoProductPathHelper& helper, const char* base, ProductList* list);

// Scans the bin folders of every folder kind, 0 to 9, into `list`. 1 when
// every kind could be built and checked, else 0 (the list holds what was
// found either way).
int CheckKivoProductInfo(CKivoProductPathHelper& helper, ProductList* list);
