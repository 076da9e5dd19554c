/*
 * Reads a module's string resource as UTF-8, or gives an empty string if the module does not load
 * or lacks the id.
 */
#include "test_support/module_text.h"

namespace test_support {

std::string ModuleString(const std::wstring& path, UINT id) {
  HMODULE module = ::LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (module == nullptr) return std::string();
  const wchar_t* text = nullptr;
  // With size 0 LoadStringW returns a pointer into the resource, which need not end in a null,
  // hence the explicit length below.
  const int length = ::LoadStringW(module, id, reinterpret_cast<wchar_t*>(&text), 0);
  std::string utf8;
  if (length > 0) {
    utf8.resize(static_cast<std::size_t>(length) * 4);
    utf8.resize(static_cast<std::size_t>(::WideCharToMultiByte(
        CP_UTF8, 0, text, length, utf8.data(), static_cast<int>(utf8.size()), nullptr, nullptr)));
  }
  ::FreeLibrary(module);
  return utf8;
}

}  // namespace test_support
