// The link opener: which targets pass its check, and that only those reach
// the launch function (a recorder here, so that no browser starts).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "duilib/controls/link_opener.h"

namespace DuiLib {
namespace {

std::vector<std::wstring>* g_launched = nullptr;
bool g_launchAnswer = true;
bool RecordLaunch(LPCWSTR url) {
  g_launched->push_back(url);
  return g_launchAnswer;
}

TEST(LinkOpenerTest, OnlyWebLinksWithAHostPass) {
  struct Case {
    const wchar_t* url;
    bool openable;
  } cases[] = {
      {L"https://example.com/j/123?pwd=abc", true},
      {L"http://example.com", true},
      {L"HTTPS://EXAMPLE.COM/", true},
      {L"file:///C:/Windows/System32/calc.exe", false},
      {L"\\\\server\\share\\setup.exe", false},
      {L"//server/share/setup.exe", false},
      {L"C:\\Windows\\System32\\cmd.exe", false},
      {L"calc.exe", false},
      {L"javascript:alert(1)", false},
      {L"ms-settings:", false},
      {L"mailto:someone@example.com", false},
      {L"https://", false},
      {L"https:///etc/passwd", false},
      {L"http://\\\\server\\share", false},
      {L"https://example.com/a b", false},
      {L"https://example.com/\t", false},
      {L"https://example.com/\r\nX", false},
      {L" https://example.com/", false},
      {L"\thttps://example.com/", false},
      {L"http:\\\\example.com\\", false},
      {L"https:example.com", false},
      {L"https://example.com/\x01", false},
      {L"https://example.com/\x7F", false},
      {L"https://example.com/\x3000x", false},
      {L"file://example.com/https://", false},
      // Still a web link: the browser, not the shell, reads the user part.
      {L"https://example.com@example.org/", true},
      {L"httpx://example.com/", false},
      {L"", false},
      {nullptr, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsOpenableWebLink(c.url), c.openable) << (c.url != nullptr ? c.url : L"(null)");
  }
}

TEST(LinkOpenerTest, RefusedLinksNeverReachTheLaunch) {
  std::vector<std::wstring> launched;
  g_launched = &launched;
  const LinkLaunchFunction previous = SetLinkLaunchFunction(&RecordLaunch);
  g_launchAnswer = true;
  EXPECT_FALSE(OpenWebLink(L"file:///C:/Windows/notepad.exe"));
  EXPECT_FALSE(OpenWebLink(L"\\\\server\\share\\run.exe"));
  EXPECT_FALSE(OpenWebLink(nullptr));
  EXPECT_TRUE(launched.empty());
  EXPECT_TRUE(OpenWebLink(L"https://example.com/upgrade"));
  // A long link is handed over whole; what follows an embedded NUL was
  // never checked, so it is never launched either.
  const std::wstring longLink = L"https://example.com/" + std::wstring(8000, L'a');
  EXPECT_TRUE(OpenWebLink(longLink.c_str()));
  const std::wstring withNul = std::wstring(L"https://example.com/x") + L'\0' + L"file:///C:/run.exe";
  EXPECT_TRUE(OpenWebLink(withNul.c_str()));
  g_launchAnswer = false;  // a launch that fails is reported
  EXPECT_FALSE(OpenWebLink(L"http://example.com/trash"));
  EXPECT_EQ(launched, (std::vector<std::wstring>{L"https://example.com/upgrade", longLink,
                                                 L"https://example.com/x", L"http://example.com/trash"}));
  // The setter hands back what it replaced; null restores the system's.
  EXPECT_EQ(SetLinkLaunchFunction(nullptr), &RecordLaunch);
  EXPECT_NE(SetLinkLaunchFunction(previous), &RecordLaunch);
}

}  // namespace
}  // namespace DuiLib
