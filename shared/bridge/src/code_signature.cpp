/*
 * Checks the signature of a file and the names of its signers. The file is opened with sharing
 * limited to readers, the open handle goes through g_trustReader, and the name chains that come
 * back are compared with the expected publisher. Except in the VerifyFileTrust pair, which ignores
 * names, both the verification and a name must agree before the answer is 1. A caller that goes on
 * to use the file can keep the handle, so that the content stays as checked. The functions at the
 * end locate client.ini in the user's application data and read or write one switch there.
 */
#include "bridge/code_signature.h"

// wintrust.h needs the crypto declarations first.
#include <wincrypt.h>

#include <softpub.h>
#include <wintrust.h>

#include <imagehlp.h>
#include <shlobj.h>

#include <string>
#include <vector>

#include "bridge/signer_name.h"

namespace {

// Opens the file for reading and lets others only read it while it is held.
platform::UniqueKernelHandle OpenLocked(const wchar_t* path, long* status) {
  platform::UniqueKernelHandle file(::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                                  FILE_ATTRIBUTE_NORMAL, nullptr));
  // Written only on failure; after a successful open the status is left for the trust check to
  // set.
  if (!file && status != nullptr) *status = static_cast<long>(::GetLastError());
  return file;
}

}  // namespace

std::wstring GetCertSimpleName(PCCERT_CONTEXT certificate) {
  if (certificate == nullptr) return {};
  // The length counts the terminator, and the function reports 1 when the certificate has no such
  // name, so 1 or less means no name.
  const DWORD length =
      ::CertGetNameStringW(certificate, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, nullptr, 0);
  if (length <= 1) return {};
  std::wstring name(length, L'\0');
  if (::CertGetNameStringW(certificate, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, name.data(), length) ==
      0) {
    return {};
  }
  name.resize(length - 1);
  return name;
}

namespace {

// The simple names of each signer's chain, signing certificate first.
std::vector<std::vector<std::wstring>> SignerChains(HANDLE stateData) {
  std::vector<std::vector<std::wstring>> chains;
  CRYPT_PROVIDER_DATA* provider = ::WTHelperProvDataFromStateData(stateData);
  if (provider == nullptr) return chains;
  for (DWORD signerIndex = 0; signerIndex < provider->csSigners; ++signerIndex) {
    CRYPT_PROVIDER_SGNR* signer = ::WTHelperGetProvSignerFromChain(provider, signerIndex, FALSE, 0);
    // A missing signer or certificate ends its loop, but what was collected before it is still
    // returned.
    if (signer == nullptr) break;
    std::vector<std::wstring> chain;
    for (DWORD certIndex = 0; certIndex < signer->csCertChain; ++certIndex) {
      CRYPT_PROVIDER_CERT* cert = ::WTHelperGetProvCertFromChain(signer, certIndex);
      if (cert == nullptr) break;
      // A certificate without a name adds an empty string, so positions in the chain still match
      // the certificates.
      chain.push_back(GetCertSimpleName(cert->pCert));
    }
    chains.push_back(std::move(chain));
  }
  return chains;
}

// Runs WinVerifyTrust on the open file; `checkSigner` runs on the verified
// state before it is closed. Returns the verification's HRESULT.
template <typename CheckSigner>
LONG VerifyTrust(const wchar_t* path, HANDLE file, CheckSigner checkSigner) {
  WINTRUST_FILE_INFO fileInfo = {};
  fileInfo.cbStruct = sizeof fileInfo;
  fileInfo.pcwszFilePath = path;
  // The handle makes the check read the file the caller already holds open, rather than open the
  // path again.
  fileInfo.hFile = file;

  WINTRUST_DATA trust = {};
  trust.cbStruct = sizeof trust;
  trust.dwUIChoice = WTD_UI_NONE;
  trust.fdwRevocationChecks = WTD_REVOKE_NONE;
  trust.dwUnionChoice = WTD_CHOICE_FILE;
  trust.pFile = &fileInfo;
  // This action leaves the state data open after the call. The signer chains are read from it, and
  // it has to be released by a second call with the close action.
  trust.dwStateAction = WTD_STATEACTION_VERIFY;
  trust.dwProvFlags = WTD_REVOCATION_CHECK_NONE;

  GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
  // INVALID_HANDLE_VALUE as the window tells WinVerifyTrust that there is no interactive user, in
  // addition to WTD_UI_NONE.
  const HWND noUser = static_cast<HWND>(INVALID_HANDLE_VALUE);
  LONG result = ::WinVerifyTrust(noUser, &action, &trust);
  if (result == CERT_E_REVOCATION_FAILURE) {
    // The revocation state could not be fetched: close and try once more
    // from the cache only.
    trust.dwStateAction = WTD_STATEACTION_CLOSE;
    ::WinVerifyTrust(noUser, &action, &trust);
    // The handle belonged to the state just closed; the second verification has to start without
    // it and gets its own.
    trust.hWVTStateData = nullptr;
    trust.dwStateAction = WTD_STATEACTION_VERIFY;
    trust.dwProvFlags = WTD_REVOCATION_CHECK_NONE | WTD_CACHE_ONLY_URL_RETRIEVAL;
    result = ::WinVerifyTrust(noUser, &action, &trust);
  }
  // Runs only after a successful verification, so for a file that failed no signer names are
  // collected.
  if (result == 0) checkSigner(trust.hWVTStateData);
  // Closing comes after checkSigner, because the provider data it walks belongs to this state, and
  // it is done for a failed verification as well.
  trust.dwStateAction = WTD_STATEACTION_CLOSE;
  ::WinVerifyTrust(noUser, &action, &trust);
  return result;
}

long ReadTrustWithWindows(const wchar_t* path, HANDLE file,
                          std::vector<std::vector<std::wstring>>* signerChains) {
  // The lambda copies the names out while the state is open; they remain valid after VerifyTrust
  // has closed it. With a null `signerChains` the walk is skipped.
  return VerifyTrust(path, file, [&](HANDLE state) {
    if (signerChains != nullptr) *signerChains = SignerChains(state);
  });
}

// Every trust check in this file that starts from a path or file handle goes through this pointer.
// It is never null, since SetFileTrustReader puts the Windows reader back when given null.
FileTrustReader g_trustReader = &ReadTrustWithWindows;

// The signer test; with no name given, the meeting client's publisher.
bool SignedBy(const std::vector<std::vector<std::wstring>>& signerChains, const wchar_t* expected) {
  return AnySignerMatches(signerChains, expected != nullptr ? expected : kClientPublisherName);
}

}  // namespace

// Returns the reader it replaces, so a caller can put that one back later.
FileTrustReader SetFileTrustReader(FileTrustReader reader) {
  const FileTrustReader previous = g_trustReader;
  g_trustReader = reader != nullptr ? reader : &ReadTrustWithWindows;
  return previous;
}

// Works on state data the caller has already obtained and still holds open; it reads the names but
// neither verifies nor closes anything.
int IsSignerNameInChain(HANDLE stateData, const wchar_t* expected) {
  return SignedBy(SignerChains(stateData), expected) ? 1 : 0;
}

// The caller keeps ownership of `file`. The status tells of the verification only: 0 together with
// a return of 0 means that the signature held but no signer had the expected name.
int VerifyTrustAndSigner(const wchar_t* path, HANDLE file, const wchar_t* expected, long* status) {
  std::vector<std::vector<std::wstring>> signerChains;
  const long result = g_trustReader(path, file, &signerChains);
  if (status != nullptr) *status = result;
  return result == 0 && SignedBy(signerChains, expected) ? 1 : 0;
}

// On success the open handle moves to `lock`, and the file cannot be opened for writing until the
// caller lets it go. On failure `lock` is not touched and the handle closes on return.
int VerifyFileSignerLocked(const wchar_t* path, const wchar_t* expected, long* status,
                           platform::UniqueKernelHandle* lock) {
  if (path == nullptr) {
    if (status != nullptr) *status = ERROR_INVALID_PARAMETER;
    return 0;
  }
  platform::UniqueKernelHandle file = OpenLocked(path, status);
  if (!file) return 0;
  const int result =
      VerifyTrustAndSigner(path, file.get(), expected != nullptr ? expected : kSystemPublisherName, status);
  if (result == 1 && lock != nullptr) *lock = std::move(file);
  return result;
}

int VerifyFileSignerEx(const wchar_t* path, const wchar_t* expected, long* status) {
  return VerifyFileSignerLocked(path, expected, status, nullptr);
}

int VerifyFileSigner(const wchar_t* path, const wchar_t* expected) {
  return VerifyFileSignerEx(path, expected, nullptr);
}

// Accepts whichever signer the file has, as long as the verification result is 0. The status holds
// the open error if the file could not be opened, otherwise the verification result.
int VerifyFileTrustEx(const wchar_t* path, long* status) {
  if (path == nullptr) {
    if (status != nullptr) *status = ERROR_INVALID_PARAMETER;
    return 0;
  }
  platform::UniqueKernelHandle file = OpenLocked(path, status);
  if (!file) return 0;
  // The null pointer tells the reader not to collect signer names.
  const long result = g_trustReader(path, file.get(), nullptr);
  if (status != nullptr) *status = result;
  return result == 0 ? 1 : 0;
}

int VerifyFileTrust(const wchar_t* path) {
  return VerifyFileTrustEx(path, nullptr);
}

// Asks for the header of the first certificate, index 0, and reports only whether there is one;
// the signature is not verified.
int HasEmbeddedCertificate(HANDLE file) {
  if (file == nullptr || file == INVALID_HANDLE_VALUE) return 0;
  WIN_CERTIFICATE header = {};
  header.dwLength = 0;
  return ::ImageGetCertificateHeader(file, 0, &header) ? 1 : 0;
}

int GetClientIniPath(wchar_t* buffer, int capacity) {
  if (buffer == nullptr || capacity <= 0) return 0;
  // Emptied first, so that after a failure the caller's buffer holds an empty string and no older
  // path.
  buffer[0] = L'\0';
  // Without the folder, or cut to the buffer, the path would name some other
  // file: both are failures.
  wchar_t appData[MAX_PATH] = {};
  if (!::SHGetSpecialFolderPathW(nullptr, appData, CSIDL_APPDATA, FALSE) || appData[0] == L'\0') return 0;
  std::wstring path = appData;
  if (path.back() != L'\\') path += L'\\';
  path += L"Parlanten Meeting\\data\\client.ini";
  // The terminator needs a place too: a path of 999 characters fits a capacity of 1000, one of
  // 1000 does not.
  if (path.size() >= static_cast<std::size_t>(capacity)) return 0;
  lstrcpynW(buffer, path.c_str(), capacity);
  return 1;
}

int ReadVerifyUrlSwitch() {
  wchar_t path[1000] = {};
  if (!GetClientIniPath(path, 1000)) return 0;  // as when the value is absent
  // The default of 1 makes a missing file or value read as "not switched"; only a stored 0 gives
  // 1. WriteVerifyUrlSwitch stores that 0.
  return ::GetPrivateProfileIntW(L"Verify", L"url", 1, path) == 0 ? 1 : 0;
}

int WriteVerifyUrlSwitch() {
  wchar_t path[1000] = {};
  if (!GetClientIniPath(path, 1000)) return 0;
  return ::WritePrivateProfileStringW(L"Verify", L"url", L"0", path) ? 1 : 0;
}
