#include "bridge/code_signature.h"

#include <gtest/gtest.h>

#include "standin_fixture.h"

namespace {

using namespace bridge_test;

TEST(CodeSignatureTest, AnUnsignedProgramFailsWithNoSignature) {
  const std::wstring program = StandInProgram();
  long status = 0;
  EXPECT_EQ(VerifyFileSignerEx(program.c_str(), nullptr, &status), 0);
  EXPECT_EQ(status, static_cast<long>(TRUST_E_NOSIGNATURE));
  status = 0;
  EXPECT_EQ(VerifyFileTrustEx(program.c_str(), &status), 0);
  EXPECT_EQ(status, static_cast<long>(TRUST_E_NOSIGNATURE));
  EXPECT_EQ(VerifyFileSigner(program.c_str(), L"Parlanten Meeting, Inc."), 0);

  platform::UniqueKernelHandle lock;
  EXPECT_EQ(VerifyFileSignerLocked(program.c_str(), nullptr, &status, &lock), 0);
  EXPECT_FALSE(lock);  // nothing is handed out for a file that failed
}

TEST(CodeSignatureTest, MissingFilesAndNullPathsGiveTheirErrors) {
  TempDir dir;
  long status = 0;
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
  EXPECT_NE(status, 0);
}

}  // namespace
