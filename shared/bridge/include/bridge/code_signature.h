// The code-signature check of a program before it is run: the file must
// carry an Authenticode signature that Windows trusts, and its signer must be
// the expected publisher (the rule of signer_name.h).
//
// The file is opened once, without write or delete sharing, and verified
// through that handle. `VerifyFileSignerLocked` hands the handle to the
// caller, who keeps it open until the program has been started: the file
// cannot be rewritten, replaced or renamed in between. Its path can still
// lead elsewhere by then (a folder on it renamed or pointed elsewhere), so
// a start that must run the checked file compares the two
// (checked_start.h).
//
// Status values: a Win32 error (87 for a null path, the error of a failed
// open), or the HRESULT of WinVerifyTrust (0 when the signature is trusted,
// even if the signer is somebody else).
#pragma once

#include <windows.h>

#include <wincrypt.h>

#include <string>
#include <vector>

#include "platform/unique_handle.h"

// 1 when `path` is trusted and signed by `expected` (null: the publisher of
// the system's own deliverables), else 0.
int VerifyFileSigner(const wchar_t* path, const wchar_t* expected);
int VerifyFileSignerEx(const wchar_t* path, const wchar_t* expected, long* status);

// As VerifyFileSignerEx; on success `lock` holds the open file (read sharing
// only) for the caller to keep while the program is started.
int VerifyFileSignerLocked(const wchar_t* path, const wchar_t* expected, long* status,
                           platform::UniqueKernelHandle* lock);

// The WinVerifyTrust sequence on an open file, then the signer test.
int VerifyTrustAndSigner(const wchar_t* path, HANDLE file, const wchar_t* expected, long* status);

// Seam: what the trust check finds in an open file, the signer test aside:
// the verification status (0 when the signature is trusted) and, when
// `signerChains` is given, the simple names of each signer's chain, signing
// certificate first. WinVerifyTrust by default; null restores it. Returns
// the previous reader.
using FileTrustReader = long (*)(const wchar_t* path, HANDLE file,
                                 std::vector<std::vector<std::wstring>>* signerChains);
FileTrustReader SetFileTrustReader(FileTrustReader reader);

// 1 when the verified trust state `stateData` (WinVerifyTrust's) was signed
// by `expected` (null: the meeting client's publisher) by the rule of
// signer_name.h; 0 for a null or unverified state.
int IsSignerNameInChain(HANDLE stateData, const wchar_t* expected);

// The certificate's simple display name; empty for a null context or when
// it has none. (Returned by value: nothing for the caller to free.)
std::wstring GetCertSimpleName(PCCERT_CONTEXT certificate);

// Trust only, without the signer test.
int VerifyFileTrust(const wchar_t* path);
int VerifyFileTrustEx(const wchar_t* path, long* status);

// 1 when the open file carries an embedded certificate (index 0).
int HasEmbeddedCertificate(HANDLE file);

// The meeting client's settings file: the roaming application-data folder,
// then "Parlanten Meeting\data\client.ini". 1, or 0 (an empty buffer) for a
// null buffer, a capacity of 0 or less, a path that does not fit, or when
// the application-data folder cannot be found.
int GetClientIniPath(wchar_t* buffer, int capacity);
// 1 when the value "url" of section "Verify" in that file is 0 (default 1).
int ReadVerifyUrlSwitch();
// Writes "0" to that value.
int WriteVerifyUrlSwitch();
