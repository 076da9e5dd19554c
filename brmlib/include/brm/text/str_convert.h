// brm_str_convert: conversion between narrow text in a Windows code page
// (0 = the system ANSI code page, 65001 = UTF-8) and UTF-16, into a
// caller's buffer.
//
// Each form returns the number of units written to `dst`, not counting a
// trailing NUL. A source length of (size_t)-1 means the source is
// NUL-terminated (the NUL is converted too, but not counted). A capacity
// of 0, a conversion the system rejects, or a lack of memory for the
// too-small case below gives 0 and leaves `dst` untouched. A destination that is too small is not a failure:
// it receives the longest prefix of whole characters that fits (never half a surrogate pair or half a
// multi-byte sequence), the rest of it is zero-filled, and the result counts the units before the first NUL.
// Nothing is ever read beyond `srcLength` units of the source or written beyond `dstCapacity` units of the
// destination. Invalid input (ill-formed UTF-8, lone surrogates) is converted the way the system does with
// flags 0: each bad sequence becomes U+FFFD.
#pragma once

#include <cstddef>

#include "brm/export.h"

// Narrow text in `codePage` to UTF-16.
BRM_API size_t brm_str_convert(unsigned int codePage, wchar_t* dst, size_t dstCapacity, const char* src,
                               size_t srcLength);
// UTF-16 to narrow text in `codePage` (no default character).
BRM_API size_t brm_str_convert(unsigned int codePage, char* dst, size_t dstCapacity, const wchar_t* src,
                               size_t srcLength);
// Narrow text from one code page to another, through UTF-16.
BRM_API size_t brm_str_convert(unsigned int dstCodePage, char* dst, size_t dstCapacity,
                               unsigned int srcCodePage, const char* src, size_t srcLength);
