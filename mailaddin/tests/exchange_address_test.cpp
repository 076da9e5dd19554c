// Owners and Exchange names resolved to SMTP addresses through the stand-in
// host's MAPI session and its address book, called with a real
// appointment's object as the add-in calls them.
#include "mailaddin/exchange/exchange_address.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appointment_item.h"
#include "host.h"
#include "mailaddin/appointment/appointment_service.h"
#include "mailaddin/state/global_info.h"
#include "script.h"
#include "test_support/files.h"
#include "test_support/temp_folder.h"
#include "winhelpers/paths.h"
#include "wlog/wlog.h"

namespace {

using mailaddin::CExchangeAddress;
using mailaddin::SmtpAddressList;

const std::string kLongDn = "/o=Org/ou=Admin/cn=Recipients/cn=" + std::string(3000, 'q');

// Ann has an alias, a SIP address and an X500 address of an older mailbox;
// Dan carries Dana's name as an X500 address, so Dana's name is ambiguous.
std::string Directory() {
  return R"([
  {"displayName": "Ann Lee", "emailAddress": "/o=Org/cn=ann", "smtpAddress": "ann@example.com",
   "proxyAddresses": ["SMTP:ann@example.com", "smtp:a.lee@example.com", "sip:ann.lee@voice.example.com",
                      "X500:/o=Old/cn=ann"]},
  {"displayName": "Dana Ray", "emailAddress": "/o=Org/cn=dana", "smtpAddress": "dana@example.com",
   "proxyAddresses": ["SMTP:dana@example.com", "sip:dana@example.com"]},
  {"displayName": "Dan Ross", "emailAddress": "/o=Org/cn=dan", "smtpAddress": "dan@example.com",
   "proxyAddresses": ["SMTP:dan@example.com", "X500:/o=Org/cn=dana"]},
  {"displayName": "Quentin Long", "emailAddress": ")" +
         kLongDn + R"(", "smtpAddress": "quentin@example.com"}
])";
}

class ExchangeAddressTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    const std::wstring directory = folder_ / L"directory.json";
    ASSERT_TRUE(test_support::WriteBytes(directory, Directory()));
    directoryLine_ = "directory " + folder_.narrow() + "\\directory.json\n";
    AppData() = appData_.path();
    previousAppData_ = winhelpers::SetAppDataFolderSource(
        [](wchar_t* path) { return wcscpy_s(path, MAX_PATH, AppData().c_str()) == 0; });
  }
  void TearDown() override {
    winhelpers::SetAppDataFolderSource(previousAppData_);
    host_.reset();
    ::CoUninitialize();
  }

  // A host whose store is the mailbox `dn` (none: not an Exchange store),
  // with one appointment; returns that appointment.
  IDispatch* Appointment(const std::string& dn) {
    host_ = std::make_unique<CHost>();
    std::string script = directoryLine_;
    if (!dn.empty()) script += "mailbox " + dn + "\n";
    script += "appointment Review\n";
    const ScriptParseResult parsed = ParseScript(script);
    EXPECT_EQ(parsed.error, "");
    host_->Run(parsed.commands);
    EXPECT_TRUE(host_->state().errors.empty());
    return host_->ItemObject(1)->AsDispatch();
  }

  static std::wstring& AppData() {
    static std::wstring folder;
    return folder;
  }
  // The cache file of the product folder.
  std::wstring CacheFile() const { return appData_.path() + L"\\" + kProductFolderName + L"\\ex2smtp.json"; }

  test_support::TempFolder folder_;
  test_support::TempFolder appData_;  // the application-data folder of the product folder
  winhelpers::AppDataFolderSource previousAppData_ = nullptr;
  std::string directoryLine_;
  std::unique_ptr<CHost> host_;
};

TEST_F(ExchangeAddressTest, TheOwnerIsTheMailboxsSmtpAddressesPrimaryFirst) {
  SmtpAddressList owner;
  EXPECT_EQ(CExchangeAddress(Appointment("/o=Org/cn=ann")).GetOwner(owner), S_OK);
  // SIP and X500 proxy addresses are no mail addresses of the owner.
  EXPECT_EQ(owner, (SmtpAddressList{L"ann@example.com", L"a.lee@example.com"}));
}

TEST_F(ExchangeAddressTest, AStoreThatIsNoExchangeMailboxHasNoOwner) {
  SmtpAddressList owner;
  CExchangeAddress(Appointment("")).GetOwner(owner);
  EXPECT_TRUE(owner.empty());
}

TEST_F(ExchangeAddressTest, AnAmbiguousOwnerTakesOnlyTheAddressesOfItsOwnEntry) {
  // Resolving fails (Dana and Dan both answer to the name); the directory
  // search finds both rows, and only Dana's own row counts.
  IDispatch* item = Appointment("/o=Org/cn=dana");
  SmtpAddressList resolved;
  EXPECT_EQ(CExchangeAddress(item).ResolveName(L"/o=Org/cn=dana", resolved), MAPI_E_AMBIGUOUS_RECIP);
  EXPECT_TRUE(resolved.empty());

  SmtpAddressList owner;
  CExchangeAddress(item).GetOwner(owner);
  EXPECT_EQ(owner, (SmtpAddressList{L"dana@example.com"}));
}

TEST_F(ExchangeAddressTest, AMailboxNameLongerThanAnyBufferResolves) {
  SmtpAddressList owner;
  EXPECT_TRUE(SUCCEEDED(CExchangeAddress(Appointment(kLongDn)).GetOwner(owner)));
  EXPECT_EQ(owner, (SmtpAddressList{L"quentin@example.com"}));
}

TEST_F(ExchangeAddressTest, NamesThatResolveToNothingLeaveTheListAlone) {
  IDispatch* item = Appointment("");
  SmtpAddressList addresses{L"kept@example.com"};
  EXPECT_EQ(CExchangeAddress(item).ResolveName(L"", addresses), E_FAIL);
  EXPECT_EQ(CExchangeAddress(item).ResolveName(L"/o=Org/cn=nobody", addresses), MAPI_E_NOT_FOUND);
  EXPECT_EQ(CExchangeAddress(item).SearchAddressBook(L"/o=Org/cn=nobody", addresses), S_OK);
  EXPECT_EQ(addresses, (SmtpAddressList{L"kept@example.com"}));
}

TEST_F(ExchangeAddressTest, ResolvedAddressesJoinTheListWithoutRepeats) {
  SmtpAddressList addresses{L"ANN@example.com"};
  EXPECT_EQ(CExchangeAddress(Appointment("")).ResolveName(L"/o=Org/cn=ann", addresses), S_OK);
  EXPECT_EQ(addresses, (SmtpAddressList{L"ANN@example.com", L"a.lee@example.com"}));
}

TEST_F(ExchangeAddressTest, ACachedNameIsAnsweredWithoutTheAddressBook) {
  IDispatch* item = Appointment("");
  // Resolved once through the address book, then written to the cache.
  SmtpAddressList first;
  EXPECT_EQ(CExchangeAddress(item).ResolveName(L"/o=Org/cn=ann", first), S_OK);
  const std::string cache = test_support::ReadBytes(CacheFile());
  EXPECT_NE(cache.find("\"/o=Org/cn=ann\":[\"ann@example.com\",\"a.lee@example.com\"]"), std::string::npos)
      << cache;

  // A name only the cache knows resolves, and the cache's word wins over
  // the address book's.
  ASSERT_TRUE(test_support::WriteBytes(
      CacheFile(), R"({"/o=Org/cn=ann":["cached@example.com"],"/o=Gone/cn=zed":["zed@example.com"]})"));
  SmtpAddressList ann, zed;
  EXPECT_EQ(CExchangeAddress(item).ResolveName(L"/o=Org/cn=ann", ann), S_OK);
  EXPECT_EQ(ann, (SmtpAddressList{L"cached@example.com"}));
  EXPECT_EQ(CExchangeAddress(item).ResolveName(L"/o=Gone/cn=zed", zed), S_OK);
  EXPECT_EQ(zed, (SmtpAddressList{L"zed@example.com"}));
}

// The add-in's log lines, for what they say about the cache file.
std::vector<std::wstring>& LogLines() {
  static std::vector<std::wstring> lines;
  return lines;
}

// How often the cache file was read and written while the log was kept.
struct CacheFileUse {
  int reads = 0;
  int writes = 0;
  bool operator==(const CacheFileUse& other) const { return reads == other.reads && writes == other.writes; }
};

void PrintTo(const CacheFileUse& use, std::ostream* out) {
  *out << use.reads << " reads, " << use.writes << " writes";
}

CacheFileUse CacheFileUseInLog() {
  CacheFileUse use;
  for (const std::wstring& line : LogLines()) {
    if (line.find(L"ex2smtp.json") == std::wstring::npos) continue;
    if (line.find(L"Read ") != std::wstring::npos) ++use.reads;
    if (line.find(L"Wrote ") != std::wstring::npos) ++use.writes;
  }
  return use;
}

// The invitees of an appointment as the scheduler proxy asks for them on
// Add: through the appointment service, with the add-in's log kept.
class InviteeWalkTest : public ExchangeAddressTest {
 protected:
  void SetUp() override {
    ExchangeAddressTest::SetUp();
    ::CreateDirectoryW((appData_.path() + L"\\" + kProductFolderName).c_str(), nullptr);
    LogLines().clear();
    previousSink_ = Output2CONSOLE::SetSink([](const std::wstring& line) { LogLines().push_back(line); });
  }
  void TearDown() override {
    Output2CONSOLE::SetSink(previousSink_);
    if (service_ != nullptr) {
      service_->Uninit();
      service_->Release();
    }
    ExchangeAddressTest::TearDown();
  }

  // An appointment with `recipients`; its invitees JSON, with the cache
  // file's use during the walk.
  std::string Invitees(const std::vector<RecipientState>& recipients, CacheFileUse* use) {
    IDispatch* item = Appointment("");
    host_->ItemObject(1)->state().recipients = recipients;
    if (service_ != nullptr) {
      service_->Uninit();
      service_->Release();
      service_ = nullptr;
    }
    EXPECT_EQ(platform::ComObject<CAppointmentService>::CreateObject(&service_), S_OK);
    EXPECT_EQ(service_->Init(item), S_OK);
    LogLines().clear();
    BSTR text = nullptr;
    EXPECT_EQ(service_->GetInvitees(&text), S_OK);
    *use = CacheFileUseInLog();
    const std::wstring json = text ? std::wstring(text, ::SysStringLen(text)) : std::wstring();
    ::SysFreeString(text);
    return std::string(json.begin(), json.end());
  }

  Output2CONSOLE::SinkFn previousSink_ = nullptr;
  platform::ComObject<CAppointmentService>* service_ = nullptr;
};

// Ann and Dana twice, Zed known only to the cache, Dana's ambiguous name
// and a stranger nobody knows, one SMTP invitee among them.
RecipientState Recipient(const std::string& name, const std::string& address,
                         const std::string& addressType) {
  RecipientState recipient;
  recipient.name = name;
  recipient.address = address;
  recipient.addressType = addressType;
  return recipient;
}

const std::vector<RecipientState> kRecipients = {
    Recipient("Ann", "/o=Org/cn=ann", "EX"),     Recipient("Zed", "/o=Gone/cn=zed", "EX"),
    Recipient("Bob", "bob@example.com", "SMTP"), Recipient("Quentin", "/o=Org/cn=quentin-nobody", "EX"),
    Recipient("Dan", "/o=Org/cn=dan", "EX"),     Recipient("Ann", "/o=Org/cn=ann", "EX")};

TEST_F(InviteeWalkTest, AWalkReadsTheCacheOnceAndWritesItOnce) {
  ASSERT_TRUE(
      test_support::WriteBytes(CacheFile(), R"({"/o=Gone/cn=zed":["zed@example.com"],"/o=x":["x@x"]})"));
  CacheFileUse use;
  const std::string invitees = Invitees(kRecipients, &use);
  // Walked from the last recipient to the first; Quentin has no address.
  for (const char* expected : {R"("email" : "ann@example.com")", R"("email" : "dan@example.com")",
                               R"("email" : "bob@example.com")", R"("email" : "zed@example.com")"}) {
    EXPECT_NE(invitees.find(expected), std::string::npos) << expected << "\n" << invitees;
  }
  EXPECT_EQ(invitees.find("Quentin"), std::string::npos) << invitees;
  EXPECT_LT(invitees.find("dan@"), invitees.find("bob@")) << invitees;
  EXPECT_EQ(use, (CacheFileUse{1, 1}));
  // Every member kept, the new names added once each.
  EXPECT_EQ(test_support::ReadBytes(CacheFile()),
            "{\"/o=Gone/cn=zed\":[\"zed@example.com\"],"
            "\"/o=Org/cn=ann\":[\"ann@example.com\",\"a.lee@example.com\"],"
            "\"/o=Org/cn=dan\":[\"dan@example.com\"],\"/o=x\":[\"x@x\"]}\n");

  // The next Add finds every resolvable name in the cache: nothing to write.
  EXPECT_EQ(Invitees(kRecipients, &use), invitees);
  EXPECT_EQ(use, (CacheFileUse{1, 0}));
}

TEST_F(InviteeWalkTest, AMissingOrDamagedCacheStillGivesTheAddresses) {
  const struct {
    const char* name;
    const char* file;  // null: no cache file
    CacheFileUse use;
    const char* after;  // the file after the walk
  } kCases[] = {
      {"missing", nullptr, {0, 1}, "{\"/o=Org/cn=ann\":[\"ann@example.com\",\"a.lee@example.com\"]}\n"},
      {"cut off", "{\"/o=Org/cn=ann\":[\"cached@exa", {1, 0}, "{\"/o=Org/cn=ann\":[\"cached@exa"},
      {"not an object", "[\"/o=Org/cn=ann\"]", {1, 0}, "[\"/o=Org/cn=ann\"]"},
  };
  for (const auto& c : kCases) {
    if (c.file != nullptr) {
      ASSERT_TRUE(test_support::WriteBytes(CacheFile(), c.file));
    } else {
      ::DeleteFileW(CacheFile().c_str());
    }
    CacheFileUse use;
    const std::string invitees =
        Invitees({Recipient("Ann", "/o=Org/cn=ann", "EX"), Recipient("Ann", "/o=Org/cn=ann", "EX")}, &use);
    EXPECT_NE(invitees.find(R"("email" : "ann@example.com")"), std::string::npos) << c.name << invitees;
    EXPECT_EQ(use, c.use) << c.name;
    EXPECT_EQ(test_support::ReadBytes(CacheFile()), c.after) << c.name;
  }
}

// Two walks at once (another window's Add while the address book is asked):
// the walk that ends last keeps what the other wrote meanwhile, and a file
// damaged meanwhile is still never overwritten.
TEST_F(InviteeWalkTest, AWalkKeepsWhatAnotherWroteMeanwhile) {
  const struct {
    const char* name;
    void (*meanwhile)(IDispatch* item, const std::wstring& cacheFile);
    const char* after;  // the file after both walks
  } kCases[] = {
      {"another walk resolved a name",
       [](IDispatch* item, const std::wstring&) {
         SmtpAddressList dan;
         CExchangeAddress(item).ResolveName(L"/o=Org/cn=dan", dan);
       },
       "{\"/o=Org/cn=ann\":[\"ann@example.com\",\"a.lee@example.com\"],"
       "\"/o=Org/cn=dan\":[\"dan@example.com\"],\"/o=x\":[\"x@x\"]}\n"},
      {"the file was damaged",
       [](IDispatch*, const std::wstring& cacheFile) {
         ASSERT_TRUE(test_support::WriteBytes(cacheFile, "{\"/o=x\":[\"x@"));
       },
       "{\"/o=x\":[\"x@"},
  };
  for (const auto& c : kCases) {
    ASSERT_TRUE(test_support::WriteBytes(CacheFile(), R"({"/o=x":["x@x"]})"));
    IDispatch* item = Appointment("");
    {
      CExchangeAddress walk(item);
      SmtpAddressList ann;
      EXPECT_EQ(walk.ResolveName(L"/o=Org/cn=ann", ann), S_OK) << c.name;
      c.meanwhile(item, CacheFile());
    }
    EXPECT_EQ(test_support::ReadBytes(CacheFile()), c.after) << c.name;
  }
}

}  // namespace
