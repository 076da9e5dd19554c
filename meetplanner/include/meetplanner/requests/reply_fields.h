// Reading the ';'-separated texts that the meeting client answers with.
// Fields are numbered from 0, empty fields count, and no empty field
// follows a final ';'.
#pragma once

#include <string>

// The text before the first ';' (the whole text without one), every blank
// removed: a reply's result field, the meeting key or "0".
std::wstring ReplyResultField(const std::wstring& text);

// Everything after the first ';' (the whole text without one).
std::wstring ReplyRest(const std::wstring& text);

// Field `index`, empty when the text has no such field. Only that field is
// copied: a meeting's record may run to megabytes.
std::wstring ReplyField(const std::wstring& text, std::size_t index);

// The field of a meeting-text reply that holds the meeting's record (its
// protocol buffer in base64).
constexpr std::size_t kMeetingRecordField = 14;

bool EqualsNoCase(const std::wstring& a, const std::wstring& b);
