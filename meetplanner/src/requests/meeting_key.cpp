/*
 * Accepts only ASCII letters, digits, hyphen and underscore; an empty value passes as a request
 * value but not as a meeting key.
 */
#include "meetplanner/requests/meeting_key.h"

bool IsWellFormedMeetingKey(const std::wstring& key) {
  return !key.empty() && IsWellFormedRequestValue(key);
}

bool IsWellFormedRequestValue(const std::wstring& value) {
  for (const wchar_t c : value) {
    const bool letter = (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
    const bool digit = c >= L'0' && c <= L'9';
    if (!letter && !digit && c != L'-' && c != L'_') return false;
  }
  return true;
}
