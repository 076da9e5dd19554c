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
       L"oay"},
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

// What a dropped element takes with it ends where a browser ends the
// element, and text reads as a browser reads it.
TEST(InvitationHtml, DropsOnlyWhatADroppedElementHolds) {
  const struct {
    const char* name;
    std::wstring html;
    std::wstring expected;
  } cases[] = {
      {"svg left open, ended by its parent's end tag", L"<p>Join <svg><circle/>drawn</p><p>the meeting</p>",
       L"<p>Join </p><p>the meeting</p>"},
      {"svg left open, ended by a formatting tag", L"Join<svg><text>x</text><b>us</b> now",
       L"Join<b>us</b> now"},
      {"svg ended by a font with attributes only", L"<svg><font>x</font>y<font color=red>z</font>",
       L"<font color=\"red\">z</font>"},
      {"svg inside svg", L"<svg><svg>a</svg>b</svg>c", L"c"},
      {"svg's end tag in capitals", L"<SVG>a</Svg >b", L"b"},
      {"svg closing itself holds nothing", L"<svg/>Join", L"Join"},
      {"svg's own elements end before it", L"<a href=\"https://x.example\">a<svg><a>b</a>c</svg>d</a>",
       L"<a href=\"https://x.example\">ad</a>"},
  };
  for (const auto& c : cases) EXPECT_EQ(Sanitize(c.html), c.expected) << c.name;
}

// An object is never run, so what it holds shows instead, as in a browser
// that does not run it: through the same filter, without the object's own
// attributes and parameters.
TEST(InvitationHtml, ObjectsShowWhatTheyHold) {
  const struct {
    const char* name;
    std::wstring html;
    std::wstring expected;
  } cases[] = {
      {"object left open",
       L"<p>Join</p><object data=x.swf><param name=movie value=x.swf><p>at <b>ten</b></p>",
       L"<p>Join</p><p>at <b>ten</b></p>"},
      {"applet left open", L"a<applet code=x.class>Join us", L"aJoin us"},
      {"object's attributes, parameters and embeds go",
       L"<object data=\"http://x/o.swf\" classid=\"clsid:1\" onerror=\"x()\"><param name=movie value=o.swf>"
       L"<embed src=o.swf>Dial <b onclick=\"x()\">in</b></object>",
       L"Dial <b>in</b>"},
      {"hostile markup in an object comes out inert",
       L"<object data=x><script>alert(1)</script><p onmouseover=\"x()\">a</p><a href=\"javascript:x()\">b</a>"
       L"<svg><script>1</script><a href=\"javascript:x\">s</a></svg><iframe src=x>i</iframe>"
       L"<img src=\"http://t.example/p.gif\">c</object>",
       L"<p>a</p><a>b</a>c"},
      {"object in a table cell ends with the cell",
       L"<table><tr><td>a<object data=x><param name=p>fallback</td><td>Join us</td></tr></table>",
       L"<table><tr><td>afallback</td><td>Join us</td></tr></table>"},
      {"object inside object", L"<object><object>a</object>b</object>c", L"abc"},
      {"object's end tag ends what it holds", L"<object><b>Join</object> us", L"<b>Join</b> us"},
      {"object's end tag ends a drawing in it", L"<object><svg><text>x</text></object>Join", L"Join"},
      {"a script in an object hides the object's end tag",
       L"<object><script>s='</object>'</script>x</object>y", L"xy"},
      {"end tags of elements around an object", L"<p>a<object></p></b>b</object>c</p>", L"<p>a</p>bc"},
  };
  for (const auto& c : cases) EXPECT_EQ(Sanitize(c.html), c.expected) << c.name;
}

TEST(InvitationHtml, NumericReferencesReadAsABrowserReadsThem) {
  const struct {
    const char* name;
    std::wstring html;
    std::wstring expected;
  } cases[] = {
      {"decimal without its semicolon", L"&#0000074oin", L"&#0000074;oin"},
      {"hexadecimal without its semicolon", L"&#x4a;&#X4Aoin", L"&#x4a;&#X4A;oin"},
      {"at the end of the text", L"Room &#74", L"Room &#74;"},
      {"more leading zeros than eight digits", L"&#000000000074;oin", L"&#000000000074;oin"},
      {"beyond the last character", L"a&#99999999999;b&#x110000;c", L"a&#xFFFD;b&#xFFFD;c"},
      {"a direction override without its semicolon", L"&#8238moc.live", L"moc.live"},
      {"no digits", L"&#;&#x;&#", L"&amp;#;&amp;#x;&amp;#"},
      {"digits of other scripts end it", L"&#\xFF18\xFF12;&#74\x0662;", L"&amp;#\xFF18\xFF12;&#74;\x0662;"},
      {"in an attribute", L"<p title=\"Room&#32A\">x</p>", L"<p title=\"Room&#32;A\">x</p>"},
  };
  for (const auto& c : cases) EXPECT_EQ(Sanitize(c.html), c.expected) << c.name;
}

TEST(InvitationHtml, ManyStrayEndTagsBehindManyOpenElements) {
  const size_t kTags = 100000;
  std::wstring html, expected;
  for (size_t i = 0; i < kTags; ++i) html += L"<b>";
  for (size_t i = 0; i < kTags; ++i) html += L"</u>";
  html += L"Join";
  for (size_t i = 0; i < kTags; ++i) expected += L"<b>";
  expected += L"Join";
  for (size_t i = 0; i < kTags; ++i) expected += L"</b>";
  EXPECT_TRUE(Sanitize(html) == expected);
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
