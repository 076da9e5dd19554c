// The join link that the invite command takes from the client's reply: only
// an https link that may be quoted, and a reply refused says so in the log
// by its size, never its text.
#include "addinstarter/invite_command.h"

#include <gtest/gtest.h>

#include <string>

#include "test_support/log_capture.h"

namespace {

TEST(JoinLinkOfReply, TakesOnlyAnHttpsLinkAndNamesARefusedReplyInTheLog) {
  const struct {
    const wchar_t* reply;
    const wchar_t* link;  // "" refused
    const wchar_t* logged;
  } cases[] = {
      {L"{\"joinUrl\":\"https://m.example/j/secret1\"}", L"https://m.example/j/secret1", nullptr},
      {L"{\"joinUrl\":\"https://m.example/j/secret1\",}", L"",
       L"the join-link reply could not be read (no JSON text)"},
      {L"{\"joinUrl\":\"https://m.example/j/sec", L"",
       L"the join-link reply could not be read (no JSON text)"},
      {L"{\"joinUrl\":\"http://m.example/j/secret1\"}", L"",
       L"the join-link reply holds no https link that may be sent"},
      {L"{\"joinUrl\":\"https://m.example/j/secret1\\\" Host=\\\"x\"}", L"",
       L"the join-link reply holds no https link that may be sent"},
      {L"{}", L"", L"the join-link reply holds no https link that may be sent"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.reply, c.reply + std::char_traits<wchar_t>::length(c.reply)));
    test_support::LogCapture log;
    EXPECT_EQ(addinstarter::JoinLinkOfReply(c.reply), c.link);
    if (c.logged != nullptr) {
      EXPECT_TRUE(log.Contains(c.logged));
      EXPECT_FALSE(log.Contains(L"secret")) << "the reply's text stays out of the log";
    } else {
      EXPECT_TRUE(log.lines().empty());
    }
  }
}

}  // namespace
