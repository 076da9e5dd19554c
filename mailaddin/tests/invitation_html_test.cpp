// The invitation filter: what a meeting client's HTML may put into the
// user's document. Hostile input must come out inert.
#include "mailaddin/body/invitation_html.h"

#include <gtest/gtest.h>

namespace {

using invitation_html::Sanitize;

TEST(InvitationHtml, KeepsTextLinksAndBasicFormatting) {
  const std::wstring invitation =
      L"<p style=\"font-family: 'Segoe UI'; color:#333333; font-size:11pt\">Join the <b>online</b> "
      L"meeting<br>"
      L"<a href=\"https://meet.example.com/j/123?pwd=a&amp;b=1\">https://meet.example.com/j/123</a></p>"
      L"<table border=\"0\" cellpadding=\"2\"><tr><td colspan=\"2\">Dial-in: <a href=\"tel:+15550100\">+1 "
      L"555 "
      L"0100</a></td></tr></table><p>Mail <a href=\"mailto:help@example.com\">help</a> &copy; 2026 "
      L"&#169;</p>";
  const std::wstring expected =
      L"<p style=\"font-family:'Segoe UI';color:#333333;font-size:11pt;\">Join the <b>online</b> meeting<br>"
      L"<a href=\"https://meet.example.com/j/123?pwd=a&amp;b=1\">https://meet.example.com/j/123</a></p>"
      L"<table border=\"0\" cellpadding=\"2\"><tr><td colspan=\"2\">Dial-in: <a href=\"tel:+15550100\">+1 "
      L"555 "
      L"0100</a></td></tr></table><p>Mail <a href=\"mailto:help@example.com\">help</a> &copy; 2026 "
      L"&#169;</p>";
  EXPECT_EQ(Sanitize(invitation), expected);
}

TEST(InvitationHtml, HostileMarkupComesOutInert) {
  const struct {
    const char* name;
    std::wstring html;
    std::wstring expected;
  } cases[] = {
      {"script with its code", L"a<script>alert(1)</script>b<SCRIPT src=x.js></SCRIPT>c", L"abc"},
      {"script end tag hidden in a string", L"a<script>var s='</scr'+'ipt>';</script>b", L"ab"},
      {"style sheet", L"<style>body{background:url(http://x/)}</style>text", L"text"},
      {"event handler", L"<p onclick=\"steal()\" onmouseover=x>hi</p>", L"<p>hi</p>"},
      {"javascript link", L"<a href=\"javascript:alert(1)\">x</a>", L"<a>x</a>"},
      {"encoded javascript link", L"<a href=\"jav&#x61;script:alert(1)\">x</a>", L"<a>x</a>"},
      {"link with a blank before the scheme", L"<a href=\" javascript:x\">x</a>", L"<a>x</a>"},
      {"link with a tab inside the scheme", L"<a href=\"java\tscript:x\">x</a>", L"<a>x</a>"},
      {"file link", L"<a href=\"file://server/share/x.exe\">x</a>", L"<a>x</a>"},
      {"UNC link", L"<a href=\"\\\\server\\share\">x</a>", L"<a>x</a>"},
      {"relative link", L"<a href=\"x.html\">x</a>", L"<a>x</a>"},
      {"data link", L"<a href=\"data:text/html,<script>1</script>\">x</a>", L"<a>x</a>"},
      {"image from outside", L"<img src=\"http://tracker.example/p.gif\">x", L"x"},
      {"frames and objects",
       L"<iframe src=\"http://x\">in</iframe><object data=x><param>o</object>"
       L"<embed src=x><applet code=x>a</applet>y",
       L"y"},
      {"forms lose their controls", L"<form action=\"http://x\"><input name=p><button>Go</button></form>",
       L"Go"},
      {"head, meta refresh and base",
       L"<html><head><meta http-equiv=refresh content=\"0;url=http://x\"><base "
       L"href=\"http://x/\"><title>t</title></head><body>b</body></html>",
       L"b"},
      {"comments and conditional comments", L"a<!--[if gte mso 9]><xml>o</xml><![endif]-->b<!-- c -->d",
       L"abd"},
      {"style with a function", L"<span style=\"background:url(http://x/);color:red\">s</span>",
       L"<span style=\"color:red;\">s</span>"},
      {"style with an expression", L"<span style=\"width:expression(alert(1))\">s</span>", L"<span>s</span>"},
      {"style with escapes", L"<span style=\"color:\\72 ed;font-weight:bold\">s</span>",
       L"<span style=\"font-weight:bold;\">s</span>"},
      {"style property not on the list", L"<span style=\"behavior:x;-moz-binding:x;position:fixed\">s</span>",
       L"<span>s</span>"},
      {"attribute breaking out of its quotes", L"<font color='red\" onload=\"x'>c</font>", L"<font>c</font>"},
      {"link text escaped", L"<a href=\"https://x.example/?q=\"><b>\">t</a>",
       L"<a href=\"https://x.example/?q=\"><b>\"&gt;t</b></a>"},
      {"unknown tags lose only their tags", L"<blink>on</blink><o:p>x</o:p>", L"onx"},
      {"stray brackets and ampersands", L"1 < 2 && 3 > 2 &nosuch",
       L"1 &lt; 2 &amp;&amp; 3 &gt; 2 &amp;nosuch"},
      {"tag left open at the end", L"<p>open <b>bold", L"<p>open <b>bold</b></p>"},
      {"tag cut off at the end", L"ok<a href=\"https://x", L"ok"},
      {"end tag without its start", L"x</p></b>y", L"xy"},
      {"crossed tags", L"<b><i>x</b>y</i>", L"<b><i>x</i></b>y"},
      {"svg with script", L"<svg><script>1</script><a href=\"javascript:x\">s</a></svg>t", L"t"},
      {"NUL inside text", std::wstring(L"a\0b", 3), L"ab"},
      // A control character written as a reference is the character: a
      // right-to-left override would show "moc.live//:sptth" as a link.
      {"direction overrides and marks as references",
       L"<p>&#x202E;moc.live//:sptth &#8238;x &#X202e;y &rlm;z &LRM;w &#x200f;v</p>",
       L"<p>moc.live//:sptth x y z w v</p>"},
      {"controls as references", L"a&#7;&#x1b;[2J&#12;&#0;&#x85;b", L"a[2Jb"},
      {"line breaks, tabs and text as references stay", L"a&#13;&#10;&#9;&#x41;&#x1F600;&#160;&zwj;b",
       L"a&#13;&#10;&#9;&#x41;&#x1F600;&#160;&zwj;b"},
  };
  for (const auto& c : cases) EXPECT_EQ(Sanitize(c.html), c.expected) << c.name;
}

TEST(InvitationHtml, AllowedLinks) {
  EXPECT_TRUE(invitation_html::IsAllowedLink(L"https://meet.example.com/j/1"));
  EXPECT_TRUE(invitation_html::IsAllowedLink(L"HTTP://meet.example.com"));
  EXPECT_TRUE(invitation_html::IsAllowedLink(L"mailto:a@example.com"));
  EXPECT_TRUE(invitation_html::IsAllowedLink(L"tel:+15550100,,123#"));
  EXPECT_FALSE(invitation_html::IsAllowedLink(L"https://meet.example.com/a b"));
  EXPECT_FALSE(invitation_html::IsAllowedLink(L"ftp://x"));
  EXPECT_FALSE(invitation_html::IsAllowedLink(L"vbscript:x"));
  EXPECT_FALSE(invitation_html::IsAllowedLink(L""));
  EXPECT_FALSE(invitation_html::IsAllowedLink(L"https://" + std::wstring(3000, L'a')));
}

}  // namespace
