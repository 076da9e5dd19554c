// Deletion that stays inside a folder. A folder link (junction or symbolic
// link) inside a cleaned folder must never lead a cleaner to files outside
// it: the cleaners never descend into a link, and every path they delete
// must resolve, links and all, to a place under the root they clean.
// Internal to Brmlib.
#pragma once

#include <windows.h>

#include <string>

namespace Brm {
namespace detail {

bool IsLink(DWORD attributes);

// The root's resolved path (long names, drive mappings undone) when the
// root is a folder that exists, is no link and lies on no link; else empty.
// An empty root is refused: it would mean the current drive's root.
std::wstring ResolvedRoot(const std::wstring& root);

// The resolved path of an open file or folder, without the "\\?\" prefix;
// empty when it cannot be had.
std::wstring FinalPath(HANDLE handle);

// The resolved path of a file or folder, links followed, without a final
// separator; empty when it cannot be opened.
std::wstring ResolvedPath(const std::wstring& folder);
std::wstring FullPath(const std::wstring& path);
std::wstring WithoutFinalSeparator(std::wstring path);

// Whether `path` (not followed when it is itself a link) resolves to a
// place strictly under `resolvedRoot`.
bool StaysInside(const std::wstring& path, const std::wstring& resolvedRoot);

}  // namespace detail
}  // namespace Brm
