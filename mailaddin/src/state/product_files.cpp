/*
 * Locates, reads and writes files of the user's product folder, reporting failure as an empty path
 * or false.
 */
#include "product_files.h"

#include <windows.h>

#include "platform/unique_handle.h"
#include "winhelpers/json_text.h"
#include "winhelpers/paths.h"
#include "wlog/wlog.h"

namespace mailaddin {

std::wstring ProductFile(const wchar_t* leaf) {
  wchar_t path[MAX_PATH] = {};
  if (GetAppDataProductPath(leaf, path) == 0) return std::wstring();
  return path;
}

bool FileExists(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  // A directory of that name does not count as the file.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool ReadJsonFile(const std::wstring& path, Json::Value* root) {
  // False covers both a missing file and bad JSON; a caller that must tell them apart asks
  // FileExists as well, as CEx2SmtpCache::Read does.
  if (path.empty() || !FileExists(path)) return false;
  WLOG(3) << L"Read " << path;
  return winhelpers::ParseJson(winhelpers::ToUtf8(ReadTextFile(path.c_str()).c_str()), root);
}

bool WriteWholeFile(const std::wstring& path, const std::string& bytes) {
  platform::UniqueKernelHandle file(
      ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  WLOG(3) << L"Wrote " << path;
  DWORD written = 0;
  // The count is compared with the full size, so a size cut by the cast to DWORD also gives false.
  return ::WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
         written == bytes.size();
}

}  // namespace mailaddin
