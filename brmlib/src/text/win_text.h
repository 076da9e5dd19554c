// The Windows calls behind the string class and the text functions, kept
// apart so that the text logic itself reads as plain C++. Internal to
// Brmlib; nothing here is exported.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>

struct tagVARIANT;

namespace Brm {
namespace win {

// CompareString under LOCALE_USER_DEFAULT with NORM_IGNORECASE; the result
// minus 2 (-1, 0 or 1), or -2 when the call fails. A length of -1 means
// NUL-terminated.
int CompareNoCase(const char* a, int aLength, const char* b, int bLength);
int CompareNoCase(const wchar_t* a, int aLength, const wchar_t* b, int bLength);

// FormatMessage from a source text with the arguments as a va_list; false
// when nothing was produced.
bool FormatFromString(const char* source, va_list* args, std::string* out);
bool FormatFromString(const wchar_t* source, va_list* args, std::wstring* out);

// LoadString of the buffer's width.
int LoadResourceString(void* module, unsigned int id, char* buffer, int bufferSize);
int LoadResourceString(void* module, unsigned int id, wchar_t* buffer, int bufferSize);

// The text of a VARIANT: a VT_BSTR as it is, another type converted with
// VariantChangeType when `convert` is non-zero. False when there is no text
// (a null BSTR counts as an empty text and gives true).
bool VariantText(const tagVARIANT& value, int convert, std::wstring* out);

// The most bytes that one UTF-16 unit takes in the system ANSI code page
// (2 for the single- and double-byte code pages, 3 for UTF-8).
size_t AnsiBytesPerUnit();

// True when the path names an existing file that is not a directory.
bool IsExistingFile(const wchar_t* path);

}  // namespace win
}  // namespace Brm
