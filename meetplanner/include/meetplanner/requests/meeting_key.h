// The meeting keys that go into the client's ';'-separated request texts.
//
// Those texts have no escape: a key holding the separator would add fields
// to the request ("3;K42;x" asks something else than deleting K42), and the
// client's keys never hold anything but letters, digits, '-' and '_'. A key
// of another form is refused before a request is built from it.
#pragma once

#include <string>

// True for a value of ASCII letters, digits, '-' and '_' (or none): what
// every value of those texts may hold.
bool IsWellFormedRequestValue(const std::wstring& value);

// True for a non-empty key of ASCII letters, digits, '-' and '_'.
bool IsWellFormedMeetingKey(const std::wstring& key);
