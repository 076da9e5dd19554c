// Windows calls behind the string class and the text functions.
#include <windows.h>
#include <comutil.h>
#include <oleauto.h>

#include "platform/unique_handle.h"
#include "win_text.h"

namespace Brm {
namespace win {

int CompareNoCase(const char* a, int aLength, const char* b, int bLength) {
  const int result = ::CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a, aLength, b, bLength);
  // CompareString answers 1, 2 or 3, so a first text that sorts after the second gives 3 - 2 = 1.
  // Zero is its failure value and maps to -2, which no ordering can produce.
  return result == 0 ? -2 : result - 2;
}

int CompareNoCase(const wchar_t* a, int aLength, const wchar_t* b, int bLength) {
  const int result = ::CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a, aLength, b, bLength);
  return result == 0 ? -2 : result - 2;
}

namespace {
// With ALLOCATE_BUFFER the system allocates the result and stores its address through the buffer
// argument, which is why the callers cast the address of a pointer to a character pointer.
constexpr DWORD kFormatFlags = FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ALLOCATE_BUFFER;
}  // namespace

bool FormatFromString(const char* source, va_list* args, std::string* out) {
  platform::UniqueLocalMemory<char*> buffer;
  const DWORD n =
      ::FormatMessageA(kFormatFlags, source, 0, 0, reinterpret_cast<char*>(buffer.put()), 0, args);
  // On this path the caller's string keeps its old content; when a buffer arrives with zero
  // length, the string is emptied and the result is still false.
  if (!buffer) return false;
  out->assign(buffer.get(), n);
  return n != 0;
}

bool FormatFromString(const wchar_t* source, va_list* args, std::wstring* out) {
  platform::UniqueLocalMemory<wchar_t*> buffer;
  const DWORD n =
      ::FormatMessageW(kFormatFlags, source, 0, 0, reinterpret_cast<wchar_t*>(buffer.put()), 0, args);
  if (!buffer) return false;
  out->assign(buffer.get(), n);
  return n != 0;
}

int LoadResourceString(void* module, unsigned int id, char* buffer, int bufferSize) {
  return ::LoadStringA(static_cast<HINSTANCE>(module), id, buffer, bufferSize);
}

int LoadResourceString(void* module, unsigned int id, wchar_t* buffer, int bufferSize) {
  return ::LoadStringW(static_cast<HINSTANCE>(module), id, buffer, bufferSize);
}

namespace {
void AssignBstr(BSTR text, std::wstring* out) {
  if (text == nullptr) {
    out->clear();
  } else {
    // The length comes from the BSTR itself, so NUL units inside the text are kept.
    out->assign(text, ::SysStringLen(text));
  }
}
}  // namespace

bool VariantText(const tagVARIANT& value, int convert, std::wstring* out) {
  if (V_VT(&value) == VT_BSTR) {
    AssignBstr(V_BSTR(&value), out);
    return true;
  }
  if (convert == 0) return false;
  _variant_t text;
  // The source is only read, because the converted value goes into a separate variant. That
  // variant's destructor frees the new BSTR, so the text has to be copied out before returning.
  const HRESULT hr = ::VariantChangeType(&text, const_cast<VARIANT*>(&value), 0, VT_BSTR);
  const bool ok = SUCCEEDED(hr) && V_VT(&text) == VT_BSTR;
  if (ok) AssignBstr(V_BSTR(&text), out);
  return ok;
}

size_t AnsiBytesPerUnit() {
  CPINFO info;
  if (!::GetCPInfo(CP_ACP, &info)) return 2;
  // UTF-8 reports 4 per character, which is 3 per UTF-16 unit (a pair of
  // surrogates makes 4 bytes).
  if (::GetACP() == CP_UTF8) return 3;
  // Single-byte pages report 1 and are raised to 2, the same floor as when GetCPInfo fails.
  return info.MaxCharSize > 2 ? info.MaxCharSize : 2;
}

bool IsExistingFile(const wchar_t* path) {
  const DWORD attributes = ::GetFileAttributesW(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

}  // namespace win
}  // namespace Brm
