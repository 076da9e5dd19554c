// CGlobalInfo with its files in the real per-user product folder.
#include "meetplanner/state/global_info.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "meetplanner/state/default_setting_file.h"
#include "meetplanner/state/product_file.h"
#include "meetplanner/state/settings_utils.h"
#include "platform/unique_handle.h"
#include "record_text.h"
#include "winhelpers/json_text.h"

namespace {

namespace proto = com::quorvex::webapp::proto;
using meetplanner_test::Base64Of;
using winhelpers::FromUtf8;
using winhelpers::ToUtf8;

// mutable_pacinfo() makes the record present even when `meetings` is 0, which gives a text with
// audio data but no meeting in it. Different counts give different texts, so the tests can tell a
// stored one from a new one.
Brm::CStringT<wchar_t> PacText(int meetings) {
  proto::Response response;
  proto::PACInfo* info = response.mutable_pacinfo();
  for (int i = 0; i < meetings; ++i) info->add_pacmeetings()->set_conferencecode(987654321 + i);
  return Base64Of(response);
}

// The email goes into host_id, the field that GetEmail() is checked against. The writer ends its
// text with a line break, so the profile text carries one too.
Brm::CStringT<wchar_t> ProfileText(const char* email) {
  proto::UserProfile profile;
  profile.set_host_id(email);
  Json::Value json(Json::objectValue);
  json["proto"] = ToUtf8(Base64Of(profile).c_str());
  json["isTaiWanZH"] = false;
  return FromUtf8(winhelpers::WriteCompactJson(json));
}

std::wstring PathOf(const wchar_t* leaf) {
  return ProductFilePath(leaf).c_str();
}

// A file that cannot be opened gives a marker text instead of an empty string, so a missing file
// and an empty one compare differently.
std::string ReadBytes(const wchar_t* leaf) {
  platform::UniqueKernelHandle file(
      ::CreateFileW(PathOf(leaf).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
  // CreateFileW reports failure as INVALID_HANDLE_VALUE and not as null, so this check counts on
  // the wrapper treating that value as empty.
  if (!file) return "<missing>";
  std::string bytes;
  char chunk[4096];
  DWORD read = 0;
  while (::ReadFile(file.get(), chunk, sizeof(chunk), &read, nullptr) && read > 0) bytes.append(chunk, read);
  return bytes;
}

// An existing file is cut to nothing first, and the bytes go in exactly as given, without an added
// line break or mark. The tests need this for damaged and oddly encoded content.
void WriteBytes(const wchar_t* leaf, const std::string& bytes) {
  platform::UniqueKernelHandle file(
      ::CreateFileW(PathOf(leaf).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  ASSERT_TRUE(file);
  DWORD written = 0;
  ASSERT_TRUE(::WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
}

bool Exists(const std::wstring& path) {
  return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

class GlobalInfoTest : public ::testing::Test {
 protected:
  // Files of an aborted run may still be there, so the folder is cleaned before each test as well
  // as after it.
  void SetUp() override { Clean(); }
  void TearDown() override { Clean(); }
  // All tests of this fixture share the same fixed file names, so they cannot run at the same
  // time. A test that creates other files, such as default settings or further refused copies, has
  // to remove them itself.
  static void Clean() {
    for (const wchar_t* leaf :
         {L"userSetting.json", L"userSetting.json.tmp", L"alternateHosts.json", L"userSetting.refused.json",
          L"userSetting.refused-2.json", L"userSetting.refused-3.json"}) {
      ::DeleteFileW(PathOf(leaf).c_str());
    }
  }
};

TEST_F(GlobalInfoTest, ProfileOfAnotherUserDropsThePac) {
  // The audio text is set between the two profiles, so only the second profile can drop it. With
  // no profile before, there is no other user to compare with and the text stays; the same email
  // keeps it too.
  struct Case {
    const char* first;  // null: no profile before
    const char* second;
    bool pacKept;
  } const cases[] = {
      {nullptr, "a@x.com", true},
      {"a@x.com", "a@x.com", true},
      {"a@x.com", "b@x.com", false},
  };
  for (const Case& c : cases) {
    CGlobalInfo info;
    if (c.first) info.SetProfileText(ProfileText(c.first));
    info.SetPacText(PacText(1));
    ASSERT_FALSE(info.GetPacText().IsEmpty());
    info.SetProfileText(ProfileText(c.second));
    EXPECT_EQ(!info.GetPacText().IsEmpty(), c.pacKept) << c.second;
    // The parsed record has to go together with the text: one without the other would offer audio
    // data of the previous user.
    EXPECT_EQ(info.GetPacRecord() != nullptr, c.pacKept);
    EXPECT_STREQ(info.GetUserProfile().GetEmail().c_str(), FromUtf8(c.second).c_str());
    EXPECT_FALSE(info.GetUserConfig().IsTaiwanChinese());
  }
}

TEST_F(GlobalInfoTest, AProfileReplyThatIsNoObjectIsNotKept) {
  // The nesting of 2000 levels is more than the parser accepts.
  const std::string deep = std::string(2000, '[') + std::string(2000, ']');
  // The replies fail in different ways: too deep as a whole, too deep in a later member, valid
  // JSON that is an array, and cut off. The second one sets isTaiWanZH to true before its bad
  // part, so the check of the flag below shows that nothing is taken from a reply that fails
  // later.
  for (const std::string& reply : {deep, std::string("{\"isTaiWanZH\":true,\"b\":") + deep + "}",
                                   std::string("[1]"), std::string("{\"proto\":")}) {
    SCOPED_TRACE(reply.substr(0, 20));
    CGlobalInfo info;
    info.SetProfileText(ProfileText("a@x.com"));
    info.SetPacText(PacText(1));
    info.SetProfileText(FromUtf8(reply));
    EXPECT_STREQ(info.GetProfileText().c_str(), ProfileText("a@x.com").c_str());
    EXPECT_FALSE(info.GetUserConfig().IsTaiwanChinese());
    EXPECT_FALSE(info.GetPacText().IsEmpty()) << "no other user's profile either";
  }
}

TEST_F(GlobalInfoTest, EmptyProfileTextKeepsTheConfiguration) {
  CGlobalInfo info;
  info.SetProfileText(ProfileText("a@x.com"));
  info.SetPacText(PacText(1));
  // An empty text is treated differently from a bad one: it does replace the stored profile text,
  // while a bad reply leaves the old text in place.
  info.SetProfileText(L"");
  EXPECT_TRUE(info.GetProfileText().IsEmpty());
  EXPECT_FALSE(info.GetUserConfig().IsTaiwanChinese());
  EXPECT_FALSE(info.GetPacText().IsEmpty()) << "an empty text is no other user";
}

// The second text carries an audio record without meetings, the third a response without the
// record, and the last is not Base64. None of them counts as audio data.
TEST_F(GlobalInfoTest, InvalidPacTextIsStoredEmpty) {
  struct Case {
    Brm::CStringT<wchar_t> text;
    bool valid;
  } const cases[] = {
      {PacText(2), true}, {PacText(0), false}, {Base64Of(proto::Response()), false},
      {L"", false},       {L"@@@@", false},
  };
  for (const Case& c : cases) {
    CGlobalInfo info;
    // A valid text is set first, so an empty result shows that the invalid one cleared it and was
    // not merely ignored.
    info.SetPacText(PacText(1));
    info.SetPacText(c.text);
    EXPECT_EQ(!info.GetPacText().IsEmpty(), c.valid) << c.text.c_str();
    EXPECT_EQ(info.GetPacRecord() != nullptr, c.valid);
    if (!c.valid) {
      // The member stays in the JSON with an empty value; it is not left out.
      EXPECT_NE(ToUtf8(info.FormatUserSettingJson().c_str()).find("\"pac\":\"\""), std::string::npos);
    }
  }
}

// Text that is no object, is cut off, or has a proto member of another type gives an empty string,
// so callers get no error to handle. The function is static and needs no instance.
TEST_F(GlobalInfoTest, ExtractProtoText) {
  struct Case {
    const wchar_t* profile;
    const wchar_t* proto;
  } const cases[] = {
      {L"{\"proto\":\"QUJD\"}", L"QUJD"},
      {L"{\"proto\":5}", L""},
      {L"{}", L""},
      {L"", L""},
      {L"{\"proto\":", L""},
      {L"[\"proto\"]", L""},
  };
  for (const Case& c : cases)
    EXPECT_STREQ(CGlobalInfo::ExtractProtoText(c.profile).c_str(), c.proto) << c.profile;
}

TEST_F(GlobalInfoTest, UserSettingRoundTripKeepsThePacProtected) {
  const Brm::CStringT<wchar_t> pac = PacText(1);
  const Brm::CStringT<wchar_t> profile = ProfileText("a@x.com");
  {
    // The writer lives in its own block, so it is destroyed before the reader is made and the
    // values can reach the reader only through the file.
    CGlobalInfo writer;
    writer.Init();
    writer.SetProfileText(profile);
    writer.SetPacText(pac);
    writer.Uninit();
  }
  const std::string bytes = ReadBytes(L"userSetting.json");
  Json::Value stored;
  ASSERT_TRUE(winhelpers::ParseJson(bytes, &stored)) << bytes;
  EXPECT_EQ(bytes.back(), '\n');
  EXPECT_EQ(stored["profile"].asString(), ToUtf8(profile.c_str()));
  // rfind with position 0 looks only at the start of the text, so this checks that the value
  // begins with the prefix. The prefix is what tells a protected value from one stored in the
  // clear.
  EXPECT_EQ(stored["pac"].asString().rfind("dpapi:", 0), 0u) << bytes;
  EXPECT_EQ(bytes.find(ToUtf8(pac.c_str())), std::string::npos)
      << "the PAC text is never stored in the clear";
  // The new content goes through a temporary file beside the real one, and none may be left behind
  // after a successful write.
  EXPECT_FALSE(Exists(PathOf(L"userSetting.json.tmp")));

  CGlobalInfo reader;
  ASSERT_TRUE(reader.ReadUserSettingFile());
  EXPECT_STREQ(reader.GetPacText().c_str(), pac.c_str());
  EXPECT_STREQ(reader.GetProfileText().c_str(), profile.c_str());
  EXPECT_STREQ(reader.GetUserProfile().GetEmail().c_str(), L"a@x.com");
  EXPECT_FALSE(reader.GetUserConfig().IsTaiwanChinese());
  Json::Value config;
  ASSERT_TRUE(winhelpers::ParseJson(ToUtf8(reader.FormatUserSettingJson().c_str()), &config));
  // Protection applies to the file only: the JSON made for the add-in holds the original text, so
  // that JSON must not be written to the disk as it is.
  EXPECT_EQ(config["pac"].asString(), ToUtf8(pac.c_str())) << "the add-in gets the text in the clear";
}

TEST_F(GlobalInfoTest, FileWithThePacInTheClearIsReadAsBefore) {
  const Brm::CStringT<wchar_t> pac = PacText(1);
  WriteBytes(L"userSetting.json", "{\"pac\":\"" + ToUtf8(pac.c_str()) + "\",\"profile\":\"\"}\n");
  CGlobalInfo info;
  ASSERT_TRUE(info.ReadUserSettingFile());
  EXPECT_STREQ(info.GetPacText().c_str(), pac.c_str());
  // Reading accepts a value without the prefix, and the next write stores it protected, so an old
  // file is converted by the first save.
  ASSERT_TRUE(info.WriteUserSettingFile());
  EXPECT_EQ(ReadBytes(L"userSetting.json").find(ToUtf8(pac.c_str())), std::string::npos)
      << "protected from now on";
}

TEST_F(GlobalInfoTest, UnreadableUserSettingGivesTheDefaultsAndALogLine) {
  const std::string profile = ToUtf8(ProfileText("a@x.com").c_str());
  // The profile is stored as a JSON string inside the JSON file, so it is escaped once more here.
  // The last character of the written text is its line break, which is cut off before the member
  // is put together.
  Json::Value escaped(profile);
  const std::string profileJson = winhelpers::WriteCompactJson(escaped);
  const std::string profileMember = "\"profile\":" + profileJson.substr(0, profileJson.size() - 1);
  const std::string pac = ToUtf8(PacText(1).c_str());
  const std::string deep = std::string(2000, '[') + std::string(2000, ']');
  // The two flags differ where only one member is bad: the other one is still read. Damage to the
  // outer JSON loses both. Of the two protected values, the first is not valid Base64, and the
  // second is valid but nothing that can be unprotected. The length given for the UTF-16 case is
  // needed because its bytes contain a null; it keeps the mark and one brace.
  struct Case {
    const char* name;
    bool present;
    std::string bytes;
    bool profileRead;
    bool pacRead;
  } const cases[] = {
      {"nested too deep", true, deep, false, false},
      {"profile nested too deep", true, "{\"pac\":\"" + pac + "\",\"profile\":\"" + deep + "\"}", false,
       true},
      {"profile that is no object", true, "{\"pac\":\"" + pac + "\",\"profile\":\"[1]\"}", false, true},
      {"missing", false, "", false, false},
      {"empty", true, "", false, false},
      {"truncated", true, "{" + profileMember.substr(0, 30), false, false},
      {"not JSON", true, "\x01\x02garbage", false, false},
      {"an array", true, "[" + profileJson.substr(0, profileJson.size() - 1) + "]", false, false},
      {"pac of another type", true, "{\"pac\":{\"x\":1}," + profileMember + "}", true, false},
      {"profile of another type", true, "{\"pac\":\"" + pac + "\",\"profile\":[1]}", false, true},
      {"damaged protected pac", true, "{\"pac\":\"dpapi:QUJD!\"," + profileMember + "}", true, false},
      {"protected pac of someone else", true, "{\"pac\":\"dpapi:QUJDRA==\"," + profileMember + "}", true,
       false},
      {"UTF-16 with its mark", true, std::string("\xff\xfe{\0}\0", 4), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Clean();
    if (c.present) WriteBytes(L"userSetting.json", c.bytes);
    meetplanner_test::LogCapture log;
    CGlobalInfo info;
    info.ReadUserSettingFile();
    EXPECT_EQ(info.GetProfileText().IsEmpty(), !c.profileRead);
    EXPECT_EQ(info.GetPacText().IsEmpty(), !c.pacRead);
    // The parsed profile has to agree with the text: there is a record exactly when the profile
    // was read.
    EXPECT_EQ(info.GetUserProfile().GetProto() != nullptr, c.profileRead);
    // The UTF-16 case is left out of the log check; the others must leave at least one line.
    if (std::string(c.name) != "UTF-16 with its mark") {
      EXPECT_FALSE(log.lines().empty());
    }
  }
}

TEST_F(GlobalInfoTest, AStoredProfileNestedTooDeepNeitherStopsTheStartNorOutlivesIt) {
  const std::string deep = std::string(2000, '{') + std::string(2000, '}');
  // The outer file is valid JSON and only the text inside its profile member is refused, so the
  // failure comes from the second parse, the one of the member's text.
  WriteBytes(L"userSetting.json", "{\"pac\":\"\",\"profile\":\"" + deep + "\"}");
  {
    CGlobalInfo info;
    info.Init();
    EXPECT_TRUE(info.GetProfileText().IsEmpty());
    // A new profile after the refused one is what lets the close replace the file. Without it, the
    // close would leave the stored file as it was.
    info.SetProfileText(ProfileText("a@x.com"));
    info.Uninit();
  }
  // The next start reads what the last one wrote.
  CGlobalInfo info;
  // If the refused text had survived the close, this start would find an empty profile again.
  info.Init();
  EXPECT_STREQ(info.GetProfileText().c_str(), ProfileText("a@x.com").c_str());
  info.Uninit();
}

TEST_F(GlobalInfoTest, UninitWritesBothMembersEvenWhenEmpty) {
  // The file has no pac member, yet it reads as valid: the missing member counts as empty and is
  // written out at the close.
  WriteBytes(L"userSetting.json", "{\"profile\":\"{}\"}");
  CGlobalInfo info;
  info.Init();
  EXPECT_TRUE(info.GetPacText().IsEmpty());
  info.Uninit();
  EXPECT_EQ(ReadBytes(L"userSetting.json"), "{\"pac\":\"\",\"profile\":\"{}\"}\n");
  Clean();
  CGlobalInfo empty;
  // Uninit writes without a preceding Init too. There is no stored file at this point that would
  // have to be kept.
  empty.Uninit();
  EXPECT_EQ(ReadBytes(L"userSetting.json"), "{\"pac\":\"\",\"profile\":\"\"}\n");
}

// A JSON string of `text`, quoted and escaped.
std::string JsonString(const std::string& text) {
  const std::string json = winhelpers::WriteCompactJson(Json::Value(text));
  // The writer's closing line break is removed so that the string can be placed inside a larger
  // JSON text.
  return json.substr(0, json.size() - 1);
}

// What a user had stored, in forms the strict reader refuses (a hand edit,
// or the text of an earlier version): the close leaves the file as it is,
// and says so, unless something new came to be written.
TEST_F(GlobalInfoTest, AStoredFileThatWasNotReadIsKeptAtTheCloseUntilSomethingNewComes) {
  const std::string pac = ToUtf8(PacText(1).c_str());
  const std::string profile = ToUtf8(ProfileText("a@x.com").c_str());
  // The members come without braces, so each case can wrap them in its own kind of broken file.
  const std::string members = "\"pac\":\"" + pac + "\",\"profile\":" + JsonString(profile);
  // The profile's own text holds a raw tab in a string: escaped in the file,
  // or written raw into it.
  const std::string tabbed = "{\"name\":\"A\tB\"," + profile.substr(1);
  // The tab is a real one in the profile text, so this member holds it as the two characters \t.
  // The file then parses, but the profile inside it is refused for its raw tab.
  const std::string tabbedMember = JsonString(tabbed);
  std::string rawTabMember = tabbedMember;
  // The first \t in the member is the one from the name, since only the start of that member comes
  // before it. Putting a raw tab in its place makes the outer file itself invalid, so nothing of
  // it is read.
  rawTabMember.replace(rawTabMember.find("\\t"), 2, "\t");
  // Cases without a reply, or with an empty one, have to leave the file byte for byte. A reply
  // with content counts as new even when it names no user, as {"isTaiWanZH":true} does.
  struct Case {
    const char* name;
    std::string stored;
    const wchar_t* newProfile;  // a profile reply before the close; null: none
    bool kept;
  } const cases[] = {
      {"a comment line", "// my settings\n{" + members + "}\n", nullptr, true},
      {"a trailing comma", "{" + members + ",}\n", nullptr, true},
      {"a profile with a tab, escaped", "{\"pac\":\"" + pac + "\",\"profile\":" + tabbedMember + "}\n",
       nullptr, true},
      {"a profile with a raw tab", "{\"pac\":\"" + pac + "\",\"profile\":" + rawTabMember + "}\n", nullptr,
       true},
      {"an empty profile reply is nothing new", "{" + members + ",}\n", L"", true},
      {"a profile reply is new", "{" + members + ",}\n", L"{\"isTaiWanZH\":true}", false},
      {"a tabbed profile replaced by a reply", "{\"pac\":\"" + pac + "\",\"profile\":" + tabbedMember + "}\n",
       L"{\"isTaiWanZH\":true}", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Clean();
    WriteBytes(L"userSetting.json", c.stored);
    meetplanner_test::LogCapture log;
    {
      CGlobalInfo info;
      info.Init();
      if (c.newProfile != nullptr) info.SetProfileText(c.newProfile);
      // The close decides between the two outcomes: it leaves the refused file and logs that, or
      // it moves the file aside and writes the new one.
      info.Uninit();
    }
    const std::string after = ReadBytes(L"userSetting.json");
    if (c.kept) {
      EXPECT_EQ(after, c.stored);
      EXPECT_TRUE(log.Contains(L"userSetting.json was not read whole")) << "the log says so";
      EXPECT_FALSE(Exists(PathOf(L"userSetting.refused.json")));
    } else {
      EXPECT_EQ(ReadBytes(L"userSetting.refused.json"), c.stored) << "set aside as it was";
      Json::Value written;
      ASSERT_TRUE(winhelpers::ParseJson(after, &written)) << after;
      // The reply is stored as the text that arrived, not as a rewritten form of it.
      EXPECT_EQ(written["profile"].asString(), ToUtf8(c.newProfile));
      EXPECT_FALSE(log.Contains(L"userSetting.json was not read whole"));
    }
  }
}

// A stored file that was not read whole is set aside, its bytes intact and
// the log naming it, before a new one takes its place; the new one holds
// what was read of the old one and not replaced since. The file written
// afterwards is this version's own and is not set aside again.
TEST_F(GlobalInfoTest, AStoredFileThatWasNotReadIsSetAsideBeforeANewOneIsWritten) {
  const Brm::CStringT<wchar_t> storedPac = PacText(1);
  const Brm::CStringT<wchar_t> newPac = PacText(2);
  const Brm::CStringT<wchar_t> storedProfile = ProfileText("a@x.com");
  const Brm::CStringT<wchar_t> newProfile = ProfileText("b@x.com");
  // The audio text is in the clear here, which the reader accepts. After the write it is stored
  // protected, so the outcome is compared through a second reader and not by bytes.
  const std::string pacMember = "\"pac\":\"" + ToUtf8(storedPac.c_str()) + "\"";
  const std::string profileMember = "\"profile\":" + JsonString(ToUtf8(storedProfile.c_str()));
  // When one member is refused, the other is carried over. In the second case the file holds the
  // stored audio text and the new profile. That text survives a profile with another email because
  // the refused profile left no earlier user to compare with. In the third case the stored profile
  // stays beside the new audio text.
  struct Case {
    const char* name;
    std::string stored;
    const Brm::CStringT<wchar_t>* newProfile;  // replies before the write; null: none
    const Brm::CStringT<wchar_t>* newPac;
    Brm::CStringT<wchar_t> profileAfter;  // in the file written
    Brm::CStringT<wchar_t> pacAfter;
  } const cases[] = {
      // Nothing of it was read: it holds the audio numbers the client did
      // not send again.
      {"refused whole", "{" + pacMember + "," + profileMember + ",}\n", &newProfile, nullptr, newProfile,
       L""},
      {"its profile refused", "{" + pacMember + ",\"profile\":\"[1]\"}", &newProfile, nullptr, newProfile,
       storedPac},
      {"its audio numbers refused", "{\"pac\":{\"x\":1}," + profileMember + "}", nullptr, &newPac,
       storedProfile, newPac},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Clean();
    WriteBytes(L"userSetting.json", c.stored);
    meetplanner_test::LogCapture log;
    {
      CGlobalInfo info;
      info.ReadUserSettingFile();
      if (c.newProfile != nullptr) {
        ASSERT_TRUE(info.SetProfileText(*c.newProfile));
      }
      if (c.newPac != nullptr) info.SetPacText(*c.newPac);
      // The first write has to move the refused file aside before it puts the new one in place.
      // The order matters: the other way round, the stored bytes would be gone.
      ASSERT_TRUE(info.WriteUserSettingFile());
      EXPECT_EQ(ReadBytes(L"userSetting.refused.json"), c.stored);
      EXPECT_TRUE(
          log.Contains(L"userSetting.json could not be read; it is kept as userSetting.refused.json"));
      // The second write finds a file that this object wrote itself. If the mark of the refused
      // file were not cleared, each further save would leave another copy.
      ASSERT_TRUE(info.WriteUserSettingFile());
      EXPECT_FALSE(Exists(PathOf(L"userSetting.refused-2.json"))) << "what this version wrote stays in place";
    }
    CGlobalInfo next;
    ASSERT_TRUE(next.ReadUserSettingFile());
    EXPECT_STREQ(next.GetProfileText().c_str(), c.profileAfter.c_str());
    EXPECT_STREQ(next.GetPacText().c_str(), c.pacAfter.c_str());
  }
}

// Every name a copy may be set aside under is taken: the stored file cannot
// be set aside, so it is left as it was and the write reports failure.
TEST_F(GlobalInfoTest, AStoredFileThatCannotBeSetAsideIsLeftAndTheWriteFails) {
  std::vector<std::wstring> taken = {L"userSetting.refused.json"};
  // The first copy has no number and the others run from 2 to 100, which makes 100 names in all,
  // the number that the log line gives.
  for (int n = 2; n <= 100; ++n) taken.push_back(L"userSetting.refused-" + std::to_wstring(n) + L".json");
  for (const std::wstring& leaf : taken) WriteBytes(leaf.c_str(), "earlier");
  // The trailing comma makes the strict reader refuse the file, so the write below must try to set
  // it aside.
  const std::string stored = "{\"pac\":\"x\",}\n";
  WriteBytes(L"userSetting.json", stored);
  {
    meetplanner_test::LogCapture log;
    CGlobalInfo info;
    info.ReadUserSettingFile();
    ASSERT_TRUE(info.SetProfileText(ProfileText("b@x.com")));
    // Failing is the point here: writing anyway would destroy the only copy of the stored bytes.
    // The new profile stays in memory only.
    EXPECT_FALSE(info.WriteUserSettingFile());
    EXPECT_TRUE(log.Contains(L"aside: 100 copies are there already"));
  }
  EXPECT_EQ(ReadBytes(L"userSetting.json"), stored);
  // The cleaning of the fixture covers only the first three names, so the test removes all of them
  // itself after checking that none was changed.
  for (const std::wstring& leaf : taken) {
    EXPECT_EQ(ReadBytes(leaf.c_str()), "earlier");
    ::DeleteFileW(PathOf(leaf.c_str()).c_str());
  }
}

// A copy set aside earlier is never overwritten: the next one takes the
// next free name.
TEST_F(GlobalInfoTest, AnEarlierCopySetAsideIsKept) {
  // The comment line makes both files refused, and their different texts show which copy ended up
  // under which name.
  const std::string stored[] = {"// first\n{}", "// second\n{}"};
  for (const std::string& bytes : stored) {
    // In the second round this replaces the file that the first round wrote, and the new object
    // has to notice the first copy on the disk, since it shares nothing with the object before.
    WriteBytes(L"userSetting.json", bytes);
    CGlobalInfo info;
    info.ReadUserSettingFile();
    ASSERT_TRUE(info.SetProfileText(ProfileText("b@x.com")));
    ASSERT_TRUE(info.WriteUserSettingFile());
  }
  EXPECT_EQ(ReadBytes(L"userSetting.refused.json"), stored[0]);
  EXPECT_EQ(ReadBytes(L"userSetting.refused-2.json"), stored[1]);
}

// The same for the stored default settings: a file the strict reader
// refuses is set aside before new defaults are written, and before the
// defaults are removed; an empty one holds nothing to keep.
TEST_F(GlobalInfoTest, RefusedDefaultSettingsAreSetAsideBeforeTheyAreReplacedOrRemoved) {
  const wchar_t* const leaves[] = {L"defaultSetting.json", L"defaultSetting.refused.json"};
  // The fixture does not remove default settings, so the test clears both names before each case
  // and once more at the end.
  const auto clean = [&] {
    for (const wchar_t* leaf : leaves) ::DeleteFileW(PathOf(leaf).c_str());
  };
  // The array is valid JSON but no object, so it counts as refused as well. Settings that were
  // read normally are replaced without a copy, because the reader could use them.
  struct Case {
    const char* name;
    std::string stored;
    bool write;  // new defaults written, else the defaults removed
    bool setAside;
  } const cases[] = {
      {"refused, written", "{\"language\":\"de\",}", true, true},
      {"refused, removed", "[\"language\"]", false, true},
      {"read, written", "{\"language\":\"de\"}", true, false},
      {"empty, written", "", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clean();
    WriteBytes(L"defaultSetting.json", c.stored);
    if (c.write) {
      // A null account stands for the settings without an account, which are stored as
      // defaultSetting.json.
      ASSERT_TRUE(WriteDefaultSettingFile(nullptr, L"{\"language\":\"fr\"}"));
      EXPECT_EQ(ReadBytes(L"defaultSetting.json"), "{\"language\":\"fr\"}\n");
    } else {
      ASSERT_TRUE(RemoveDefaultSettingFile(nullptr));
      EXPECT_FALSE(Exists(PathOf(L"defaultSetting.json")));
    }
    if (c.setAside) {
      EXPECT_EQ(ReadBytes(L"defaultSetting.refused.json"), c.stored);
    } else {
      EXPECT_FALSE(Exists(PathOf(L"defaultSetting.refused.json")));
    }
  }
  clean();
}

TEST_F(GlobalInfoTest, FailedWriteLeavesTheOldFile) {
  WriteBytes(L"userSetting.json", "{\"pac\":\"\",\"profile\":\"old\"}\n");
  CGlobalInfo info;
  // This object never read the file, so the old content does not count as refused and a successful
  // write replaces it without a copy.
  info.SetProfileText(L"{\"new\":1}");
  {
    // Held open without sharing: the file cannot be replaced.
    platform::UniqueKernelHandle holder(::CreateFileW(PathOf(L"userSetting.json").c_str(), GENERIC_READ, 0,
                                                      nullptr, OPEN_EXISTING, 0, nullptr));
    // The holder shares nothing, so until the end of this block no other open of the file succeeds
    // and it cannot be replaced.
    ASSERT_TRUE(holder);
    meetplanner_test::LogCapture log;
    EXPECT_FALSE(info.WriteUserSettingFile());
    EXPECT_TRUE(log.Contains(L"ERROR: Cannot"));
  }
  EXPECT_EQ(ReadBytes(L"userSetting.json"), "{\"pac\":\"\",\"profile\":\"old\"}\n");
  // The temporary file is removed after a failed write too, not only after a successful one.
  EXPECT_FALSE(Exists(PathOf(L"userSetting.json.tmp")));
  // The failure costs no data: the same object still has its values, and the write succeeds once
  // the file is free.
  EXPECT_TRUE(info.WriteUserSettingFile());
  EXPECT_EQ(ReadBytes(L"userSetting.json"), "{\"pac\":\"\",\"profile\":\"{\\\"new\\\":1}\"}\n");
}

TEST_F(GlobalInfoTest, AlternateHostsAppendOnlyNewAddresses) {
  CGlobalInfo info;
  EXPECT_EQ(info.SaveAlternateHosts(), 0);
  EXPECT_FALSE(Exists(PathOf(L"alternateHosts.json"))) << "no recent hosts: no file";

  // The list starts with an entry so that the result shows a missing file clearing it. A damaged
  // file, in contrast, leaves the caller's list alone.
  std::vector<PersonEntry> hosts = {{L"Ann", L"ann@x.com"}};
  info.LoadAlternateHosts(hosts);
  EXPECT_TRUE(hosts.empty()) << "a missing file reads as an empty list";

  WriteBytes(L"alternateHosts.json",
             "[{\"displayName\":\"Ann\",\"email\":\"ANN@X.COM\"},7,{\"other\":true}]");
  info.GetRecentAlternateHosts({{L"Ann again", L"ann@x.com"}, {L"Bob", L"bob@x.com"}});
  EXPECT_EQ(info.SaveAlternateHosts(), 1);
  // Entries already in the file stay as they were and in their order, even the number and the
  // object without an address. New hosts go to the end.
  EXPECT_EQ(ReadBytes(L"alternateHosts.json"),
            "[{\"displayName\":\"Ann\",\"email\":\"ANN@X.COM\"},7,{\"other\":true},"
            "{\"displayName\":\"Bob\",\"email\":\"bob@x.com\"}]\n");
  // Saving again still reports success. Bob is in the file by now, so the three entries loaded
  // next show that he was not added twice.
  EXPECT_EQ(info.SaveAlternateHosts(), 1);
  info.LoadAlternateHosts(hosts);
  ASSERT_EQ(hosts.size(), 3u) << "the entry that is no object is skipped";
  EXPECT_STREQ(hosts[0].email.c_str(), L"ANN@X.COM");
  // An object without the known members is loaded with empty fields and not skipped, so code that
  // uses the list has to expect an empty address.
  EXPECT_TRUE(hosts[1].email.IsEmpty());
  EXPECT_STREQ(hosts[2].displayName.c_str(), L"Bob");
}

TEST_F(GlobalInfoTest, FailedAlternateHostsWriteIsNoSuccess) {
  WriteBytes(L"alternateHosts.json", "[]");
  CGlobalInfo info;
  info.GetRecentAlternateHosts({{L"Bob", L"bob@x.com"}});
  {
    // The holder allows others to read but not to write. The save can therefore read the old list
    // and fails only when it stores the new one.
    platform::UniqueKernelHandle holder(::CreateFileW(PathOf(L"alternateHosts.json").c_str(), GENERIC_READ,
                                                      FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(holder);
    EXPECT_EQ(info.SaveAlternateHosts(), 0);
  }
  EXPECT_EQ(ReadBytes(L"alternateHosts.json"), "[]");
  // The recent hosts are still held after the failure, so a later save can store them.
  EXPECT_EQ(info.SaveAlternateHosts(), 1);
}

TEST_F(GlobalInfoTest, DamagedAlternateHostsFileIsLeftAsItIs) {
  // The contents are an empty file, a text that is cut off, and an object where a list is
  // expected.
  for (const std::string& bytes :
       {std::string(""), std::string("[{\"email\":"), std::string("{\"email\":\"a\"}")}) {
    WriteBytes(L"alternateHosts.json", bytes);
    CGlobalInfo info;
    std::vector<PersonEntry> hosts = {{L"Kept", L"kept@x.com"}};
    meetplanner_test::LogCapture log;
    info.LoadAlternateHosts(hosts);
    EXPECT_EQ(hosts.size(), 1u) << bytes;
    info.GetRecentAlternateHosts({{L"Bob", L"bob@x.com"}});
    // With an unreadable list the save gives up instead of starting a new one, which would lose
    // the hosts already stored. The new host is not written in this case.
    EXPECT_EQ(info.SaveAlternateHosts(), 0) << bytes;
    EXPECT_EQ(ReadBytes(L"alternateHosts.json"), bytes);
    EXPECT_FALSE(log.lines().empty());
  }
}

TEST_F(GlobalInfoTest, DefaultSettingFilesStayInTheProductFolder) {
  // The path ends in a backslash and the one-letter name; cutting two characters leaves the folder
  // without a closing backslash.
  const std::wstring folder = PathOf(L"x").substr(0, PathOf(L"x").size() - 2);
  const std::wstring parent = folder.substr(0, folder.rfind(L'\\'));
  // Account names end up in file names, so the list has names that mean something else in a path:
  // parent folders with both kinds of slash, a drive, the colon of an NTFS stream, a device name,
  // a line break, and the prefix for literal paths. Each one has to give a plain file inside the
  // product folder.
  const wchar_t* const accounts[] = {
      nullptr, L"boss@example.com", L"..\\..\\evil", L"../evil2", L"C:\\evil3", L"a:stream", L"CON",
      L"x\ny", L"\\\\?\\C:\\evil4"};
  for (const wchar_t* account : accounts) {
    const std::wstring label = account ? account : L"(none)";
    ASSERT_TRUE(WriteDefaultSettingFile(account, L"{\"language\":\"de\",\"addJoinUrlToLocation\":true}"))
        << label;
    const Brm::CStringT<wchar_t> name = GetDefaultSettingFileName(account);
    EXPECT_TRUE(Exists(folder + L"\\" + name.c_str())) << label;
    // The settings are parsed and written anew, not copied: the members come back sorted by name
    // and with a line break at the end.
    EXPECT_STREQ(ReadDefaultSettingFile(account).c_str(),
                 L"{\"addJoinUrlToLocation\":true,\"language\":\"de\"}\n");
    EXPECT_TRUE(RemoveDefaultSettingFile(account));
    EXPECT_FALSE(Exists(folder + L"\\" + name.c_str()));
  }
  // An account name of ../evil2, used unchanged, would put its file into the parent folder, and
  // one with a drive would put it at the root.
  for (const wchar_t* outside : {L"evil.json", L"evil2.json"}) EXPECT_FALSE(Exists(parent + L"\\" + outside));
  EXPECT_FALSE(Exists(L"C:\\evil3.json"));
  EXPECT_FALSE(Exists(L"C:\\evil4.json"));
}

TEST_F(GlobalInfoTest, DefaultSettingFileThatIsDamagedReadsEmpty) {
  // Settings that are no object are refused before anything is written, so the read that follows
  // finds no file.
  EXPECT_FALSE(WriteDefaultSettingFile(L"d@x.com", L"[1]"));
  EXPECT_TRUE(ReadDefaultSettingFile(L"d@x.com").IsEmpty()) << "missing";
  WriteBytes(GetDefaultSettingFileName(L"d@x.com").c_str(), "{\"language\":");
  meetplanner_test::LogCapture log;
  EXPECT_TRUE(ReadDefaultSettingFile(L"d@x.com").IsEmpty());
  // A damaged file gives the same empty text as a missing one; the log line is what tells that
  // something was wrong.
  EXPECT_FALSE(log.lines().empty());
  RemoveDefaultSettingFile(L"d@x.com");
}

TEST_F(GlobalInfoTest, PublishesItsInstance) {
  // The pointer must be null at the start, so no test before this one may leave an instance alive.
  // The constructor publishes the object and the destructor withdraws it, so the result of Get()
  // must not be kept beyond the object's life.
  EXPECT_EQ(CGlobalInfo::Get(), nullptr);
  {
    CGlobalInfo info;
    EXPECT_EQ(CGlobalInfo::Get(), &info);
    EXPECT_EQ(info.GetScheduleForList(), nullptr);
    // There is no schedule until the first reset, so code that asks for it earlier has to expect
    // null.
    info.ResetScheduleForList();
    ASSERT_NE(info.GetScheduleForList(), nullptr);
  }
  EXPECT_EQ(CGlobalInfo::Get(), nullptr);
}

}  // namespace
