// Launcher-side tools around the product folders: removing a folder tree,
// finding a place where a product folder can be written, and the ordered
// scan. Narrow paths in the ANSI code page.
#pragma once

#include <cstddef>

#include "bridge/product_path_helper.h"

namespace ProductPathHelper {
// Removes `path` with everything in it. 1 when the folder is gone, else 0.
// A path that does not fit 259 characters is refused (0), never shortened.
int RecursiveRemoveDirA(const char* path);
}  // namespace ProductPathHelper

// 1 when a sub-folder `name` can be created in `folder` (which is created
// first when missing). The probe removes only what it created itself: when a
// sub-folder of that name already exists, it and its content stay, and a
// probe folder of a fresh name is tried instead.
int CanCreateSubfolder(const char* folder, const char* name);

// For the folder kinds from 0 up (created as needed), the first kind with a
// candidate name that passes CanCreateSubfolder: `out` = folder + name. The
// walk stops at the first kind that cannot be built. False for a null `out`,
// a capacity under 260, or no candidates.
bool FindWritableSubfolder(const char* const* names, int count, CKivoProductPathHelper& helper, char* out,
                           std::size_t capacity);

// The same walk, accepting a kind only when every candidate passes (without
// candidates: "kivoinstall000"); `out` = the folder.
bool FindWritableFolder(const char* const* names, int count, CKivoProductPathHelper& helper, char* out,
                        std::size_t capacity);

// FindWritableFolder's rule for kind 2 (program files) only.
bool IsProgramFilesWritable(const char* const* names, int count, CKivoProductPathHelper& helper, char* out,
                            std::size_t capacity);

// FindWritableSubfolder's rule for kind 2 only.
bool FindWritableProgramFilesSubfolder(const char* const* names, int count, CKivoProductPathHelper& helper,
                                       char* out, std::size_t capacity);

// True when `path` is, ignoring case, the 32-bit program-files folder or lies
// inside it.
bool IsUnderProgramFilesX86(const char* path);

// CheckKivoProductInfo over the kinds 6, 2, 0, 1, 3, 4, 5 in that order.
int CheckKivoProductInfoOrdered(CKivoProductPathHelper& helper, ProductList* list);
