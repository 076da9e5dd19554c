#include <windows.h>

#include <brm/app/app_context.h>

#include <gtest/gtest.h>
#include <test_support/files.h>
#include <test_support/temp_folder.h>

#include <string>
#include <utility>
#include <vector>

namespace {

typedef Brm::CStringT<wchar_t> WString;

// A context over an INI file of its own; not the process-wide one.
class AppContextTest : public ::testing::Test {
 protected:
  AppContextTest() : context_(Brm::CreateAppContext(WString((folder_ / L"app.ini").c_str()), 0, 0)) {}
  ~AppContextTest() override { Brm::DestroyAppContext(context_); }
  std::string File() const { return test_support::ReadBytes(folder_ / L"app.ini"); }

  test_support::TempFolder folder_;
  Brm::IQVXAppContext* context_;
};

TEST_F(AppContextTest, MemoryValueHidesTheFileInEverySectionUntilRemoved) {
  ASSERT_EQ(context_->SetStringValue(L"fake.version", L"1.2.3.4", L"CorvanthisChat"), 1);
  ASSERT_EQ(context_->SetMemoryValue(L"fake.version", L"9.9.9.9"), 1);
  WString value;
  EXPECT_EQ(context_->GetStringValue(L"fake.version", value, L"CorvanthisChat"), 1);
  EXPECT_EQ(std::wstring(value.c_str()), L"9.9.9.9");
  EXPECT_EQ(context_->GetStringValue(L"fake.version", value, L"NoSuchSection"), 1);
  EXPECT_EQ(std::wstring(value.c_str()), L"9.9.9.9");
  // Writing the file does not pass the memory value.
  ASSERT_EQ(context_->SetStringValue(L"fake.version", L"5.5.5.5", L"CorvanthisChat"), 1);
  EXPECT_EQ(context_->GetStringValue(L"fake.version", value, L"CorvanthisChat"), 1);
  EXPECT_EQ(std::wstring(value.c_str()), L"9.9.9.9");
  EXPECT_EQ(context_->SetMemoryValue(L"fake.version", L""), 1);
  EXPECT_EQ(context_->SetMemoryValue(L"fake.version", L""), 0);
  EXPECT_EQ(context_->GetStringValue(L"fake.version", value, L"CorvanthisChat"), 1);
  EXPECT_EQ(std::wstring(value.c_str()), L"5.5.5.5");
  EXPECT_EQ(context_->SetMemoryValue(L"", L"x"), 0);
}

TEST_F(AppContextTest, NumbersAndBooleansReadAsWritten) {
  struct Case {
    const wchar_t* text;
    int found;
    int value;
  };
  const Case cases[] = {{L"0", 1, 0}, {L"abc", 0, 0}, {L" 42", 1, 42}, {L"-7", 1, -7}};
  for (const Case& c : cases) {
    ASSERT_EQ(context_->SetStringValue(L"n", c.text, L"s"), 1);
    int value = 99;
    EXPECT_EQ(context_->GetIntValue(L"n", value, L"s"), c.found) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
  }
  ASSERT_EQ(context_->SetInt64Value(L"big", 9000000000LL, L"s"), 1);
  int64_t big = 0;
  EXPECT_EQ(context_->GetInt64Value(L"big", big, L"s"), 1);
  EXPECT_EQ(big, 9000000000LL);
  ASSERT_EQ(context_->SetIntValue(L"neg", -7, L"s"), 1);
  ASSERT_EQ(context_->SetBoolValue(L"yes", 5, L"s"), 1);
  ASSERT_EQ(context_->SetBoolValue(L"no", 0, L"s"), 1);
  int flag = 7;
  EXPECT_EQ(context_->GetBoolValue(L"yes", flag, L"s"), 1);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(context_->GetBoolValue(L"no", flag, L"s"), 1);
  EXPECT_EQ(flag, 0);
  ASSERT_EQ(context_->SetStringValue(L"odd", L"True", L"s"), 1);
  flag = 7;
  EXPECT_EQ(context_->GetBoolValue(L"odd", flag, L"s"), 0);
  EXPECT_EQ(flag, 7);
  const std::string file = File();
  EXPECT_NE(file.find("neg=-7"), std::string::npos) << file;
  EXPECT_NE(file.find("yes=true"), std::string::npos) << file;
  EXPECT_NE(file.find("no=false"), std::string::npos) << file;
}

TEST_F(AppContextTest, EmptyValueRemovesTheKeyAndEmptyKeysAreRefused) {
  ASSERT_EQ(context_->SetStringValue(L"k", L"v", L"s"), 1);
  ASSERT_EQ(context_->SetStringValue(L"k", L"", L"s"), 1);
  WString value(L"unchanged");
  EXPECT_EQ(context_->GetStringValue(L"k", value, L"s"), 0);
  EXPECT_EQ(std::wstring(value.c_str()), L"unchanged");
  const int one = 1;
  EXPECT_EQ(context_->SetStringValue(L"", L"v", L"s"), 0);
  EXPECT_EQ(context_->SetIntValue(L"", one, L"s"), 0);
  EXPECT_EQ(context_->SetBoolValue(L"", one, L"s"), 0);
}

TEST_F(AppContextTest, LineBreaksOrAnEqualsSignCannotInjectAnotherKey) {
  const struct {
    const wchar_t* key;
    const wchar_t* value;
    const wchar_t* section;
  } cases[] = {
      {L"name", L"x\r\nfake.version=6.6.6.6", L"CorvanthisChat"},
      {L"name", L"x\nfake.version=6.6.6.6", L"CorvanthisChat"},
      {L"name", L"x\rfake.version=6.6.6.6", L"CorvanthisChat"},
      {L"name\r\nfake.version", L"6.6.6.6", L"CorvanthisChat"},
      {L"fake.version", L"6.6.6.6", L"Other]\r\n[CorvanthisChat"},
      // Written "fake.version=6.6.6.6=x", it would read back as that key.
      {L"fake.version=6.6.6.6", L"x", L"CorvanthisChat"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(context_->SetStringValue(c.key, c.value, c.section), 0) << c.value;
    WString value;
    EXPECT_EQ(context_->GetStringValue(L"fake.version", value, L"CorvanthisChat"), 0) << c.value;
  }
  EXPECT_EQ(File(), "");
}

// The file is written in the ANSI code page, where a best-fit conversion
// turns a character it lacks into a look-alike ('=', ']', 'f', 'C'): a key or
// section is checked as it will be written, so none can name another one.
TEST_F(AppContextTest, KeysAndSectionsThatConvertToAnotherNameAreRefused) {
  ASSERT_EQ(::GetACP(), 1252u) << "the look-alikes below are those of the Western code page";
  ASSERT_EQ(context_->SetStringValue(L"fake.version", L"1.2.3.4", L"CorvanthisChat"), 1);
  const std::string before = File();
  const std::wstring chat = L"CorvanthisChat";
  std::vector<std::pair<std::wstring, std::wstring>> refused;  // key, section
  // Fullwidth equals sign, identical to, double low line, less-than or
  // equal to, greater-than or equal to: each is written as '='.
  for (const wchar_t equals : {L'\xFF1D', L'\x2261', L'\x2017', L'\x2264', L'\x2265'})
    refused.push_back({L"fake.version" + std::wstring(1, equals) + L"6.6.6.6", chat});
  refused.push_back({L"\xFF46" + std::wstring(L"ake.version"), chat});               // fullwidth f
  refused.push_back({L"fake.version", L"\xFF23" + std::wstring(L"orvanthisChat")});  // fullwidth C
  refused.push_back({L"[Other]", chat});       // a section header of its own
  refused.push_back({L"\xFF3BOther]", chat});  // fullwidth left square bracket
  refused.push_back({L"fake.version", chat + L"]x"});
  refused.push_back({L"fake.version", chat + L"\xFF3Dx"});  // fullwidth right square bracket
  // The profile functions drop blanks (and DOS's end-of-file mark) around a
  // name, so these too would name the key or section they wrap; a blank
  // before '[' would leave a section header in the file.
  for (const wchar_t* blank : {L" ", L"\t", L"\x0B", L"\x0C", L"\x1A"}) {
    refused.push_back({blank + std::wstring(L"fake.version"), chat});
    refused.push_back({L"fake.version" + std::wstring(blank), chat});
    refused.push_back({L"fake.version", blank + chat});
    refused.push_back({L"fake.version", chat + blank});
    refused.push_back({blank + std::wstring(L"[Other]"), chat});
  }
  // A NUL ends the name as it goes into the file.
  refused.push_back({std::wstring(L"fake.version\0x", 14), chat});
  refused.push_back({L"fake.version", chat + std::wstring(1, L'\0') + L"x"});
  for (size_t i = 0; i < refused.size(); ++i) {
    const WString key(refused[i].first.c_str(), refused[i].first.size());
    const WString section(refused[i].second.c_str(), refused[i].second.size());
    EXPECT_EQ(context_->SetStringValue(key, L"6.6.6.6", section), 0) << "case " << i;
    WString value(L"unchanged");
    EXPECT_EQ(context_->GetStringValue(key, value, section), 0) << "case " << i;
    EXPECT_EQ(std::wstring(value.c_str()), L"unchanged") << "case " << i;
  }
  EXPECT_EQ(File(), before);
  WString value;
  ASSERT_EQ(context_->GetStringValue(L"fake.version", value, L"CorvanthisChat"), 1);
  EXPECT_EQ(std::wstring(value.c_str()), L"1.2.3.4");

  // Names that the code page holds exactly are written and read as before,
  // and so are values that it holds only in part.
  const struct {
    const wchar_t* key;
    const wchar_t* value;
    const char* line;
    const wchar_t* readBack;
  } kept[] = {
      {L"OutlookPlugin.version", L"16.0.1", "OutlookPlugin.version=16.0.1", L"16.0.1"},
      {L"caf\xE9 name", L"cr\xE8me", "caf\xE9 name=cr\xE8me", L"cr\xE8me"},
      {L"limit", L"a\x2264z", "limit=a=z", L"a=z"},
  };
  for (const auto& c : kept) {
    ASSERT_EQ(context_->SetStringValue(c.key, c.value, L"CorvanthisChat"), 1) << c.line;
    EXPECT_NE(File().find(std::string(c.line) + "\r\n"), std::string::npos) << c.line;
    ASSERT_EQ(context_->GetStringValue(c.key, value, L"CorvanthisChat"), 1) << c.line;
    EXPECT_EQ(std::wstring(value.c_str()), c.readBack) << c.line;
  }
}

TEST_F(AppContextTest, PathIsSetOnceAndDeletingAMissingFileSucceeds) {
  context_->SetIniFilePath(WString((folder_ / L"other.ini").c_str()));
  ASSERT_EQ(context_->SetStringValue(L"k", L"v", L"s"), 1);
  EXPECT_TRUE(test_support::Exists(folder_ / L"app.ini"));
  EXPECT_FALSE(test_support::Exists(folder_ / L"other.ini"));
  EXPECT_EQ(context_->DeleteIniFile(), 1);
  EXPECT_FALSE(test_support::Exists(folder_ / L"app.ini"));
  EXPECT_EQ(context_->DeleteIniFile(), 1);
  EXPECT_EQ(context_->Reserved1(), 1);
  EXPECT_EQ(context_->Reserved2(), 1);
}

TEST(AppContextProcessWide, FirstFlaggedContextIsTheProcessOne) {
  ASSERT_EQ(Brm::GetAppContext(), nullptr);
  Brm::IQVXAppContext* first = Brm::CreateAppContext(WString(L"a.ini"), 1, 1);
  Brm::IQVXAppContext* second = Brm::CreateAppContext(WString(L"b.ini"), 2, 1);
  Brm::IQVXAppContext* third = Brm::CreateAppContext(WString(L"c.ini"), 3, 0);
  EXPECT_EQ(Brm::GetAppContext(), first);
  Brm::DestroyAppContext(second);
  Brm::DestroyAppContext(third);
  Brm::DestroyAppContext(nullptr);
  EXPECT_EQ(Brm::GetAppContext(), first);
  Brm::DestroyAppContext(first);
  EXPECT_EQ(Brm::GetAppContext(), nullptr);
}

}  // namespace
