/*
 * Finds a resource DLL by starting in the folder of the module this code runs in, keeps it loaded
 * and reads strings, texts and files out of it. LoadModule must succeed first; until then the
 * readers return an empty string or 0. Strings and texts are looked up at the id plus an offset
 * for the interface language, then at the bare id, so an untranslated entry still yields the
 * neutral one. The language comes from Windows unless another source has been set.
 */
#include "winhelpers/resource_loader.h"

#include <shlwapi.h>

#include <cwchar>
#include <string>

#include "platform/unique_handle.h"
#include "winhelpers/debug_output.h"
#include "winhelpers/process.h"
#include "winhelpers/text_decoding.h"

using winhelpers::DebugOut;

namespace {

winhelpers::UiLanguageSource g_uiLanguageSource = nullptr;

// A resource type for a message: its name, or "#n" for an integer type
// (printing an integer type as text would read from a bogus address).
std::wstring TypeName(const wchar_t* type) {
  if (IS_INTRESOURCE(type)) return L"#" + std::to_wstring(reinterpret_cast<ULONG_PTR>(type));
  return type;
}

// The bytes of resource (id, type) of `module`, or null.
const unsigned char* ResourceBytes(HMODULE module, WORD id, const char* type, DWORD* size) {
  // The size is written only when the resource is found and loaded. The bytes belong to the
  // module: they must not be freed and last only while it stays loaded.
  HRSRC found = ::FindResourceA(module, MAKEINTRESOURCEA(id), type);
  if (!found) return nullptr;
  HGLOBAL loaded = ::LoadResource(module, found);
  if (!loaded) return nullptr;
  *size = ::SizeofResource(module, found);
  return static_cast<const unsigned char*>(::LockResource(loaded));
}

}  // namespace

namespace winhelpers {

// The sublanguage is ignored for French, German and Spanish, so 0x040C and 0x0C0C both give 5000.
// Chinese is matched on the full id: 0x0404 gives 50000, while 0x0804 falls through to 0.
int LanguageOffsetFor(LANGID language) {
  const LANGID primary = PRIMARYLANGID(language);
  if (primary == LANG_FRENCH) return 5000;
  if (primary == LANG_GERMAN) return 10000;
  if (primary == LANG_SPANISH) return 20000;
  if (language == 0x0C04 || language == 0x0404) return 50000;  // Chinese: Hong Kong SAR, Taiwan
  return 0;
}

// "C:\App\x64" becomes "C:\App\" with its separator kept, and "C:\App\bin64" comes back unchanged.
// After a trailing separator the last part is empty, so that folder is unchanged too.
std::wstring ResourceFallbackFolder(const std::wstring& folder) {
  const size_t separator = folder.find_last_of(L"\\/");
  const size_t start = separator == std::wstring::npos ? 0 : separator + 1;
  // Only a folder named x64 is the architecture's sub-folder: trimming the
  // characters 'x', '6', '4' one by one would turn "bin64" into "bin".
  if (::CompareStringOrdinal(folder.c_str() + start, -1, L"x64", -1, TRUE) != CSTR_EQUAL) return folder;
  return folder.substr(0, start);
}

// Returns the replaced source so that a caller can put it back; null restores the Windows setting.
UiLanguageSource SetUiLanguageSource(UiLanguageSource source) {
  UiLanguageSource previous = g_uiLanguageSource;
  g_uiLanguageSource = source;
  return previous;
}

LANGID UiLanguage() {
  return g_uiLanguageSource ? g_uiLanguageSource() : ::GetUserDefaultUILanguage();
}

}  // namespace winhelpers

CResourceLoader::CResourceLoader() = default;

CResourceLoader::~CResourceLoader() = default;

int CResourceLoader::LoadModule(const wchar_t* fileName) {
  // A loader holds one module: once it is loaded, later calls succeed at once, whatever file name
  // they pass.
  if (m_hRes) return 1;
  if (!fileName) return 0;
  wchar_t path[MAX_PATH] = {};
  ::GetModuleFileNameW(GetCurrentModuleHandle(), path, MAX_PATH);
  ::PathRemoveFileSpecW(path);
  ::PathAppendW(path, fileName);
  // When the file is missing, its name is cut off again and the folder examined: an x64 folder
  // gives way to its parent, any other folder leads to the same path as before.
  if (!::PathFileExistsW(path)) {
    ::PathRemoveFileSpecW(path);
    const std::wstring folder = winhelpers::ResourceFallbackFolder(path);
    if (folder.size() >= MAX_PATH) return 0;
    std::wcscpy(path, folder.c_str());
    ::PathAppendW(path, fileName);
  }
  m_hRes.reset(::LoadLibraryW(path));
  if (!m_hRes) m_hRes.reset(::LoadLibraryExW(path, nullptr, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR));
  return m_hRes ? 1 : 0;
}

HMODULE CResourceLoader::GetModule() const {
  return m_hRes.get();
}

int CResourceLoader::GetLanguageOffset() const {
  return winhelpers::LanguageOffsetFor(winhelpers::UiLanguage());
}

// For a German user id 101 is tried as 10101, then as 101. The buffer holds 255 characters and the
// closing zero; LoadStringW cuts off longer strings.
Brm::CStringT<wchar_t> CResourceLoader::LoadStringById(UINT id) const {
  if (!m_hRes) return Brm::CStringT<wchar_t>();
  wchar_t buffer[256] = {};
  int length = ::LoadStringW(m_hRes.get(), id + static_cast<UINT>(GetLanguageOffset()), buffer, 256);
  if (length <= 0) length = ::LoadStringW(m_hRes.get(), id, buffer, 256);
  if (length <= 0) return Brm::CStringT<wchar_t>();
  return Brm::CStringT<wchar_t>(buffer, static_cast<size_t>(length));
}

Brm::CStringT<wchar_t> CResourceLoader::LoadTextResource(UINT id, const char* type) const {
  if (!m_hRes || !type) return Brm::CStringT<wchar_t>();
  DWORD size = 0;
  const unsigned char* bytes = ResourceBytes(
      m_hRes.get(), static_cast<WORD>((id + static_cast<UINT>(GetLanguageOffset())) & 0xFFFF), type, &size);
  if (!bytes) bytes = ResourceBytes(m_hRes.get(), static_cast<WORD>(id & 0xFFFF), type, &size);
  if (!bytes) return Brm::CStringT<wchar_t>();
  return Brm::CStringT<wchar_t>(winhelpers::DecodeResourceText(bytes, size));
}

int CResourceLoader::ExtractFileFromRes(UINT id, const wchar_t* type, const wchar_t* path) const {
  if (!path || !type) return 0;
  if (!m_hRes) {
    DebugOut(L"CResourceLoader::ExtractFileFromRes: m_hRes is NULL!\n");
    return 0;
  }
  // The id is used as given here, with no language offset.
  HRSRC found = ::FindResourceW(m_hRes.get(), MAKEINTRESOURCEW(id), type);
  if (!found) {
    winhelpers::DebugOutF(L"CResourceLoader::ExtractFileFromRes: cannot find %ls resource! Error=%d\n",
                          TypeName(type).c_str(), static_cast<int>(::GetLastError()));
    return 0;
  }
  HGLOBAL loaded = ::LoadResource(m_hRes.get(), found);
  if (!loaded) {
    DebugOut(L"CResourceLoader::ExtractFileFromRes: LoadResource failed!\n");
    DebugOut(TypeName(type).c_str());
    return 0;
  }
  const void* bytes = ::LockResource(loaded);
  if (!bytes) {
    DebugOut(L"CResourceLoader::ExtractFileFromRes: LockResource failed!\n");
    DebugOut(TypeName(type).c_str());
    return 0;
  }
  const DWORD size = ::SizeofResource(m_hRes.get(), found);
  // CREATE_ALWAYS is refused for an existing hidden or system file, so the old file is deleted
  // first.
  if (::PathFileExistsW(path)) ::DeleteFileW(path);
  platform::UniqueKernelHandle file(
      ::CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  if (!file) {
    DebugOut(L"CResourceLoader::ExtractFileFromRes:: Create File Failed!\n");
    return 0;
  }
  DWORD written = 0;
  // A short write counts as a failure even when WriteFile reports success.
  return ::WriteFile(file.get(), bytes, size, &written, nullptr) && written == size ? 1 : 0;
}
