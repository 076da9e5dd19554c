/*
 * Turns a secret into text that can be stored in a JSON file, and back, with the Windows data
 * protection API. The sealed bytes are base64 encoded behind a prefix that tells protected values
 * from plain ones. Both directions give an empty string on failure.
 */
#include "meetplanner/state/user_secret.h"

#include <windows.h>

#include <dpapi.h>

#include <cstdint>

#include "brm/text/base64.h"
#include "platform/unique_handle.h"
#include "winhelpers/json_text.h"
#include "wlog/wlog.h"

namespace meetplanner {
namespace {

const char kPrefix[] = "dpapi:";
// Without the terminating null, so that it fits both the comparison and the substr below.
constexpr size_t kPrefixLength = sizeof(kPrefix) - 1;

// The blob only points into `bytes`, which must outlive it and stay unchanged while it is in use.
DATA_BLOB BlobOf(const std::string& bytes) {
  DATA_BLOB blob;
  blob.cbData = static_cast<DWORD>(bytes.size());
  blob.pbData = reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data()));
  return blob;
}

// Takes the bytes of a blob that CryptProtectData or CryptUnprotectData
// allocated, and frees it.
std::string TakeBlob(DATA_BLOB* blob) {
  const platform::UniqueLocalMemory<BYTE*> owned(blob->pbData);
  // Built with an explicit length, since the bytes may contain zeros.
  std::string bytes(reinterpret_cast<const char*>(owned.get()), blob->cbData);
  ::SecureZeroMemory(owned.get(), blob->cbData);
  return bytes;
}

}  // namespace

// On failure the result is empty, never the plain text.
std::string ProtectUserSecret(const std::string& plain) {
  if (plain.empty()) return std::string();
  DATA_BLOB in = BlobOf(plain);
  DATA_BLOB out = {};
  // The size test comes before the call because BlobOf narrows the size to a DWORD. With UI
  // forbidden, the call fails instead of prompting.
  if (plain.size() > MAXDWORD ||
      !::CryptProtectData(&in, L"userSetting", nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) {
    WLOG(0) << L"CryptProtectData failed, error " << ::GetLastError() << L"; the secret is not stored";
    return std::string();
  }
  const std::string bytes = TakeBlob(&out);
  const Brm::CStringT<wchar_t> encoded = Brm::base64Encode(
      reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<uint32_t>(bytes.size()));
  return kPrefix + winhelpers::ToUtf8(encoded.c_str());
}

std::string UnprotectUserSecret(const std::string& stored) {
  // A value without the prefix is returned unchanged, so one that was stored plain can still be
  // read.
  if (stored.compare(0, kPrefixLength, kPrefix) != 0) return stored;
  uint32_t length = 0;
  unsigned char* bytes = Brm::base64Decode(winhelpers::FromUtf8(stored.substr(kPrefixLength)), length);
  if (!bytes) {
    WLOG(0) << L"A protected value is damaged; it is dropped";
    return std::string();
  }
  // Copied so that the decode buffer can be freed at once; `in` then points into this copy.
  const std::string sealed(reinterpret_cast<const char*>(bytes), length);
  Brm::base64FreeDecodeBuffer(bytes);
  DATA_BLOB in = BlobOf(sealed);
  DATA_BLOB out = {};
  if (!::CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) {
    WLOG(0) << L"CryptUnprotectData failed, error " << ::GetLastError()
            << L"; the protected value is dropped";
    return std::string();
  }
  return TakeBlob(&out);
}

}  // namespace meetplanner
