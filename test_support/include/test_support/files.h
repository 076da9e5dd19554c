// Whole-file reads and writes for tests, byte for byte.
#pragma once

#include <string>

namespace test_support {

// Creates or replaces `path` with `bytes`; false when it cannot be written
// whole.
bool WriteBytes(const std::wstring& path, const std::string& bytes);

// The bytes of `path`; empty when it is missing or cannot be read. Opened
// with full sharing, so a file another process still writes can be read.
std::string ReadBytes(const std::wstring& path);

// Whether a file or folder `path` exists.
bool Exists(const std::wstring& path);

// The folder of the running test program, where the build puts the test
// programs, the stand-ins and the modules they load.
std::wstring ProgramFolder();

}  // namespace test_support
