// Text utilities of the bridge: conversions between UTF-16, UTF-8 and the
// ANSI code page, percent-encoding and decoding, and a small URL splitter.
//
// The conversions return an empty string for null or empty input and for text
// that cannot be converted. None of these functions throws on bad input.
#pragma once

#include <cstddef>
#include <string>

// UTF-16 <-> UTF-8 and UTF-16 <-> ANSI code page (the thread's code page 0).
std::string WideToUtf8(const wchar_t* text);
std::wstring Utf8ToWide(const char* text);
std::string WideToAnsi(const wchar_t* text);
std::wstring AnsiToWide(const char* text);
std::string Utf8ToAnsi(const char* text);

// Percent-encodes `length` bytes of `source` into `destination`, which must
// hold 3 * length + 1 bytes: letters, digits, '-', '_' and '.' stay, a blank
// is %20 and every other byte is '%' and two lower-case hex digits. The
// destination is terminated. Nothing is written when either pointer is null.
void UrlEncode(char* destination, const char* source, std::size_t length);
std::string UrlEncode(const std::string& source);

// Replaces each '%' followed by two hex digits (either case) by the byte they
// give; everything else, '+' and a lone '%' included, is copied.
std::string UrlDecode(const char* text);

// Splits "scheme://host/path?query". False for null, for 1024 characters or
// more, and without "://". The query is the text after the first '?'; the
// host is the text up to the first '/' after "://", the path the text after it
// (empty with no '/').
bool ParseUrl(const char* url, std::string* scheme, std::string* host, std::string* path, std::string* query);

// The decoded value of the query parameter `name` (at most 30 characters): the
// text after "name=" up to the next '&', at most 2047 characters. The name is
// matched only where a parameter starts (query start or after '&'), so that
// "id" never matches inside "uid=". False when a pointer is null, the name is
// too long or the parameter is absent.
bool GetUrlParam(const char* name, const char* query, std::string* value);

// printf-style formatting into a caller buffer of 256 bytes, always
// terminated; a longer text is cut there. The length of the whole formatted
// text (so a result of 256 or more means it was cut), or -1 on a format error.
int FormatText256(char (&buffer)[256], const char* format, ...)
    __attribute__((format(__MINGW_PRINTF_FORMAT, 2, 3)));
