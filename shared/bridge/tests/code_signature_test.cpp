#include "bridge/code_signature.h"

#include <gtest/gtest.h>

#include <vector>

#include "standin_fixture.h"

namespace {

using namespace bridge_test;

TEST(CodeSignatureTest, AnUnsignedProgramFailsWithNoSignature) {
  const std::wstring program = StandInProgram();
  long status = 0;
  EXPECT_EQ(VerifyFileSignerEx(program.c_str(), nullptr, &status), 0);
  EXPECT_EQ(status, static_cast<long>(TRUST_E_NOSIGNATURE));
  // Cleared so that the expected error has to come from the next call and not from the one before.
  status = 0;
  EXPECT_EQ(VerifyFileTrustEx(program.c_str(), &status), 0);
  EXPECT_EQ(status, static_cast<long>(TRUST_E_NOSIGNATURE));
  EXPECT_EQ(VerifyFileSigner(program.c_str(), L"Parlanten Meeting, Inc."), 0);

  platform::UniqueKernelHandle lock;
  EXPECT_EQ(VerifyFileSignerLocked(program.c_str(), nullptr, &status, &lock), 0);
  EXPECT_FALSE(lock);  // nothing is handed out for a file that failed
}

TEST(CodeSignatureTest, TheCertificateNameIsItsSimpleDisplayName) {
  // The inner quotes are X.500 syntax: without them the comma would end the CN part. They do not
  // belong to the name, which is why the expected display name has none.
  const wchar_t subject[] = L"CN=\"Parlanten Meeting, Inc.\"";
  DWORD size = 0;
  // The first call has no buffer and only reports the encoded size; the second fills a vector of
  // that size.
  ASSERT_TRUE(
      ::CertStrToNameW(X509_ASN_ENCODING, subject, CERT_X500_NAME_STR, nullptr, nullptr, &size, nullptr));
  std::vector<BYTE> encoded(size);
  ASSERT_TRUE(::CertStrToNameW(X509_ASN_ENCODING, subject, CERT_X500_NAME_STR, nullptr, encoded.data(), &size,
                               nullptr));
  // The blob only points into the vector, so the vector has to outlive the certificate creation.
  CERT_NAME_BLOB name = {size, encoded.data()};
  PCCERT_CONTEXT certificate =
      ::CertCreateSelfSignCertificate(0, &name, 0, nullptr, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(certificate, nullptr);
  EXPECT_EQ(GetCertSimpleName(certificate), L"Parlanten Meeting, Inc.");
  ::CertFreeCertificateContext(certificate);
  EXPECT_EQ(GetCertSimpleName(nullptr), L"");
}

TEST(CodeSignatureTest, NoTrustStateHasNoSigner) {
  EXPECT_EQ(IsSignerNameInChain(nullptr, nullptr), 0);
  EXPECT_EQ(IsSignerNameInChain(nullptr, L"Parlanten Meeting, Inc."), 0);
}

TEST(CodeSignatureTest, MissingFilesAndNullPathsGiveTheirErrors) {
  TempDir dir;
  long status = 0;
  // The folder exists and only the file is missing, which Windows reports as file not found. In
  // the next case a folder on the way is missing, which gives path not found instead.
  EXPECT_EQ(VerifyFileSignerEx((dir.path() + L"\\absent.exe").c_str(), nullptr, &status), 0);
  EXPECT_EQ(status, ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(VerifyFileSignerEx((dir.path() + L"\\no\\such.exe").c_str(), nullptr, &status), 0);
  EXPECT_EQ(status, ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(VerifyFileSignerEx(nullptr, nullptr, &status), 0);
  EXPECT_EQ(status, ERROR_INVALID_PARAMETER);
  EXPECT_EQ(VerifyFileTrustEx(nullptr, &status), 0);
  EXPECT_EQ(status, ERROR_INVALID_PARAMETER);
  EXPECT_EQ(VerifyFileSignerEx(nullptr, nullptr, nullptr), 0);  // no status wanted
}

TEST(CodeSignatureTest, AFileThatIsNoProgramFails) {
  TempDir dir;
  const std::wstring path = dir.path() + L"\\text.exe";
  WriteTextFile(path, "not a program");
  long status = 0;
  EXPECT_EQ(VerifyFileSignerEx(path.c_str(), nullptr, &status), 0);
  // Only some error is required, because the exact code for a file that is not an executable is
  // not part of the contract tested here.
  EXPECT_NE(status, 0);
}

TEST(CodeSignatureTest, AnUnsignedProgramHasNoEmbeddedCertificate) {
  const HANDLE file = ::CreateFileW(StandInProgram().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
  // CreateFileW reports failure with INVALID_HANDLE_VALUE, not with null.
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  EXPECT_EQ(HasEmbeddedCertificate(file), 0);
  ::CloseHandle(file);
  EXPECT_EQ(HasEmbeddedCertificate(nullptr), 0);
}

// Points the user's roaming application-data folder somewhere else while it
// lives.
class RedirectedAppData {
 public:
  // Reads the old value before overwriting it, because the destructor has no other source for it.
  // The query returns the raw text with its type, so a value such as one containing %USERPROFILE%
  // is put back unexpanded. Registry sizes are in bytes and include the terminator, hence the +1
  // and the multiplication.
  explicit RedirectedAppData(const std::wstring& folder) {
    ::RegOpenKeyExW(HKEY_CURRENT_USER, kKey, 0, KEY_READ | KEY_WRITE, key_.put());
    DWORD size = sizeof saved_;
    saved_valid_ = ::RegQueryValueExW(key_.get(), L"AppData", nullptr, &type_,
                                      reinterpret_cast<BYTE*>(saved_), &size) == ERROR_SUCCESS;
    savedSize_ = size;
    ::RegSetValueExW(key_.get(), L"AppData", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                     static_cast<DWORD>((folder.size() + 1) * sizeof(wchar_t)));
  }
  ~RedirectedAppData() {
    // Without a saved value, removing the entry undoes the constructor's write.
    if (saved_valid_) {
      ::RegSetValueExW(key_.get(), L"AppData", 0, type_, reinterpret_cast<const BYTE*>(saved_), savedSize_);
    } else {
      ::RegDeleteValueW(key_.get(), L"AppData");
    }
  }

 private:
  static constexpr wchar_t kKey[] =
      L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
  platform::UniqueRegKey key_;
  wchar_t saved_[MAX_PATH] = {};
  DWORD savedSize_ = 0;
  DWORD type_ = REG_EXPAND_SZ;
  bool saved_valid_ = false;
};

TEST(ClientSettingsTest, WithoutTheApplicationDataFolderThereIsNoSettingsFile) {
  // Filled with text so that the empty string expected below must have been written by the failing
  // call.
  wchar_t path[1000] = L"untouched";
  {
    // The scope matters: the redirection ends at its closing brace, and the last check needs the
    // real folder back.
    RedirectedAppData missing(L"C:\\no_such_application_data_folder");
    EXPECT_EQ(GetClientIniPath(path, 1000), 0);
    EXPECT_STREQ(path, L"");
    EXPECT_EQ(WriteVerifyUrlSwitch(), 0);
  }
  EXPECT_EQ(GetClientIniPath(path, 1000), 1);
}

TEST(ClientSettingsTest, TheVerifySwitchIsReadFromAndWrittenToTheClientsSettingsFile) {
  wchar_t path[1000] = {};
  ASSERT_EQ(GetClientIniPath(path, 1000), 1);
  EXPECT_NE(std::wstring(path).find(L"\\Parlanten Meeting\\data\\client.ini"), std::wstring::npos);
  EXPECT_EQ(GetClientIniPath(nullptr, 10), 0);
  EXPECT_EQ(GetClientIniPath(path, 0), 0);
  // A buffer too small for the whole path gets none of it: a cut path names
  // another file.
  wchar_t small[12] = L"untouched";
  // The size counts characters, not bytes. Failure leaves an empty string here, so a caller that
  // ignores the result does not go on with part of a path.
  EXPECT_EQ(GetClientIniPath(small, 12), 0);
  EXPECT_STREQ(small, L"");

  // Run only on a machine whose client has no settings file yet, and remove
  // what the test made.
  const std::wstring file = path;
  const std::wstring data = file.substr(0, file.find_last_of(L'\\'));
  const std::wstring product = data.substr(0, data.find_last_of(L'\\'));
  // This has to stop the test before anything is written: the cleanup below deletes the settings
  // file, which would otherwise be the user's own.
  ASSERT_EQ(::GetFileAttributesW(file.c_str()), INVALID_FILE_ATTRIBUTES);
  // Recorded before the folder is created, since afterwards nothing tells whether the test made
  // it.
  const bool productExisted = ::GetFileAttributesW(product.c_str()) != INVALID_FILE_ATTRIBUTES;
  ::CreateDirectoryW(product.c_str(), nullptr);
  ::CreateDirectoryW(data.c_str(), nullptr);

  // With no settings file there is nothing to read, so the 1 expected after the write can come
  // only from the file just made.
  EXPECT_EQ(ReadVerifyUrlSwitch(), 0);  // default 1: the switch is off
  EXPECT_EQ(WriteVerifyUrlSwitch(), 1);
  EXPECT_EQ(ReadVerifyUrlSwitch(), 1);

  ::DeleteFileW(file.c_str());
  ::RemoveDirectoryW(data.c_str());
  if (!productExisted) ::RemoveDirectoryW(product.c_str());
}

}  // namespace
