// Standard base64 (RFC 4648 alphabet, '=' padding, no line breaks).
#pragma once

#include <cstdint>

#include "brm/export.h"
#include "brm/text/cstring.h"

namespace Brm {

// The base64 text of `count` bytes; a null pointer gives an empty text.
BRM_API CStringT<wchar_t> base64Encode(const unsigned char* bytes, uint32_t count);

// Decodes `text` into a new zero-filled buffer of `length` bytes, to be
// released with base64FreeDecodeBuffer. Returns null on any error: a length
// that is not a multiple of 4 (then `length` is untouched), a character
// outside the alphabet (white space included), or '=' anywhere but the last
// two places; `length` is then not meaningful. An empty text gives a valid
// buffer of length 0.
BRM_API unsigned char* base64Decode(const CStringT<wchar_t>& text, uint32_t& length);

// Releases a buffer from base64Decode and nulls the pointer; null is left
// alone.
BRM_API void base64FreeDecodeBuffer(unsigned char*& buffer);

}  // namespace Brm
