// printf-style formatting into standard strings, with the runtime library's
// conventions (%s takes text of the format's width, %I64d a 64-bit value).
// A format the formatter rejects appends nothing; output longer than
// 0x2000000 units is dropped whole.
#pragma once

#include <string>

#include "brm/export.h"

namespace Brm {

BRM_API std::string StringPrintf(const char* format, ...);
BRM_API std::wstring StringPrintf(const wchar_t* format, ...);
BRM_API void StringAppendF(std::string* dst, const char* format, ...);
BRM_API void StringAppendF(std::wstring* dst, const wchar_t* format, ...);

}  // namespace Brm
