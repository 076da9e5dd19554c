// DllInstall's command line and the failure path of a server's registration.
#include <windows.h>

#include <gtest/gtest.h>

#include "platform/com_object.h"
#include "platform/com_server.h"

namespace {

using platform::IsUserCommandLine;
using platform::UserWord;

TEST(ComServerInstallTest, UserCommandLine) {
  const struct {
    const wchar_t* text;
    bool whole;      // UserWord::kWholeText
    bool firstWord;  // UserWord::kFirstWord
  } cases[] = {
      {L"user", true, true},    {L"USER", true, true},      {L"User", true, true},
      {L"user x", false, true}, {L"user\tx", false, true},  {L"username", false, false},
      {L"users", false, false}, {L" user", false, false},   {L"", false, false},
      {L"use", false, false},   {L"machine", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsUserCommandLine(c.text, UserWord::kWholeText), c.whole) << c.text;
    EXPECT_EQ(IsUserCommandLine(c.text, UserWord::kFirstWord), c.firstWord) << c.text;
  }
  EXPECT_FALSE(IsUserCommandLine(nullptr, UserWord::kWholeText));
}

class CPlain : public platform::ComObjectRoot, public IPersist {
 public:
  static platform::InterfaceTable Interfaces() {
    static constexpr platform::InterfaceEntry kTable[] = {platform::Implements<CPlain, IPersist>()};
    return kTable;
  }
  STDMETHODIMP GetClassID(CLSID*) override { return E_NOTIMPL; }
};

const CLSID kPlainClsid = {0x7A11C0DE, 0x1111, 0x4222, {0x83, 0x33, 0x44, 0x44, 0x55, 0x55, 0x66, 0x66}};

// This test program has no "REGISTRY" resources: a class whose script is
// missing fails its registration, and the failure comes back from Install.
TEST(ComServerInstallTest, AFailedRegistrationIsReportedAndTheScopeRestored) {
  const platform::ClassEntry classes[] = {platform::ClassEntryOf<CPlain>(kPlainClsid, 999)};
  platform::ComServer server({classes, 1, 0, {}, false, {}});
  const HRESULT missing = HRESULT_FROM_WIN32(ERROR_RESOURCE_NAME_NOT_FOUND);
  EXPECT_EQ(server.RegisterServer(), missing);
  EXPECT_EQ(server.Install(TRUE, L"user", UserWord::kWholeText), missing);
  EXPECT_EQ(server.Scope(), platform::RegistrationScope::kMachine);
  EXPECT_EQ(server.Install(FALSE, L"user", UserWord::kWholeText), missing);

  // The object map still answers for its class.
  IClassFactory* factory = nullptr;
  ASSERT_EQ(server.GetClassObject(kPlainClsid, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
  factory->Release();
  EXPECT_EQ(server.CanUnloadNow(), S_OK);
}

}  // namespace
