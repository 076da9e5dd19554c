// The personal audio conferences of the user configuration, read from the
// service's Response record.
#include "mailaddin/state/pac_info.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brm/text/base64.h"
#include "meeting.pb.h"

namespace proto = com::quorvex::webapp::proto;

namespace {

using mailaddin::PacInfo;

// One conference of a test record. For the three texts null and "" are different cases: null
// leaves the field out of the message, "" sets it to an empty text.
struct Conference {
  std::vector<const char*> numbers;  // field 3 entries
  // When false, code is ignored and the field stays out of the message, so that 0 is not mistaken
  // for a missing code.
  bool hasCode;
  long long code;
  const char* invitation;  // null: field absent
  const char* html;
  const char* location;
};

// Gives the serialised bytes ParseRecord reads. The order is kept, so index i of the list is index
// i of the parsed conferences.
std::string Record(const std::vector<Conference>& conferences) {
  proto::Response response;
  response.set_num_1(0);
  proto::PACInfo* info = response.mutable_pacinfo();
  for (const Conference& c : conferences) {
    proto::PACMeeting* meeting = info->add_pacmeetings();
    for (const char* number : c.numbers) meeting->add_country_code_3()->set_text_4(number);
    if (c.hasCode) meeting->set_conferencecode(c.code);
    if (c.invitation) meeting->set_invitationtext(c.invitation);
    if (c.html) meeting->set_invitationhtml(c.html);
    if (c.location) meeting->set_locationtext(c.location);
  }
  return response.SerializeAsString();
}

TEST(PacInfoTest, DialInLinesJoinTheNumbersWithTheLocalizedConjunction) {
  PacInfo pac;
  ASSERT_TRUE(
      pac.ParseRecord(Record({{{"+1 555 0100"}, true, 1234567, "a", "", ""},
                              {{"+1 555 0100", "+44 20 7946 0000"}, true, 42, "b", "", ""},
                              {{"+1 555 0100", "+44 20 7946 0000", "+49 30 1234"}, true, 7, "c", "", ""},
                              {{"+1 555 0100"}, false, 0, "d", "", ""},
                              {{}, true, 99, "e", "", ""}}),
                      L"source", L"und"));
  // The conjunction stands before the last number and commas before the others. A missing code
  // still leaves ", #", while missing numbers empty the whole line, even with the code 99 present.
  const wchar_t* expected[] = {
      L"+1 555 0100, 1234567#",
      L"+1 555 0100 und +44 20 7946 0000, 42#",
      L"+1 555 0100, +44 20 7946 0000 und +49 30 1234, 7#",
      L"+1 555 0100, #",  // no participant code
      L"",                // no numbers
  };
  // The conference without numbers is counted and keeps its place. The assertion also stops the
  // test before the loop if entries are missing.
  ASSERT_EQ(pac.GetCount(), 5u);
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(pac.GetDialInLine(i), expected[i]) << i;
  EXPECT_EQ(pac.GetSourceText(), L"source");
}

TEST(PacInfoTest, EveryTextBelongsToTheConferenceAtItsIndex) {
  // The first conference has no invitation and no location of its own: the
  // second conference's texts must not move up into its place.
  PacInfo pac;
  ASSERT_TRUE(pac.ParseRecord(Record({{{"111"}, true, 1, nullptr, nullptr, nullptr},
                                      {{"222"}, true, 2, "Join PAC 2", "<b>PAC 2</b>", "Bridge 2"}}),
                              L"", L"and"));
  EXPECT_EQ(pac.GetInvitationText(0), L"");
  EXPECT_EQ(pac.GetInvitationHtml(0), L"");
  EXPECT_EQ(pac.GetLocationText(0), L"");
  EXPECT_EQ(pac.GetDialInLine(0), L"111, 1#");
  EXPECT_EQ(pac.GetInvitationText(1), L"Join PAC 2");
  EXPECT_EQ(pac.GetInvitationHtml(1), L"<b>PAC 2</b>");
  EXPECT_EQ(pac.GetLocationText(1), L"Bridge 2");
  EXPECT_EQ(pac.GetDialInLine(1), L"222, 2#");
  // Beyond the list.
  EXPECT_EQ(pac.GetInvitationText(2), L"");
  // Converted to size_t, -1 is the largest value there is. A bounds check that added 1 to the
  // index would wrap round to 0 and let it through.
  EXPECT_EQ(pac.GetDialInLine(static_cast<std::size_t>(-1)), L"");
}

TEST(PacInfoTest, TheUserConfigurationsBase64TextIsDecodedAndKept) {
  const std::string bytes = Record({{{"111"}, true, 1, "one", nullptr, "Bridge"}});
  // The length is passed along because serialised bytes may contain zeros, at which a C string
  // would end.
  const std::wstring text = Brm::base64Encode(reinterpret_cast<const unsigned char*>(bytes.data()),
                                              static_cast<uint32_t>(bytes.size()))
                                .c_str();
  PacInfo pac;
  ASSERT_TRUE(pac.Parse(text, L"and"));
  EXPECT_EQ(pac.GetCount(), 1u);
  EXPECT_EQ(pac.GetInvitationText(0), L"one");
  EXPECT_EQ(pac.GetLocationText(0), L"Bridge");
  // Parse keeps the Base64 text as it came in and not the decoded bytes; with ParseRecord the
  // caller names the source text.
  EXPECT_EQ(pac.GetSourceText(), text);
  // A failed parse does not leave the earlier result standing: the count falls from 1 to 0.
  EXPECT_FALSE(pac.Parse(L"", L"and"));
  EXPECT_EQ(pac.GetCount(), 0u);
}

TEST(PacInfoTest, ARecordWithoutConferencesIsNoPacInfo) {
  PacInfo pac;
  proto::Response response;
  response.set_num_1(0);
  EXPECT_FALSE(pac.ParseRecord(response.SerializeAsString(), L"x", L"and"));  // no field 33
  EXPECT_EQ(pac.GetCount(), 0u);
  // Merely asking for the mutable field makes it present, so this record has a list with nothing
  // in it, where the one before had no list.
  response.mutable_pacinfo();
  EXPECT_FALSE(pac.ParseRecord(response.SerializeAsString(), L"x", L"and"));  // an empty list
  EXPECT_FALSE(pac.ParseRecord("", L"", L"and"));
  // Every 0xFF has the continuation bit of a varint set, so the first field tag never ends and the
  // bytes cannot be read as a message.
  EXPECT_FALSE(pac.ParseRecord("\xFF\xFF\xFF", L"", L"and"));  // garbage
  EXPECT_EQ(pac.GetCount(), 0u);
}

}  // namespace
