// The global state's settings: registry values in both hives, the JSON
// files of the product folder (a temporary folder here) and the error
// messages by code.
#include "mailaddin/state/global_info.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "global_info_fixture.h"
#include "test_support/files.h"
#include "winhelpers/registry.h"
#include "winhelpers/resource_loader.h"

namespace {

using mailaddin_test::AddinValues;
using mailaddin_test::ProductFolder;
using mailaddin_test::RecordedMessageBoxes;

// Each row writes only the values it names, then asks a new object. The user's 5 in the second row
// shows that a nonzero value other than 1 also counts as on, and the last row that a machine value
// of 1 does not outweigh the user's 0.
TEST(AutoUpdate, IsEnabledOnlyWhenNeitherHiveTurnsItOff) {
  AddinValues values;
  const struct {
    const wchar_t* name;
    int machine;  // -1: absent
    int user;
    bool enabled;
  } kCases[] = {
      {L"both absent", -1, -1, true}, {L"both on", 1, 5, true},   {L"machine off", 0, -1, false},
      {L"user off", -1, 0, false},    {L"both off", 0, 0, false}, {L"machine on, user off", 1, 0, false},
  };
  for (const auto& c : kCases) {
    // Without this a value of the row before would stand in for an absent one: the third row's
    // machine 0 would still turn the fourth off.
    values.Clear();
    if (c.machine >= 0) values.SetMachineDword(L"autoUpdate", c.machine, KEY_WOW64_64KEY);
    if (c.user >= 0) values.SetUserDword(L"autoUpdate", c.user);
    CGlobalInfo info;
    EXPECT_EQ(info.IsAutoUpdateEnabled(), c.enabled) << c.name;
  }
}

TEST(AutoUpdate, ReadsTheMachineValueFromThe32BitViewWhenThe64BitKeyIsMissing) {
  AddinValues values;
  // The 64-bit view stays empty, as the fixture cleared it. With no value found the answer would
  // be true, so false can come only from this 0.
  values.SetMachineDword(L"autoUpdate", 0, KEY_WOW64_32KEY);
  CGlobalInfo info;
  EXPECT_FALSE(info.IsAutoUpdateEnabled());
}

TEST(AutoUpdate, AValueOfAnotherTypeKeepsTheDefault) {
  AddinValues values;
  // Read as a number this text would turn updates off; true shows that the value's type counts.
  values.SetUserString(L"autoUpdate", L"0");
  CGlobalInfo info;
  EXPECT_TRUE(info.IsAutoUpdateEnabled());
}

TEST(Settings, ForcePlaintextIsMachineWideAndInvitationAtTheTopPerUser) {
  AddinValues values;
  CGlobalInfo info;
  EXPECT_FALSE(info.IsForcePlaintext());
  EXPECT_FALSE(info.IsPutInvitationAtTheTop());
  // Each value goes first into the hive where it must not count: the per-user one for
  // forcePlaintext, the machine for putInvitationAtTheTop. The same object later sees the values
  // in their proper hives, so an answer must not be kept from an earlier call.
  values.SetUserDword(L"forcePlaintext", 1);
  values.SetMachineDword(L"putInvitationAtTheTop", 1, KEY_WOW64_64KEY);
  EXPECT_FALSE(info.IsForcePlaintext());
  EXPECT_FALSE(info.IsPutInvitationAtTheTop());
  values.SetMachineDword(L"forcePlaintext", 1, KEY_WOW64_64KEY);
  values.SetUserDword(L"putInvitationAtTheTop", 1);
  EXPECT_TRUE(info.IsForcePlaintext());
  EXPECT_TRUE(info.IsPutInvitationAtTheTop());
}

// In the first two rows the value comes in as the opposite of what the file says, so a call that
// did nothing would fail. The other four must leave true alone: the text "false" is no boolean,
// the member is missing, the JSON is cut short, or the root is an array.
TEST(DefaultSetting, ReadsTheBooleanMemberOrKeepsTheValueItCameWith) {
  ProductFolder folder;
  CGlobalInfo info;
  bool value = true;
  info.ReadDefaultSetting("addJoinUrlToLocation", value);  // no file
  EXPECT_TRUE(value);
  const struct {
    const char* file;
    bool in;
    bool out;
  } kCases[] = {
      {R"({"addJoinUrlToLocation":false,"other":1})", true, false},
      {R"({"addJoinUrlToLocation":true})", false, true},
      {R"({"addJoinUrlToLocation":"false"})", true, true},
      {R"({"other":false})", true, true},
      {R"({"addJoinUrlToLocation":fal)", true, true},
      {R"([false])", true, true},
  };
  for (const auto& c : kCases) {
    ASSERT_TRUE(test_support::WriteBytes(folder.File(L"defaultSetting.json"), c.file));
    bool read = c.in;
    info.ReadDefaultSetting("addJoinUrlToLocation", read);
    EXPECT_EQ(read, c.out) << c.file;
  }
}

// Turns the list into standard strings that the tests can compare whole, and hands the call's own
// result back through `found`, apart from the list.
std::vector<std::wstring> Read(CGlobalInfo& info, const wchar_t* exchangeAddress, bool* found) {
  std::vector<Brm::CStringT<wchar_t>> list;
  *found = info.ReadEx2SmtpCache(exchangeAddress, list);
  std::vector<std::wstring> texts;
  for (const auto& address : list) texts.emplace_back(address.c_str());
  return texts;
}

// The file is compared byte for byte: ann's list is replaced rather than extended, bob's two
// addresses stay, and the new key is added.
TEST(Ex2SmtpCache, WritingOneAddressKeepsEveryOtherMember) {
  ProductFolder folder;
  const std::wstring file = folder.File(L"ex2smtp.json");
  ASSERT_TRUE(test_support::WriteBytes(
      file, R"({"/o=Org/cn=ann":["ann@example.com"],"/o=Org/cn=bob":["bob@example.com","b@example.com"]})"));
  CGlobalInfo info;
  EXPECT_TRUE(info.WriteEx2SmtpCache(L"/o=Org/cn=ann", {L"ann.lee@example.com", L"ann@example.org"}));
  // A hex escape runs on over every hex digit that follows; the v is none, so the character is
  // U+00E9, which the file must hold as the UTF-8 bytes C3 A9.
  EXPECT_TRUE(info.WriteEx2SmtpCache(L"/o=Org/cn=\x00e9ve", {L"eve@example.com"}));
  EXPECT_EQ(test_support::ReadBytes(file),
            "{\"/o=Org/cn=ann\":[\"ann.lee@example.com\",\"ann@example.org\"],"
            "\"/o=Org/cn=bob\":[\"bob@example.com\",\"b@example.com\"],"
            "\"/o=Org/cn=\xC3\xA9ve\":[\"eve@example.com\"]}\n");
  bool found = false;
  EXPECT_EQ(Read(info, L"/o=Org/cn=bob", &found),
            (std::vector<std::wstring>{L"bob@example.com", L"b@example.com"}));
  EXPECT_TRUE(found);
  EXPECT_EQ(Read(info, L"/o=Org/cn=\x00e9ve", &found), (std::vector<std::wstring>{L"eve@example.com"}));
  EXPECT_TRUE(found);
}

TEST(Ex2SmtpCache, StartsANewFileAndReplacesAMemberThatIsNoList) {
  ProductFolder folder;
  const std::wstring file = folder.File(L"ex2smtp.json");
  CGlobalInfo info;
  // Starts as true so that the false expected below must come from the call.
  bool found = true;
  EXPECT_TRUE(Read(info, L"/o=Org/cn=ann", &found).empty());
  EXPECT_FALSE(found);
  EXPECT_TRUE(info.WriteEx2SmtpCache(L"/o=Org/cn=ann", {L"ann@example.com"}));
  EXPECT_EQ(test_support::ReadBytes(file), "{\"/o=Org/cn=ann\":[\"ann@example.com\"]}\n");
  // A member that is a plain string and one that is an empty list both read as not found.
  ASSERT_TRUE(test_support::WriteBytes(file, R"({"/o=Org/cn=ann":"ann@example.com","/o=Org/cn=bob":[]})"));
  EXPECT_TRUE(Read(info, L"/o=Org/cn=ann", &found).empty());
  EXPECT_FALSE(found);
  EXPECT_TRUE(Read(info, L"/o=Org/cn=bob", &found).empty());
  EXPECT_FALSE(found);
  // An empty list may be written: it takes the place of the string and leaves bob's member as it
  // was.
  EXPECT_TRUE(info.WriteEx2SmtpCache(L"/o=Org/cn=ann", {}));
  EXPECT_EQ(test_support::ReadBytes(file), "{\"/o=Org/cn=ann\":[],\"/o=Org/cn=bob\":[]}\n");
}

// The four contents are JSON cut short, an empty file, an array and a bare string. An empty file
// is not treated like a missing one, which the test above lets a write create. Each time the write
// must report failure and leave the bytes untouched, so addresses still in a broken file are not
// lost.
TEST(Ex2SmtpCache, ADamagedFileIsNeverOverwritten) {
  ProductFolder folder;
  const std::wstring file = folder.File(L"ex2smtp.json");
  CGlobalInfo info;
  for (const char* damaged : {"{\"/o=Org/cn=ann\":[\"ann@exa", "", "[\"not an object\"]", "\"text\""}) {
    ASSERT_TRUE(test_support::WriteBytes(file, damaged));
    EXPECT_FALSE(info.WriteEx2SmtpCache(L"/o=Org/cn=bob", {L"bob@example.com"})) << damaged;
    EXPECT_EQ(test_support::ReadBytes(file), damaged);
    bool found = true;
    EXPECT_TRUE(Read(info, L"/o=Org/cn=bob", &found).empty());
    EXPECT_FALSE(found);
  }
}

TEST(Ex2SmtpCache, ReadsAFileWrittenAsUtf16) {
  ProductFolder folder;
  const std::wstring text = L"{\"/o=Org/cn=ann\":[\"ann@example.com\"]}";
  // FF FE is the byte order mark of little-endian UTF-16, the layout of wchar_t on Windows, so the
  // text's memory can be appended as it is, its length counted in bytes.
  std::string bytes = "\xFF\xFE";
  bytes.append(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
  ASSERT_TRUE(test_support::WriteBytes(folder.File(L"ex2smtp.json"), bytes));
  CGlobalInfo info;
  bool found = false;
  EXPECT_EQ(Read(info, L"/o=Org/cn=ann", &found), (std::vector<std::wstring>{L"ann@example.com"}));
  EXPECT_TRUE(found);
}

// A code without a text, such as 5, 42 or -1, still brings up a box, only an empty one; code 0
// alone shows none. Codes 5003 and 100006000 share text 119.
TEST(PopupError, ShowsTheTextOfEachCodeUnderTheProductsCaption) {
  RecordedMessageBoxes boxes;
  CGlobalInfo info;
  CResourceLoader strings;
  ASSERT_TRUE(strings.LoadModule(L"koprc.dll"));
  const struct {
    int code;
    UINT textId;  // 0: an empty text
  } kCases[] = {{1, 107},   {2, 105},    {3, 106},    {4, 108}, {6, 112},         {7, 208}, {777, 104},
                {999, 109}, {3001, 110}, {5003, 119}, {5, 0},   {100006000, 119}, {42, 0},  {-1, 0}};
  for (const auto& c : kCases) {
    boxes.shown.clear();
    info.PopupError(c.code);
    // Must stop the test on failure, since the checks below read the first record.
    ASSERT_EQ(boxes.shown.size(), 1u) << c.code;
    const std::wstring expected = c.textId != 0 ? strings.LoadStringById(c.textId).c_str() : L"";
    // Guards against two empty strings agreeing: a resource that failed to load would otherwise
    // match an equally empty box.
    if (c.textId != 0) {
      EXPECT_FALSE(expected.empty()) << c.textId;
    }
    EXPECT_EQ(boxes.shown[0].text, expected) << c.code;
    EXPECT_EQ(boxes.shown[0].caption, strings.LoadStringById(101).c_str()) << c.code;
    EXPECT_EQ(boxes.shown[0].type, static_cast<UINT>(MB_OK)) << c.code;
  }
  boxes.shown.clear();
  info.PopupError(0);
  EXPECT_TRUE(boxes.shown.empty());
}

TEST(PopupError, SpeaksTheUserInterfaceLanguage) {
  RecordedMessageBoxes boxes;
  const auto previous =
      winhelpers::SetUiLanguageSource([]() -> LANGID { return MAKELANGID(LANG_GERMAN, 0); });
  CGlobalInfo info;
  info.PopupError(7);
  // Put back before the first ASSERT, which would leave the test on failure and keep German for
  // the tests after it, and before the loader for the comparison is made.
  winhelpers::SetUiLanguageSource(previous);
  ASSERT_EQ(boxes.shown.size(), 1u);
  CResourceLoader strings;
  ASSERT_TRUE(strings.LoadModule(L"koprc.dll"));
  const std::wstring english = strings.LoadStringById(208).c_str();
  // The translation itself is not pinned down: it has to differ from the text loaded after the
  // switch back and contain "Add-In" in this spelling.
  EXPECT_NE(boxes.shown[0].text, english);
  EXPECT_NE(boxes.shown[0].text.find(L"Add-In"), std::wstring::npos);
}

}  // namespace
