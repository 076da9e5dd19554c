// String resources of the string class tests (cstring_test_resources.rc.in).
#pragma once

#include <cstddef>

constexpr unsigned int kLongStringId = 101;
constexpr unsigned int kShortStringId = 102;
constexpr unsigned int kMissingStringId = 999;
// The long text is "0123456789" repeated, longer than the first buffer of
// LoadString.
constexpr size_t kLongStringLength = 2000;
