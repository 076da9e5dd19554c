/*
 * Finds a client published through App-V by reading the targets of desktop shortcuts, and turns
 * such a target into a product base folder. FindAppVShortcut walks the user's desktop and then the
 * common one; every .lnk there goes through ResolveAppVClientShortcut, which reads the stored
 * target, tests it and expands its variable. AppVBaseFromTarget then cuts that target down to the
 * base. The shortcuts are read through COM, so the calling thread must have COM initialized.
 */
#include "bridge/appv_shortcut.h"

#include <windows.h>

#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <wrl/client.h>

#include <cwctype>

#include "bridge/client_text.h"
#include "platform/unique_handle.h"
#include "winhelpers/debug_output.h"

namespace {

constexpr wchar_t kAppVClientFolder[] = L"\\Microsoft\\AppV\\Client\\";
constexpr wchar_t kAppVClientProgram[] = L"\\KivoVDI\\bin\\Kivo.exe";
constexpr wchar_t kLocalAppDataVariable[] = L"%LOCALAPPDATA%";

void DebugOut(const std::wstring& text) {
  winhelpers::DebugOut(text.c_str());
}

std::wstring Lower(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
  return text;
}

}  // namespace

// `target` is filled only after every step has succeeded, so a failure leaves it empty. A shortcut
// without a file path gives S_FALSE, which still counts as success with an empty target.
long ResolveShortcutTarget(const std::wstring& shortcut, std::wstring* target) {
  if (target == nullptr) return E_POINTER;
  target->clear();
  Microsoft::WRL::ComPtr<IShellLinkW> link;
  HRESULT hr = ::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&link));
  if (FAILED(hr)) return hr;
  Microsoft::WRL::ComPtr<IPersistFile> file;
  hr = link.As(&file);
  if (FAILED(hr)) return hr;
  wchar_t path[MAX_PATH] = {};
  lstrcpynW(path, shortcut.c_str(), MAX_PATH);
  hr = file->Load(path, STGM_READ);
  // The flags keep Resolve from showing a dialog, searching for a moved target or rewriting the
  // shortcut: a desktop scan must have no such side effects.
  if (SUCCEEDED(hr))
    hr = link->Resolve(nullptr, SLR_NO_UI | SLR_NOUPDATE | SLR_NOSEARCH | SLR_NOTRACK | SLR_NOLINKINFO);
  wchar_t raw[MAX_PATH] = {};
  // The raw form keeps environment variables as written, which is why ResolveAppVClientShortcut
  // has to expand %LOCALAPPDATA% itself.
  if (SUCCEEDED(hr)) hr = link->GetPath(raw, MAX_PATH, nullptr, SLGP_RAWPATH);
  if (SUCCEEDED(hr)) {
    wchar_t description[MAX_PATH] = {};
    hr = link->GetDescription(description, MAX_PATH);
  }
  if (SUCCEEDED(hr)) *target = raw;
  return hr;
}

// Both pieces must occur, compared with letter case, so a shortcut to an ordinary installation
// outside the App-V folder does not pass.
bool IsAppVClientTarget(const std::wstring& target) {
  return target.find(kAppVClientFolder) != std::wstring::npos &&
         target.find(kAppVClientProgram) != std::wstring::npos;
}

std::wstring ExpandLocalAppData(const std::wstring& target, const std::wstring& localAppData) {
  std::wstring result = target;
  const std::wstring variable = Lower(kLocalAppDataVariable);
  std::size_t at = 0;
  // The search runs on a lowered copy and the replacement on the original; lowering maps character
  // to character, so positions agree. "%LocalAppData%\Microsoft" with "C:\L" becomes
  // "C:\L\Microsoft".
  while ((at = Lower(result).find(variable, at)) != std::wstring::npos) {
    result.replace(at, variable.size(), localAppData);
    // Continues behind the inserted text, so a folder that itself contained the variable could not
    // make the loop endless.
    at += localAppData.size();
  }
  return result;
}

bool IsAppVClientShortcut(const std::wstring& shortcut) {
  std::wstring target;
  const bool resolved = SUCCEEDED(ResolveShortcutTarget(shortcut, &target));
  DebugOut(shortcut);
  DebugOut(L"real path");
  DebugOut(target);
  return resolved && IsAppVClientTarget(target);
}

bool ResolveAppVClientShortcut(const std::wstring& shortcut, std::wstring* target) {
  if (target == nullptr) return false;
  const bool resolved = SUCCEEDED(ResolveShortcutTarget(shortcut, target));
  DebugOut(shortcut);
  DebugOut(L"real path ");
  DebugOut(*target);
  // A refused shortcut leaves its target in `*target`; only the return value tells whether it is
  // the client's.
  if (!resolved || !IsAppVClientTarget(*target)) return false;
  if (Lower(*target).find(Lower(kLocalAppDataVariable)) != std::wstring::npos) {
    wchar_t localAppData[MAX_PATH] = {};
    if (::SHGetSpecialFolderPathW(nullptr, localAppData, CSIDL_LOCAL_APPDATA, TRUE)) {
      *target = ExpandLocalAppData(*target, localAppData);
    }
  }
  return true;
}

bool FindAppVShortcutInFolder(const std::wstring& folder, std::wstring* shortcut, std::wstring* target) {
  // Works with full paths, so the process's current directory is left alone.
  WIN32_FIND_DATAW data = {};
  const platform::UniqueFindHandle find(::FindFirstFileW((folder + L"\\*.lnk").c_str(), &data));
  if (!find) return false;
  bool found = false;
  do {
    const std::wstring candidate = folder + L"\\" + data.cFileName;
    std::wstring candidateTarget;
    // The outputs are written only on a match, so a folder without one leaves them untouched for
    // the next folder.
    if (ResolveAppVClientShortcut(candidate, &candidateTarget)) {
      if (shortcut != nullptr) *shortcut = candidate;
      if (target != nullptr) *target = candidateTarget;
      DebugOut(L"found a kivo appv lnk");
      DebugOut(candidateTarget);
      found = true;
    }
  } while (!found && ::FindNextFileW(find.get(), &data));
  return found;
}

bool FindAppVShortcut(std::wstring* target, std::wstring* shortcut) {
  wchar_t folder[MAX_PATH] = {};
  if (!::SHGetSpecialFolderPathW(nullptr, folder, CSIDL_DESKTOPDIRECTORY, FALSE)) return false;
  if (FindAppVShortcutInFolder(folder, shortcut, target)) return true;
  if (!::SHGetSpecialFolderPathW(nullptr, folder, CSIDL_COMMON_DESKTOPDIRECTORY, FALSE)) return false;
  return FindAppVShortcutInFolder(folder, shortcut, target);
}

bool AppVBaseFromTarget(const std::wstring& target, std::string* base) {
  if (base == nullptr) return false;
  // The cut falls before the leaf that GetProductFolder appends again:
  // "C:\L\X\KivoVDI\bin\Kivo.exe" gives "C:\L\X\".
  const std::size_t at = target.find(L"\\KivoVDI");
  if (at == std::wstring::npos) return false;
  // The same code page as every other product folder; a folder that the
  // ANSI code page cannot spell is no folder at all (a substituted character
  // would name another one).
  const std::wstring folder = target.substr(0, at + 1);
  const std::string ansi = WideToAnsi(folder.c_str());
  if (AnsiToWide(ansi.c_str()) != folder) return false;
  *base = ansi;
  return true;
}
