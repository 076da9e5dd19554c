// Files of the per-user product folder, for the global state's JSON files.
#pragma once

#include <json/value.h>

#include <string>

namespace mailaddin {

// The path of `leaf` in the product folder; empty when there is none.
std::wstring ProductFile(const wchar_t* leaf);

bool FileExists(const std::wstring& path);

// The file parsed as JSON; false when it is missing or does not parse.
bool ReadJsonFile(const std::wstring& path, Json::Value* root);

// Replaces the file with `bytes`.
bool WriteWholeFile(const std::wstring& path, const std::string& bytes);

}  // namespace mailaddin
