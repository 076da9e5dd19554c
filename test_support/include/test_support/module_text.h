// The texts of a built module's string table, read as data (the module's
// code never runs).
#pragma once

#include <windows.h>

#include <string>

namespace test_support {

// String `id` of the module at `path`, UTF-8; empty when the module or the
// string is missing.
std::string ModuleString(const std::wstring& path, UINT id);

}  // namespace test_support
