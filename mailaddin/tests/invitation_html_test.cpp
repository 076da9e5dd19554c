// The invitation filter: what a meeting client's HTML may put into the
// user's document. Hostile input must come out inert.
#include "mailaddin/body/invitation_html.h"

#include "../src/body/html_filter_steps.h"
#include "formatting_in_legends.h"

#include <windows.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cwchar>
#include <string>
#include <vector>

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
      // Judged as a browser reads it: a reference to a control character
      // is that character.
      {"link with a line break as a reference", L"<a href=\"tel:+1555&#x0A;javascript:x\">x</a>",
       L"<a>x</a>"},
      {"link with a line break as a named reference", L"<a href=\"tel:+1555&NewLine;javascript:x\">x</a>",
       L"<a>x</a>"},
      {"link with a tab as a named reference", L"<a href=\"https://x.example/&Tab;j\">x</a>", L"<a>x</a>"},
      {"link with a control character as a reference", L"<a href=\"https://x.example/&#1;j\">x</a>",
       L"<a>x</a>"},
      {"link whose scheme is written with a reference", L"<a href=\"&#x74;el:+15550100\">x</a>",
       L"<a href=\"&#x74;el:+15550100\">x</a>"},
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
       L"<div>Go</div>"},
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
      {"end tag without its start", L"x</b>y", L"xy"},
      {"crossed tags", L"<b><i>x</b>y</i>", L"<b><i>x</i></b><i>y</i>"},
      {"svg with script", L"<svg><script>1</script><a href=\"javascript:x\">s</a></svg>t", L"t"},
      {"NUL inside text", std::wstring(L"a\0b", 3), L"ab"},
      // A control character written as a reference is the character: a
      // right-to-left override would show "moc.live//:sptth" as a link.
      {"direction overrides and marks as references",
       L"<p>&#x202E;moc.live//:sptth &#8238;x &#X202e;y &rlm;z &LRM;w &#x200f;v</p>",
       L"<p>moc.live//:sptth x y z w v</p>"},
      {"controls as references", L"a&#7;&#x1b;[2J&#12;&#x81;&#157;b", L"a[2Jb"},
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
      // A drawing's title, description and foreign object hold HTML, which
      // the drawing's end tag ends with them, unless an HTML element in
      // them is still open.
      {"svg title left open", L"<svg><title>Agenda</svg>Join", L"Join"},
      {"svg title holding a script", L"<svg><title><script>s='</svg>'</script></svg>Join", L"Join"},
      {"svg script is no script", L"<svg><script>a</svg>Join", L"Join"},
      {"svg style is no style", L"<svg><style>a</svg>Join", L"Join"},
      {"HTML in an svg description", L"<svg><desc><b>x</b></desc></svg>Join", L"Join"},
      {"HTML left open in an svg description", L"<svg><desc><b>x</svg>hidden", L""},
      {"formatting tag inside an svg title stays in it", L"<svg><title><b>x</b></title>y</svg>Join", L"Join"},
      {"end tag from outside stopped by an svg title", L"<b><svg><title></b>x</svg>Join", L"<b>Join</b>"},
      {"CDATA section in svg", L"<svg><![CDATA[</svg>]]>x</svg>Join", L"Join"},
      {"math text holds HTML", L"<math><mtext><p>x</p></mtext>y</math>Join", L"Join"},
      {"HTML in a formula's annotation",
       L"<math><annotation-xml encoding=\"text/html\"><p>x</p>y</annotation-xml></math>Join", L"Join"},
      {"tag names with other characters", L"<b:x>a</b:x><svg:title>b", L"ab"},
      {"paragraph end inside a drawing in a drawing's HTML",
       L"<svg><foreignObject><p><svg></p></foreignObject></svg>Join", L"Join"},
      {"paragraph end at a drawing's HTML", L"<svg><foreignObject></p>x</foreignObject></svg>Join", L"Join"},
      {"math ended by its parent's end tag", L"<p>a<math><mi>x</mi></p>Join", L"<p>a</p>Join"},
      {"math text keeps its parent's end tag", L"<p>a<math><mi>x</p>hidden", L"<p>a</p>"},
      // A form's list ends at another list, at a form control and at the
      // parts of the table it stands in.
      {"select ended by its end tag", L"<select><option>x</select>Join", L"Join"},
      {"select ended by an input", L"<select><option>x<input name=a>Join", L"Join"},
      {"select ended by a textarea", L"<select><option>x<textarea>t</textarea>Join", L"Join"},
      {"select ended by another select", L"<select><option>x<select><option>Join", L"<div>Join</div>"},
      {"select ended by its table cell's end",
       L"<table><tr><td><select><option>x</td><td>Join</td></tr></table>",
       L"<table><tr><td></td><td>Join</td></tr></table>"},
      {"select ended by its table's end", L"<table><tr><td><select><option>x</table>Join",
       L"<table><tr><td></td></tr></table>Join"},
      {"table end tag outside a table stays in the select", L"<select><option>x</table>y</select>Join",
       L"Join"},
      {"select's end tag hidden in a script", L"<select><script>s='</select>'</script>x</select>Join",
       L"Join"},
      {"select's end tag hidden in a comment", L"<select><!-- </select> -->x</select>Join", L"Join"},
      // A template is read as markup: its end tag ends the innermost one.
      {"template inside template", L"<template><template>a</template>b</template>Join", L"Join"},
      {"template's end tag hidden in a comment", L"<template><!-- </template> -->x</template>Join", L"Join"},
      // The head ends at the first thing of the body, and a head tag later
      // on is nothing.
      {"head without its end tag",
       L"<html><head><meta charset=\"utf-8\"><title>Invitation</title><body><p>Join: "
       L"https://meet.example.com/j/1</p>",
       L"<p>Join: https://meet.example.com/j/1</p>"},
      {"head ended by text", L"<head><style>p{}</style>Join", L"Join"},
      {"head tag after the body's start", L"<p>Join</p><head><p>Meeting 123</p>",
       L"<p>Join</p><p>Meeting 123</p>"},
      // Media show none of what they hold, but end where their parent does.
      {"video's fallback", L"<video src=x><p>fallback</p></video>Join", L"Join"},
      {"video left open, ended by its parent's end tag", L"<p>a<video>x</p>Join", L"<p>a</p>Join"},
      // Raw text ends only at its own end tag, as a browser's tokenizer ends
      // it.
      {"script end tag with more to its name", L"<script>a</script1>b</script>Join", L"Join"},
      {"script end tag hidden by an inner script in a comment",
       L"<script><!--<script>a</script>b--></script>Join", L"Join"},
      {"script end tag inside a script's comment", L"<script><!--a</script>Join", L"Join"},
      {"style end tag with attributes", L"<style>a</style x=\">\">Join", L"Join"},
      // A frameset replaces the body only before anything of it.
      {"frameset first", L"<frameset><frame src=x></frameset>hidden", L""},
      {"frameset after the text", L"<p>Join</p><frameset>us</frameset>", L"<p>Join</p>us"},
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
      {"end tags of elements around an object", L"<p>a<object></p></b>b</object>c</p>", L"<p>a<p></p>bc</p>"},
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
      // 128 to 159 are the characters of windows-1252 at those bytes.
      {"quotes and dashes of windows-1252", L"Don&#146;t forget: agenda &#150; Q3, 10:00&#150;11:00",
       L"Don&#x2019;t forget: agenda &#x2013; Q3, 10:00&#x2013;11:00"},
      {"the rest of windows-1252, in hexadecimal too",
       L"&#128;&#x82;&#x83;&#132;&#133;&#x85&#134;&#135;&#136;&#137;&#138;&#139;&#140;&#142;&#145;&#147;"
       L"&#148;&#149;&#151;&#152;&#153;&#154;&#155;&#156;&#158;&#X9F;",
       L"&#x20AC;&#x201A;&#x0192;&#x201E;&#x2026;&#x2026;&#x2020;&#x2021;&#x02C6;&#x2030;&#x0160;&#x2039;"
       L"&#x0152;&#x017D;&#x2018;&#x201C;&#x201D;&#x2022;&#x2014;&#x02DC;&#x2122;&#x0161;&#x203A;&#x0153;"
       L"&#x017E;&#x0178;"},
      {"the five that windows-1252 leaves undefined are controls", L"a&#129;&#141;&#x8F;&#144;&#157;b",
       L"ab"},
      {"NUL and surrogates", L"a&#0;b&#xD800;c&#57343;d&#x0", L"a&#xFFFD;b&#xFFFD;c&#xFFFD;d&#xFFFD;"},
      {"in a link", L"<a href=\"https://x.example/&#150;\">x</a>",
       L"<a href=\"https://x.example/&#x2013;\">x</a>"},
  };
  for (const auto& c : cases) EXPECT_EQ(Sanitize(c.html), c.expected) << c.name;
}

// Names of the legacy table without their ';' are read in text; in an
// attribute value, a name followed by '=', a letter or a digit is text.
TEST(InvitationHtml, NamedReferencesWithoutTheirSemicolon) {
  const struct {
    const char* name;
    std::wstring html;
    std::wstring expected;
  } cases[] = {
      {"legacy names", L"&nbsp&amp&copy&AElig &AMP &COPY &lt&GT &frac12 &yuml.",
       L"&#160;&#38;&#169;&#198; &#38; &#169; &#60;&#62; &#189; &#255;."},
      {"the longest legacy name at the start of a word", L"&notit &copy2026 &ampersand &timesx",
       L"&#172;it &#169;2026 &#38;ersand &#215;x"},
      {"names outside the legacy table", L"&hellip &rarr &nosuch &Amp &nbs",
       L"&amp;hellip &amp;rarr &amp;nosuch &amp;Amp &amp;nbs"},
      {"names with their semicolon stay as written", L"&notin; &hellip; &copy;", L"&notin; &hellip; &copy;"},
      {"in a link, before '=', a letter or a digit",
       L"<a href=\"https://x.example/j?a=1&para=2&copyx&not1&amp;b=3\">x</a>",
       L"<a href=\"https://x.example/j?a=1&amp;para=2&amp;copyx&amp;not1&amp;b=3\">x</a>"},
      {"in an attribute, before anything else", L"<p title=\"&copy 2026 &amp-&lt.\">x</p>",
       L"<p title=\"&#169; 2026 &#38;-&#60;.\">x</p>"},
      {"at the end of an attribute", L"<p title=\"a&copy\">x</p>", L"<p title=\"a&#169;\">x</p>"},
  };
  for (const auto& c : cases) EXPECT_EQ(Sanitize(c.html), c.expected) << c.name;
}

// Comments end where a browser ends them, and so does markup that a
// browser hides as one.
TEST(InvitationHtml, CommentsEndWhereABrowserEndsThem) {
  const struct {
    const char* name;
    std::wstring html;
    std::wstring expected;
  } cases[] = {
      {"closed by --!>", L"<!-- layout --!><p>Passcode: 1234</p><p>Dial +1 555 0100</p>",
       L"<p>Passcode: 1234</p><p>Dial +1 555 0100</p>"},
      {"closed by --!> in text", L"FOO<!-- BAR --!>BAZ", L"FOOBAZ"},
      {"empty comments", L"a<!-->b<!--->c<!---->d<!----!>e", L"abcde"},
      {"dashes and bangs inside", L"a<!-- x -- y --! z - -->b<!-- <!-- -->c<!----->d", L"abcd"},
      {"left open to the end", L"a<!-- b --", L"a"},
      {"declarations and instructions", L"<!DOCTYPE html>a<?xml version=\"1.0\"?>b<![CDATA[x]]>c", L"abc"},
      {"end tag without a name", L"a</>b", L"ab"},
      {"end tag opening with another character", L"a</ br>b</3 c>d</-->e</@x>f", L"abdef"},
      {"end tag opening left open", L"a</ b", L"a"},
      {"'</' at the very end", L"a</", L"a&lt;/"},
      {"'<' before a blank or digit", L"a < b <3", L"a &lt; b &lt;3"},
  };
  for (const auto& c : cases) EXPECT_EQ(Sanitize(c.html), c.expected) << c.name;
}

// A block that is not on the list keeps the line a browser gives it: it is
// written as a block of the list.
TEST(InvitationHtml, BlocksKeepTheirLines) {
  const struct {
    const char* name;
    std::wstring html;
    std::wstring expected;
  } cases[] = {
      {"a definition list", L"<dl><dt>Meeting ID</dt><dd>123 456 789</dd><dt>Passcode</dt><dd>abc</dd></dl>",
       L"<div><div>Meeting ID</div><div>123 456 789</div><div>Passcode</div><div>abc</div></div>"},
      {"sections of a page",
       L"<header>Team sync</header><section>Join: https://meet.example.com/j/1</section>"
       L"<footer>Need help?</footer>",
       L"<div>Team sync</div><div>Join: https://meet.example.com/j/1</div><div>Need help?</div>"},
      {"a section's attributes pass as a division's",
       L"<section align=center style=\"color:red;position:fixed\" onclick=x>Join</section>",
       L"<div align=\"center\" style=\"color:red;\">Join</div>"},
      {"lists of old", L"<dir><li>a</li></dir><menu><li>b</menu>c",
       L"<ul><li>a</li></ul><ul><li>b</li></ul>c"},
      {"a listing keeps its lines", L"<listing>Join\n  https://meet.example.com/j/1</listing>",
       L"<pre>Join\n  https://meet.example.com/j/1</pre>"},
      {"options outside a list", L"Join<option>123<option>456<optgroup>789",
       L"Join<div>123</div><div>456</div><div>789</div>"},
      {"a paragraph's end without its start", L"Join</p>https://meet.example.com/j/1",
       L"Join<p></p>https://meet.example.com/j/1"},
      {"a line break's end tag", L"Meeting ID</br>123", L"Meeting ID<br>123"},
      {"a heading inside a heading that is kept open", L"<h2><button><h2>Join</h2>Meeting</h2>Passcode",
       L"<h2><div>Join</div>Meeting</h2>Passcode"},
      // Bold a paragraph's end closed is re-made before the inner heading,
      // which a browser keeps inside the outer one at its own size: the
      // bold written keeps it there.
      {"a heading inside a heading in re-made formatting", L"<p><b>x</p><h4>Room<h2>Join</h2>",
       L"<p><b>x</b></p><h4><b>Room<h2>Join</h2></b></h4>"},
      {"a form's end leaves open what it holds", L"<form><footer></form>Join\n</footer>Passcode",
       L"<div><div>Join\n</div></div>Passcode"},
      {"a form's end, then the end of what it held", L"<form><div></form><video></div>Passcode",
       L"<div><div></div></div>Passcode"},
      {"a list item kept inside a written one", L"<li><header><div><li>Join</li>Meeting</div>Passcode",
       L"<li><div><div><div>Join</div>Meeting</div>Passcode</div></li>"},
      {"a list item in a list in a list item", L"<li>a<ul><li>b</ul>", L"<li>a<ul><li>b</li></ul></li>"},
      {"a form in a table", L"Join<table><span><form>Passcode</table>",
       L"Join<table><span><div></div>Passcode</span></table>"},
      // In a table's part a browser shows it not at all, and the text around
      // it, put before the table, stays on one line.
      {"a form in a table's part", L"<table>Passcode 1234<form>Join here",
       L"<table>Passcode 1234Join here</table>"},
      {"a form in a row", L"<table><tr><form>Passcode 1234<td>Join",
       L"<table><tr>Passcode 1234<td>Join</td></tr></table>"},
      // Formatting a block closed is re-made in the form, and holds it open
      // past its end.
      {"a form's end with formatting re-made in it", L"<p><s><form> Sync</form>Passcode",
       L"<p><s></s></p><div><s> SyncPasscode</s></div>"},
      // A second link ends the first, and only the first: the block opened
      // inside it keeps its lines.
      {"a link left open, then a block, then a link",
       L"<a href=\"https://meet.example.com/j/1\">Join meeting<div><a href=\"tel:+15550100\">+1 555 "
       L"0100</a></div>"
       L"More info",
       L"<a href=\"https://meet.example.com/j/1\">Join meeting<div><a href=\"tel:+15550100\">+1 555 "
       L"0100</a></div>"
       L"</a>More info"},
      {"... a quotation", L"<a href=\"tel:1\">Join<blockquote><a href=\"tel:2\">Dial</a></blockquote>More",
       L"<a href=\"tel:1\">Join<blockquote><a href=\"tel:2\">Dial</a></blockquote></a>More"},
      {"... a heading", L"<a href=\"tel:1\">Join<h2><a href=\"tel:2\">Dial</a></h2>More",
       L"<a href=\"tel:1\">Join<h2><a href=\"tel:2\">Dial</a></h2></a>More"},
      {"... words kept whole", L"<nobr>Join<div><nobr>+1 555 0100</nobr></div>More",
       L"Join<div>+1 555 0100</div>More"},
      {"a link with no block inside closes whole", L"<a href=\"tel:1\">Join<b><a href=\"tel:2\">Dial</a>More",
       L"<a href=\"tel:1\">Join<b></b></a><b><a href=\"tel:2\">Dial</a>More</b>"},
      {"a link whose block was closed",
       L"<a href=\"tel:1\">Join<div>Room</div><a href=\"tel:2\">Dial</a>More",
       L"<a href=\"tel:1\">Join<div>Room</div></a><a href=\"tel:2\">Dial</a>More"},
      // A table keeps the first out of the second's reach: a browser drops it
      // from the open elements, and what follows the table stands where it
      // stood; inside the link where an element not written holds that
      // place, so the link is written again there.
      {"a link around an office paragraph's table, then a link",
       L"<a href=\"tel:1\"><o:p><table><a href=\"tel:2\">Dial</a></table>Room</o:p> More",
       L"<a href=\"tel:1\"><table><a href=\"tel:2\">Dial</a></table><a href=\"tel:1\">Room</a> More"},
      {"... and a second table", L"<a href=\"tel:1\"><o:p><table><a href=\"tel:2\"></a><table>Room",
       L"<a href=\"tel:1\"><table><a href=\"tel:2\"></a></table><a href=\"tel:1\"><table>Room</table></a>"},
      {"... with nothing between", L"<a href=\"tel:1\"><table><a href=\"tel:2\">Dial</a></table>Room",
       L"<a href=\"tel:1\"><table><a href=\"tel:2\">Dial</a></table></a>Room"},
      // So does a formatting element's end: its text runs on in the block.
      {"a formatting end inside a block", L"<b><p>Join</b> meeting</p>Passcode",
       L"<b><p>Join meeting</p></b>Passcode"},
      // A column ends the row it was read in: the next cells start another.
      {"a column between cells", L"<table><td>Join<col><td>Team",
       L"<table><td>Join</td><tr><td>Team</td></tr></table>"},
      {"a column after a written row", L"<table><tr><td>Join<col><td>Team",
       L"<table><tr><td>Join</td></tr><td>Team</td></table>"},
      // Their text shows as it stands.
      {"an example's text", L"<p>Dial:<xmp>+1 555 0100 & <b>123</b></xmp>Join",
       L"<p>Dial:</p><pre>+1 555 0100 &amp; &lt;b&gt;123&lt;/b&gt;</pre>Join"},
      {"plain text to the end", L"Join<plaintext><p>Passcode &amp; 1234</p>",
       L"Join<pre>&lt;p&gt;Passcode &amp;amp; 1234&lt;/p&gt;</pre>"},
  };
  for (const auto& c : cases) EXPECT_EQ(Sanitize(c.html), c.expected) << c.name;
  for (const wchar_t* block : {L"section", L"article", L"aside", L"header", L"footer", L"nav", L"main",
                               L"address", L"figure", L"figcaption", L"fieldset", L"legend", L"details",
                               L"summary", L"dialog", L"hgroup", L"search", L"form"}) {
    const std::wstring tag = block;
    EXPECT_EQ(Sanitize(L"Join<" + tag + L">Meeting</" + tag + L">Passcode"),
              L"Join<div>Meeting</div>Passcode")
        << tag;
  }
}

// Text after an element that the filter drops or hides shows where a
// browser ends that element: the filter follows every element a browser
// keeps open, its implied ones among them.
TEST(InvitationHtml, TextAfterWhatABrowserEndsShows) {
  const struct {
    const char* name;
    std::wstring html;
    std::wstring expected;
  } cases[] = {
      {"a section's end ends a drawing in it", L"<section><svg></section>Passcode 1234",
       L"<div></div>Passcode 1234"},
      {"a definition list's end", L"<dl><svg></dl>Passcode 1234", L"<div></div>Passcode 1234"},
      {"an office paragraph's end", L"<o:p><svg></o:p>Passcode 1234", L"Passcode 1234"},
      {"an unknown element's end", L"<zz><math></zz>Passcode 1234", L"Passcode 1234"},
      {"'/' that ends an unquoted value", L"<svg width=16 height=16/><select><pre>Passcode 1234</pre>",
       L"<pre>Passcode 1234</pre>"},
      {"a block's start closes the paragraph and the medium",
       L"<p>Recording: <video src=x controls>Cannot play.<div>Passcode 1234</div>",
       L"<p>Recording: </p><div>Passcode 1234</div>"},
      {"a cell closes a medium in a table", L"<table><audio><td>Passcode 1234</td></table>",
       L"<table><td>Passcode 1234</td></table>"},
      {"a heading's end of another level", L"<h2>Title<svg></h1>Passcode 1234",
       L"<h2>Title</h2>Passcode 1234"},
      {"the implied table body", L"<table><tr><math></tbody> Passcode 1234",
       L"<table><tr></tr> Passcode 1234</table>"},
      {"the implied row", L"<table><td><select></tr>Passcode 1234", L"<table><td></td>Passcode 1234</table>"},
      {"a table's part in a formula's text", L"<math><mtext><caption>x</math>Passcode 1234",
       L"Passcode 1234"},
      {"a cell's end closes a drawing",
       L"<table><tr><td>Time<svg width=\"12\"><foreignObject><span>x</td><td>Passcode 1234</td></tr></table>",
       L"<table><tr><td>Time</td><td>Passcode 1234</td></tr></table>"},
      {"a cell's end closes a drawing with no cell after it",
       L"<table><tr><td>Time<svg width=\"12\"><foreignObject><span>x</td>Passcode 1234</tr></table>",
       L"<table><tr><td>Time</td>Passcode 1234</tr></table>"},
      {"blocks in a drawing's HTML",
       L"<svg><foreignObject><p>x<div>y</div></foreignObject></svg>Passcode 1234", L"Passcode 1234"},
      {"a list item closes the one before", L"<ul><li>Join<video><li>Passcode 1234</ul>",
       L"<ul><li>Join</li><li>Passcode 1234</li></ul>"},
      {"a select's end in a template stays there", L"<select><template></select>x</template></select>Join",
       L"Join"},
      // A frameset replaces the body only while nothing of it has come.
      {"the body's tag ends the frameset's chance", L"<body><frameset>Passcode 1234", L"Passcode 1234"},
      {"a line break ends it", L"</br><frameset>Passcode 1234", L"<br>Passcode 1234"},
      {"a drawing does not", L"<svg></svg><frameset>Passcode 1234", L""},
      // A formatting element's end with a block opened inside it: a browser
      // moves the block out, which stays open, and the medium ends.
      {"a medium left open in a block", L"<strong><nav></strong><video></nav>Help",
       L"<strong><div></div></strong>Help"},
      {"a medium between", L"<b><video><div></b>Help", L"<b><div>Help</div></b>"},
      {"a medium in the block kept by a second end", L"<b><div><video></b></b>Help",
       L"<b><div>Help</div></b>"},
      // A formatting element a block closed is re-made before what follows,
      // written before a medium too, and a medium opened in it ends where a
      // browser ends the re-made one: the second link ends it, as it does in
      // a browser reading what is written.
      {"a link re-made around a medium",
       L"<p><a href=\"tel:1\">Team</p><video><p><a href=\"tel:2\">Help</a></p>",
       L"<p><a href=\"tel:1\">Team</a></p><a href=\"tel:1\"><p><a href=\"tel:2\">Help</a></p></a>"},
      // An end tag whose latest element a block closed is ignored: the
      // earlier one stays open, and ends at the next.
      {"an end tag a browser ignores", L"<b>1<div><b>2</div></b><video></b>Help",
       L"<b>1<div><b>2</b></div></b>Help"},
      // White space that a browser puts before the table, in the element
      // that holds it, keeps the words around it apart.
      {"white space around a dropped tag in a table", L"Sync55952<table><text>\n<tfoot>Sync55956",
       L"Sync55952<table><span>\n</span><tfoot>Sync55956</tfoot></table>"},
      {"white space in a table's part shows nowhere", L"Sync<table>\n<tfoot>Room",
       L"Sync<table><tfoot>Room</tfoot></table>"},
  };
  for (const auto& c : cases) EXPECT_EQ(Sanitize(c.html), c.expected) << c.name;
}

// Formatting a browser re-makes right before a link, where a paragraph's
// end or the link's own start closed it: written again from its start tag,
// with its attributes filtered as there. Only formatting that was written
// is written again.
TEST(InvitationHtml, FormattingReMadeAroundALinkIsWritten) {
  const struct {
    const char* name;
    std::wstring html;
    std::wstring expected;
  } cases[] = {
      // The text before the second link re-makes the first, written; the
      // second link ends it with the formatting opened in it, which a
      // browser re-makes around the second: the number shows red and bold.
      {"a link left open at a paragraph's end",
       L"<p><a href=\"https://meet.example.com/j/1\">Join</p><p>Dial in: <font color=\"red\"><b>"
       L"<a href=\"tel:+15550100\">+1 555 0100</a></b></font></p>",
       L"<p><a href=\"https://meet.example.com/j/1\">Join</a></p><p><a "
       L"href=\"https://meet.example.com/j/1\">Dial "
       L"in: <font color=\"red\"><b></b></font></a><font color=\"red\"><b><a href=\"tel:+15550100\">+1 555 "
       L"0100</a></b></font></p>"},
      {"bold a paragraph's end closed", L"<p><b>Join</p><p><a href=\"tel:1\">Link</a>",
       L"<p><b>Join</b></p><p><b><a href=\"tel:1\">Link</a></b></p>"},
      // The first of an attribute's name counts: the link a browser drops
      // is not replaced by the second.
      {"a link's first href", L"<p><a href=\"javascript:x()\" href=\"tel:1\">Dial</p><a>Room</a>",
       L"<p><a>Dial</a></p><a>Room</a>"},
      {"attributes filtered again",
       L"<p><font color=red onclick=x style=\"color:blue;behavior:url(x)\">Join</p><a href=tel:1>Link",
       L"<p><font color=\"red\" style=\"color:blue;\">Join</font></p>"
       L"<font color=\"red\" style=\"color:blue;\"><a href=\"tel:1\">Link</a></font>"},
      // Opened in a medium it shows nothing there, but a browser re-makes it
      // after the medium's end.
      {"formatting opened in a medium", L"<p><video><b>Join</p></video><a href=tel:1>Link</a>",
       L"<p></p><b><a href=\"tel:1\">Link</a></b>"},
      // A browser keeps three alike of a name to re-make: alike by their
      // attributes, whether written or not.
      {"four alike", L"<p><b><b><b><b>Join</p><a href=tel:1>Link",
       L"<p><b><b><b><b>Join</b></b></b></b></p><b><b><b><a href=\"tel:1\">Link</a></b></b></b>"},
      {"three alike and another", L"<p><b id=1><b><b><b>Join</p><a href=tel:1>Link",
       L"<p><b><b><b><b>Join</b></b></b></b></p><b><b><b><b><a href=\"tel:1\">Link</a></b></b></b></b>"},
      {"alike in any order",
       L"<p><b id=1 lang=en><b lang=en id=1><b id=1 lang=en><b lang=en id=1>Join</p><a>x",
       L"<p><b><b><b><b>Join</b></b></b></b></p><b><b><b><a>x</a></b></b></b>"},
      // Alike by the attributes themselves: a colour and a face whose
      // attributes sum to the same 32-bit hash are not alike, so three
      // faces do not push the colour out.
      {"a colour and faces that hash alike",
       L"<p><font color=#085f9b><font face=Face293758><font face=Face293758><font face=Face293758>Dial</p>"
       L"<a href=tel:1>+1 555 0100</a>",
       L"<p><font color=\"#085f9b\"><font face=\"Face293758\"><font face=\"Face293758\"><font "
       L"face=\"Face293758\">Dial</font></font></font></font></p><font color=\"#085f9b\"><font "
       L"face=\"Face293758\"><font face=\"Face293758\"><font face=\"Face293758\"><a href=\"tel:1\">+1 555 "
       L"0100</a></font></font></font></font>"},
      // Re-made before text, an inline element or a line break too: each
      // word has the formatting a browser gives it.
      {"text after a paragraph's end, and the link in it",
       L"<p><b>Dial in:</p>Call <a href=\"tel:+15550100\">+1 555 0100</a>",
       L"<p><b>Dial in:</b></p><b>Call <a href=\"tel:+15550100\">+1 555 0100</a></b>"},
      {"an office paragraph's formatting around the next one's span",
       L"<p class=MsoNormal><font face=\"Calibri\"><b><i>Details</p><p class=MsoNormal><span "
       L"style=\"font-size:11pt\"><a href=\"tel:+15550100\">+1 555 0100</a></span></p>",
       L"<p><font face=\"Calibri\"><b><i>Details</i></b></font></p><p><font face=\"Calibri\"><b><i><span "
       L"style=\"font-size:11pt;\"><a href=\"tel:+15550100\">+1 555 0100</a></span></i></b></font></p>"},
      {"a line break and the text after it", L"<p><i>Room</p><br>Team 1",
       L"<p><i>Room</i></p><i><br>Team 1</i>"},
      // Re-made before an element that holds nothing, or a block, the
      // formatting waits for the text after it, where it is written.
      {"an image not written, then text", L"<p><b>Dial</p><img src=x>Room", L"<p><b>Dial</b></p><b>Room</b>"},
      {"a drawing, then a span", L"<p><a href=tel:1>Dial</p><svg width=16 height=16/><span>Room</span>",
       L"<p><a href=\"tel:1\">Dial</a></p><a href=\"tel:1\"><span>Room</span></a>"},
      {"white space, then a block", L"<p><i>Room</p> <div>Team</div>Sync",
       L"<p><i>Room</i></p> <i><div>Team</div>Sync</i>"},
      {"a paragraph's end with none open, or a cell's start tag in the body",
       L"<p><b>Dial</p><img></p>Room<p><u>Join</p><img><td>Team",
       L"<p><b>Dial</b></p><p></p><b>Room<p><u>Join</u></p><u>Team</u></b>"},
      {"an end tag of nothing open", L"<p><a href=tel:1>Dial</p><img src=x></o:p>Sync",
       L"<p><a href=\"tel:1\">Dial</a></p><a href=\"tel:1\">Sync</a>"},
      // An end tag ends what it ends of it and leaves the rest to the text
      // after it.
      {"an end tag that ends none of it", L"<p><b>Dial</p><img src=x></i>Room",
       L"<p><b>Dial</b></p><b>Room</b>"},
      {"an end tag that ends it", L"<p><b>Dial</p><img src=x></b>Room", L"<p><b>Dial</b></p>Room"},
      {"a line break's end tag", L"<p><b>Dial</p><img src=x></br>Room", L"<p><b>Dial</b></p><b><br>Room</b>"},
      {"a cell's bound keeps what is before it", L"<table><td><b>x</td><td><a href=tel:1>y</table>",
       L"<table><td><b>x</b></td><td><a href=\"tel:1\">y</a></td></table>"},
  };
  for (const auto& c : cases) EXPECT_EQ(Sanitize(c.html), c.expected) << c.name;
}

// Where else a browser re-makes formatting: text a table moves before
// itself, a cell's text, what follows a medium (the formatting opened in it
// or before it), raw text shown as it stands, a table or list item after
// an image. Each word has the formatting a browser gives it.
TEST(InvitationHtml, FormattingReMadeWhereABrowserReMakesIt) {
  const struct {
    const char* name;
    std::wstring html;
    std::wstring expected;
  } cases[] = {
      {"text a table moves before it", L"<p><b>Dial</p><table>Room</table>",
       L"<p><b>Dial</b></p><table><b>Room</b></table>"},
      {"text in a cell", L"<table><td><p><b>Dial</p>Room</table>",
       L"<table><td><p><b>Dial</b></p><b>Room</b></td></table>"},
      {"formatting opened in a medium", L"<audio><b></audio>Passcode", L"<b>Passcode</b>"},
      {"formatting re-made before a medium", L"<p><u>Dial</p><video></video>Team",
       L"<p><u>Dial</u></p><u>Team</u>"},
      {"text shown as it stands, and after it", L"<p><b>Dial</p><xmp>Room</xmp>Sync",
       L"<p><b>Dial</b></p><b><pre>Room</pre>Sync</b>"},
      {"text shown as it stands to the end", L"<p><u>Dial</p><plaintext>Room",
       L"<p><u>Dial</u></p><pre><u>Room</u></pre>"},
      {"an image, then a table", L"<p><b>Dial</p><img src=x><table>Room",
       L"<p><b>Dial</b></p><b><table>Room</table></b>"},
      // Re-made before a list item, as before a block: the item stands in
      // it, and the formatting's end inside the item ends a copy of it
      // there, as a browser's does, and not the item.
      {"an image, then a list item", L"<p><i>Dial</p><img src=x><li>Room",
       L"<p><i>Dial</i></p><i><li>Room</li></i>"},
      {"an image, then a list item the bold ends in", L"<p><b>Join</p><img src=x><li>Dial</b> Passcode",
       L"<p><b>Join</b></p><b></b><li><b>Dial</b> Passcode</li>"},
      {"a definition after a font's end moved a block, then the bold's end",
       L"<p><font><b></p><img src=x><div><br></font><dt></b>P",
       L"<p><font><b></b></font></p><font><b></b></font><b></b><div><b><font><br></font></b><div><b></b>P</"
       L"div></div>"},
      // Asked for in a paragraph that a list item's start closes: the table
      // after it is not in it.
      {"an image in a paragraph a definition closes, then a table",
       L"<p><b>Join<p><img src=x><dt><table><td>Dial</table>Passcode",
       L"<p><b>Join</b></p><p></p><div><table><td>Dial</td></table><b>Passcode</b></div>"},
      // Re-made by a browser before the paragraph, where the filter re-made
      // it inside: it is re-made again after the paragraph's end.
      {"an image, a paragraph in a block, then a table",
       L"<p><b>Dial</p><img src=x><div><p>Room</p><table>Team</table></div>",
       L"<p><b>Dial</b></p><b><div><p>Room</p><table>Team</table></div></b>"},
      {"an image, a paragraph with a span, then a table",
       L"<p><b>Dial</p><img src=x><p><span>Room</span></p><table>Team",
       L"<p><b>Dial</b></p><b><p><span>Room</span></p><table>Team</table></b>"},
      // Only what was re-made before the paragraph: a link that a second
      // one ended in the paragraph ends there, and formatting closed in the
      // paragraph was not re-made before it; a table's cell takes none.
      {"an image, a paragraph whose link a second one ends, then a table",
       L"<p><a href=tel:1>Dial</p><img src=x><p><a href=tel:2>Room</p><table><td>Team</table>",
       L"<p><a href=\"tel:1\">Dial</a></p><a href=\"tel:1\"></a><p><a href=\"tel:1\"></a><a "
       L"href=\"tel:2\">Room</a></p><table><td>Team</td></table>"},
      {"an image, a paragraph with formatting of its own, then a table",
       L"<p><b>Dial</p><img src=x><p><i>Room</p><table><td>Team</table>Sync",
       L"<p><b>Dial</b></p><b><p><i>Room</i></p><table><td>Team</td></table><i>Sync</i></b>"},
      // Asked for by an image and re-made by the text after it, in a
      // heading whose end closes it: a table after the heading is not in it.
      {"an image in a heading, whose end closes the link, then a table",
       L"<p><a href=\"https://meet.example.com/j/1\">Join the meeting</p><h2><img src=\"logo.png\"> Online "
       L"meeting</h2><table><tr><td>Dial in</td><td>+1 555 0100</td></tr></table>",
       L"<p><a href=\"https://meet.example.com/j/1\">Join the meeting</a></p><h2><a "
       L"href=\"https://meet.example.com/j/1\"> Online meeting</a></h2><table><tr><td>Dial in</td><td>+1 555 "
       L"0100</td></tr></table>"},
      {"an image in a heading, whose end closes the bold, then a table",
       L"<p><b>Join</p><h2><img src=x> Online</h2><table><td>Dial in</table>",
       L"<p><b>Join</b></p><h2><b> Online</b></h2><table><td>Dial in</td></table>"},
      // A heading holding only a logo, white space or a control: what a
      // browser re-made in it closes with it, and the table after it stands
      // in none of it (the text after the table does).
      {"a heading holding only an image, then a table, in the link",
       L"<p><a href=\"https://meet.example.com/j/1\">Join</p><h2><img "
       L"src=\"logo.png\"></h2><table><tr><td>Dial "
       L"in</td><td>+1 555 0100</td></tr></table>",
       L"<p><a href=\"https://meet.example.com/j/1\">Join</a></p><h2></h2><table><tr><td>Dial in</td><td>+1 "
       L"555 "
       L"0100</td></tr></table>"},
      {"a heading holding only an image, then a table, in bold",
       L"<p><b>Join</p><h2><img src=x></h2><table><td>Dial in</table>Passcode",
       L"<p><b>Join</b></p><h2></h2><table><td>Dial in</td></table><b>Passcode</b>"},
      {"a heading holding only white space", L"<p><b>Join</p><h2> </h2><table><td>Dial in</table>",
       L"<p><b>Join</b></p><h2> </h2><table><td>Dial in</td></table>"},
      {"a heading holding only an input", L"<p><b>Join</p><h2><input></h2><table><td>Dial in</table>",
       L"<p><b>Join</b></p><h2></h2><table><td>Dial in</td></table>"},
      {"a heading closed by another heading's end tag",
       L"<p><b>Join</p><h2><img src=x></h4><table><td>Dial "
       L"in</table>",
       L"<p><b>Join</b></p><h2></h2><table><td>Dial in</td></table>"},
      {"a heading holding only an image in a layout table's cell",
       L"<table><tr><td><p><b>Join</p><h2><img src=x></h2><table><td>Dial in</table></table>",
       L"<table><tr><td><p><b>Join</b></p><h2></h2><table><td>Dial in</td></table></td></tr></table>"},
      // Re-made before the centre, the italic holds the heading and the
      // table too; the face white space re-made in the heading closes with
      // it, and the table is not in it.
      {"a font re-made in a heading, then a table",
       L"<p><i></p><img src=x><center><font face=Arial></center><h3> </h5><table><td>Passcode</table>Room",
       L"<p><i></i></p><i><center><font face=\"Arial\"></font></center><h3> "
       L"</h3><table><td>Passcode</td></table><font face=\"Arial\">Room</font></i>"},
      // Re-made before the paragraph, as a browser re-made it: what
      // follows the paragraph stands in it too.
      {"an image, a paragraph a block closes, then a table",
       L"<p><a href=\"https://meet.example.com/j/8\">Join</p><img src=x><p><span><div><table><td>Dial-in +1 "
       L"555 0100</table>",
       L"<p><a href=\"https://meet.example.com/j/8\">Join</a></p><a "
       L"href=\"https://meet.example.com/j/8\"><p><span></span></p><div><table><td>Dial-in +1 555 "
       L"0100</td></table></div></a>"},
      {"an image, a heading holding a paragraph, then a table",
       L"<p><b>Dial</p><img src=x><h2><p><o:p></o:p></p><table><td>Join</table>",
       L"<p><b>Dial</b></p><b><h2><p></p><table><td>Join</td></table></h2></b>"},
      // A short invitation re-makes its font or link at each of its first
      // blocks, before its text has paid for reading the tag again: the
      // words after them keep it all the same.
      {"a link left open before a division holding a line break",
       L"<p><a href=\"https://meet.example.com/j/1\"><div><br></div>Join",
       L"<p><a href=\"https://meet.example.com/j/1\"></a></p><div><a "
       L"href=\"https://meet.example.com/j/1\"><br></a></div><a "
       L"href=\"https://meet.example.com/j/1\">Join</a>"},
      {"a link left open before a paragraph",
       L"<p><a href=\"https://meet.example.com/j/1\"><p>Link\n</p>Sync",
       L"<p><a href=\"https://meet.example.com/j/1\"></a></p><p><a "
       L"href=\"https://meet.example.com/j/1\">Link\n</a></p><a "
       L"href=\"https://meet.example.com/j/1\">Sync</a>"},
      {"a font re-made before a paragraph and a form",
       L"<font face=Arial><div><font face=\"Segoe UI\" color=\"#252424\"></div><input><p>J<form><br></form>P",
       L"<font face=\"Arial\"><div><font face=\"Segoe UI\" color=\"#252424\"></font></div><font face=\"Segoe "
       L"UI\" color=\"#252424\"><p>J</p><div><br></div>P</font></font>"},
      // White space in a cell re-makes it as in the body: the next text or
      // tag writes it.
      {"white space in a cell, then a paragraph's end", L"<table><td><p><u>Dial</p>\n </p> Join</table>",
       L"<table><td><p><u>Dial</u></p>\n <p></p><u> Join</u></td></table>"},
      {"white space in a table's caption, then a paragraph's end",
       L"<table><caption><p><u>Dial</p>\n </p> Join</caption></table>",
       L"<table><caption><p><u>Dial</u></p>\n <p></p><u> Join</u></caption></table>"},
      {"white space in a cell, then a form",
       L"<table><td><center><b>Dial</center>\n<form>Room</form>Passcode</table>",
       L"<table><td><center><b>Dial</b></center>\n<b><div>Room</div>Passcode</b></td></table>"},
      // Asked for in a paragraph in a cell, whose end closes it: the table
      // after it is not in it.
      {"an image in a paragraph in a cell, then a table",
       L"<table><td><p><u>Dial</p><p><img src=x></p><table><td>Help</table>",
       L"<table><td><p><u>Dial</u></p><p></p><table><td>Help</td></table></td></table>"},
      // White space in a table re-makes none: the inline tag or text after
      // it re-makes it, written.
      {"a space in a list item in a table, then a font", L"<table><li><u>Dial<li> <font>Join</font></table>",
       L"<table><li><u>Dial</u></li><li> <u><font>Join</font></u></li></table>"},
      {"a line break in a list in a table, then text",
       L"<table><ul><li><font face=Arial></li>\n</button>Meeting",
       L"<table><ul><li><font face=\"Arial\"></font></li>\n<font face=\"Arial\">Meeting</font></ul></table>"},
  };
  for (const auto& c : cases) EXPECT_EQ(Sanitize(c.html), c.expected) << c.name;
}

// A form's end closes it, and leaves open what was opened in it, unless
// that is the formatting a browser re-made before the form (an element
// holding nothing or white space asked for it): what follows the form
// stands after it, on a line of its own, in that formatting.
TEST(InvitationHtml, AFormEndsInsideTheFormattingReMadeBeforeIt) {
  const struct {
    const char* name;
    std::wstring html;
    std::wstring expected;
  } cases[] = {
      {"after an image", L"<p><b>Dial</p><img src=x><form>Join</form>Passcode 1234",
       L"<p><b>Dial</b></p><b><div>Join</div>Passcode 1234</b>"},
      {"after a line break in the text", L"<p><b>Dial in</p>\n<form>Join</form>Meeting ID: 900 111",
       L"<p><b>Dial in</b></p>\n<b><div>Join</div>Meeting ID: 900 111</b>"},
      {"after a control", L"<datalist><strong></datalist><input><form>Join</form>Passcode",
       L"<strong></strong><strong><div>Join</div>Passcode</strong>"},
      {"an office program's reply form",
       L"<center><font face=Arial size=2 color=\"#404040\">Agenda</center><img src=\"cid:logo\" width=20 "
       L"height=20 alt=\"logo\"><form action=\"https://x.example\"><input type=hidden name=a value=1>"
       L"<button>Join</button></form> Passcode end",
       L"<center><font face=\"Arial\" size=\"2\" color=\"#404040\">Agenda</font></center><font "
       L"face=\"Arial\" size=\"2\" color=\"#404040\"><div>Join</div> Passcode end</font>"},
      {"in a block that a browser re-made it before",
       L"<p><b>Dial</p><img src=x><div><form>Join</form>Passcode</div>",
       L"<p><b>Dial</b></p><b><div><div>Join</div>Passcode</div></b>"},
      // A paragraph (and a button) in the form: a browser's form end
      // implies the paragraph's and ends the form inside the formatting.
      {"a paragraph in the form, after a line break in the text",
       L"<p><b>Dial in</p>\n<form><p>Join</form>Passcode 1234",
       L"<p><b>Dial in</b></p>\n<b><div><p>Join</p></div>Passcode 1234</b>"},
      {"an invitation's join form, a button in its paragraph",
       L"<p><font face=\"Segoe UI\" color=\"#252424\">Weekly sync</p>\n<form "
       L"action=\"https://meet.example.com/j/1\"><p><button>Join meeting</button></form>Meeting ID: 900 111",
       L"<p><font face=\"Segoe UI\" color=\"#252424\">Weekly sync</font></p>\n<font face=\"Segoe UI\" "
       L"color=\"#252424\"><div><p>Join meeting</p></div>Meeting ID: 900 111</font>"},
      {"a paragraph in the form, after a logo",
       L"<p><b>Dial</p><img src=\"logo.png\"><form><p>Join</form>Passcode",
       L"<p><b>Dial</b></p><b><div><p>Join</p></div>Passcode</b>"},
      // Where the form holds a division, a browser's form end implies the
      // paragraph's, leaves the division open and the text in it.
      {"a paragraph in a division in the form", L"<p><b>Dial</p>\n<form><div><p>Join</form>Passcode",
       L"<p><b>Dial</b></p>\n<b><div><div><p>Join</p>Passcode</div></div></b>"},
      {"a paragraph holding a span in the form stays open after it",
       L"<p><b>Dial</p><img src=x><form><p><span>Join</form>Passcode",
       L"<p><b>Dial</b></p><b><div><p><span>JoinPasscode</span></p></div></b>"},
      // What was opened in the form stays open after it, in a browser too.
      {"formatting opened in the form", L"<p><b>Dial</p><img src=x><form>Join<i>now</form>Passcode",
       L"<p><b>Dial</b></p><b><div>Join<i>nowPasscode</i></div></b>"},
      {"a span opened in the form", L"<p><b>Dial</p><img src=x><form><span>Join</form>Passcode",
       L"<p><b>Dial</b></p><b><div><span>JoinPasscode</span></div></b>"},
  };
  for (const auto& c : cases) EXPECT_EQ(Sanitize(c.html), c.expected) << c.name;
}

// White space between two blocks re-makes the formatting closed, as text
// does, and the block after it stands inside that formatting, as in a
// browser: what follows the block's end (a form's, a list item's) stays in
// it, on a line of its own, and where it ends inside the block a copy of it
// ends there.
TEST(InvitationHtml, FormattingReMadeAtWhiteSpaceHoldsTheNextBlock) {
  const struct {
    const char* name;
    std::wstring html;
    std::wstring expected;
  } cases[] = {
      {"a form's list items", L"<form><li><u></li> <li>Passcode</form> or reply by mail",
       L"<div><li><u></u></li> <u><li>Passcode</li> or reply by mail</u></div>"},
      {"a reply form's list items after a line break",
       L"<form action=\"https://x.example/rsvp\"><li><u>Accept</li>\n<li>Decline</form>Reply by mail",
       L"<div><li><u>Accept</u></li>\n<u><li>Decline</li>Reply by mail</u></div>"},
      {"a button in a form's paragraph",
       L"<form><p><b>Join the meeting</p>\n<p><button>Join</button></form>Meeting ID: 900 111",
       L"<div><p><b>Join the meeting</b></p>\n<b><p>Join</p>Meeting ID: 900 111</b></div>"},
      {"an e-mail's button table in a paragraph",
       L"<!DOCTYPE html><div><em>Weekly sync</div>\n<p><table role=presentation><td "
       L"bgcolor=\"#0b5cff\">Join</table>",
       L"<div><em>Weekly sync</em></div>\n<em><p></p><table><td bgcolor=\"#0b5cff\">Join</td></table></em>"},
      {"ended inside the block", L"<p><b>Dial</p>\n<div>Join</b> more</div>After",
       L"<p><b>Dial</b></p>\n<b></b><div><b>Join</b> more</div>After"},
      // A field set stays open around its legend's button: the link the
      // second one ends leaves it, and the button's text follows the
      // legend's on a line of its own.
      {"a legend's button under a link and formatting",
       L"<a href=\"https://x.example/j/1\"><b><i><u><s><fieldset><legend>Host<button><a "
       L"href=\"tel:+15550100\">Dial</a>",
       L"<a href=\"https://x.example/j/1\"><b><i><u><s><div><div>Host</div><a href=\"tel:+15550100\">Dial</a>"
       L"</div></s></u></i></b></a>"},
      // A button is not written: formatting that ends inside it ends there.
      {"a strike ended in a button", L"<s><strong><a><font><em><button></s>P<a>",
       L"<s><strong><a><font><em></em></font></a></strong></s><a><font><em>P</em></font></a><font><em><a></a>"
       L"</em></font>"},
      {"a link ended in a button in a definition",
       L"<dt><a href=\"https://x.example/j/1\"><dd><i><dt><button></a>P",
       L"<div><a href=\"https://x.example/j/1\"></a></div><div><a href=\"https://x.example/j/1\"><i></i></a>"
       L"</div><div><a href=\"https://x.example/j/1\"><i></i></a><i>P</i></div>"},
      // A font ended where the block held for it holds nothing yet is
      // written again by its name: its face stays inside the block.
      {"a font's face ended in an option's button", L"<font><option><font face=Arial><button></font>J</font>",
       L"<font><div><font face=\"Arial\"></font></div><font>J</font></font>"},
  };
  for (const auto& c : cases) EXPECT_EQ(Sanitize(c.html), c.expected) << c.name;
}

// A button is not written, and a browser's adoption of formatting stops at
// it: a formatting element inside it alike to one open outside it (bold in
// bold) shows nothing more and is not written, so that the walk read back
// meets no more elements than the browser's did and the outermost keeps
// its formatting. Sizes add up and are written as they are.
TEST(InvitationHtml, FormattingRepeatedInAButtonIsNotWrittenAgain) {
  const std::wstring tel = L"<a href=\"tel:+15559415\"><p>",
                     meet = L"<a href=\"https://meet.example.com/j/86\">";
  const struct {
    const char* name;
    std::wstring html;
    std::wstring expected;
  } cases[] = {
      {"a paragraph in the button, then an image and a field set",
       tel + L"<u><b><button><p><i><b></p><img src=x><fieldset>" + meet + L"Meeting",
       tel + L"<u><b><p><i></i></p><i><div>" + meet + L"Meeting</a></div></i></b></u></p></a>"},
      {"a paragraph in the button, then an image, a line break and a division",
       tel + L"<u><b><button><p><i><b></p><img src=x>\n<div>" + meet + L"Meeting",
       tel + L"<u><b><p><i></i></p>\n<i><div>" + meet + L"Meeting</a></div></i></b></u></p></a>"},
      {"a paragraph in the button, then text",
       tel + L"<u><b><button><p><i><b>X</p>Y<div>" + meet + L"Meeting",
       tel + L"<u><b><p><i>X</i></p><i>Y<div>" + meet + L"Meeting</a></div></i></b></u></p></a>"},
      {"a division in the button, then text",
       tel + L"<u><b><button><div><i><b>X</div>Y<div>" + meet + L"Meeting",
       tel + L"<u><b><div><i>X</i></div><i>Y<div>" + meet + L"Meeting</a></div></i></b></u></p></a>"},
      {"a line break after the paragraph",
       tel + L"<u><b><button><p><i><b></p><br>\n<div>" + meet + L"Meeting",
       tel + L"<u><b><p><i></i></p><i><br>\n<div>" + meet + L"Meeting</a></div></i></b></u></p></a>"},
      {"a definition in the button, then a heading",
       tel + L"<u><b><button><dd><i><b></dd> <h3>" + meet + L"Meeting",
       tel + L"<u><b><div><i></i></div> <i><h3>" + meet + L"Meeting</a></h3></i></b></u></p></a>"},
      {"strong in strong around a list item",
       L"<a href=\"https://x.example/j/1\"><p><s><strong><button><li><em><strong>Join</li>Dial<section><a "
       L"href=\"tel:+15550100\">Passcode",
       L"<a href=\"https://x.example/j/1\"><p><s><strong><li><em>Join</em></li><em>Dial<div><a "
       L"href=\"tel:+15550100\">Passcode</a></div></em></strong></s></p></a>"},
      {"alike with the same attributes",
       tel + L"<u><b title=x><button><p><i><b title=x>X</p>Y<div>" + meet + L"Meeting",
       tel + L"<u><b title=\"x\"><p><i>X</i></p><i>Y<div>" + meet + L"Meeting</a></div></i></b></u></p></a>"},
      {"its end tag is not written either", L"<b><button><b>Join</b></button> Passcode</b> more",
       L"<b>Join Passcode</b> more"},
      {"the outer one ended by the repeat's end", L"<u><b><button><i><b>Join</button>Dial</b>Passcode",
       L"<u><b><i>Join</i><i>DialPasscode</i></b></u>"},
      {"a size in a size", L"<big><button><big>Join</big></button>", L"<big><big>Join</big></big>"},
      // A fourth alike takes the one outside the button out of the list:
      // the first repeat is written where the block's end re-makes it.
      {"four alike, the outer one out of the list", L"<div><i><button><i><i><i>X</i></div>Y",
       L"<div><i>X</i></div><i>Y</i>"},
      {"four bold, the outer one out of the list", L"<div><b><button><b><b><b>X</b></div>Y",
       L"<div><b>X</b></div><b>Y</b>"},
  };
  for (const auto& c : cases) EXPECT_EQ(Sanitize(c.html), c.expected) << c.name;
}

// Formatting re-made item after item is written as its start tag was,
// with its attributes or without: a browser keeps three alike of a name,
// and re-makes them with the fourth in each item.
TEST(InvitationHtml, FormattingReMadeItemAfterItemIsWrittenAsItsStartTag) {
  const std::wstring title = std::wstring(5000, L't');
  const std::wstring bold = L"<b title=" + title + L">", written = L"<b title=\"" + title + L"\">";
  const struct {
    const char* name;
    std::wstring html;
    std::wstring expected;
  } cases[] = {
      {"bold in definitions", L"<dd><b><dd><b><dd><b><dd><b><dd><b>x",
       L"<div><b></b></div><div><b><b></b></b></div><div><b><b><b></b></b></b></div><div><b><b><b><b></b></b>"
       L"</b></b></div><div><b><b><b><b>x</b></b></b></b></div>"},
      {"bold with a title in definitions", L"<dd><b title=t><dd><b title=t><dd><b title=t><dd><b title=t>x",
       L"<div><b title=\"t\"></b></div><div><b title=\"t\"><b title=\"t\"></b></b></div><div><b "
       L"title=\"t\"><b title=\"t\"><b title=\"t\"></b></b></b></div><div><b title=\"t\"><b "
       L"title=\"t\"><b title=\"t\"><b title=\"t\">x</b></b></b></b></div>"},
      // Each title read again costs its length: past what was read and the
      // allowance of a short text, the fourth item re-makes what that allows.
      {"bold with a long title in definitions",
       L"<dd>" + bold + L"<dd>" + bold + L"<dd>" + bold + L"<dd>" + bold + L"x",
       L"<div>" + written + L"</b></div><div>" + written + written + L"</b></b></div><div>" + written +
           written + written + L"</b></b></b></div><div>" + written + written + L"x</b></b></div>"},
      {"a colour in list items", L"<li><font color=red><li><font color=red><li><font color=red>x",
       L"<li><font color=\"red\"></font></li><li><font color=\"red\"><font "
       L"color=\"red\"></font></font></li><li>"
       L"<font color=\"red\"><font color=\"red\"><font color=\"red\">x</font></font></font></li>"},
      {"links in paragraphs", L"<p><a href=tel:1>x<p><a href=tel:2>y<p>z",
       L"<p><a href=\"tel:1\">x</a></p><p><a href=\"tel:2\">y</a></p><p><a href=\"tel:2\">z</a></p>"},
  };
  for (const auto& c : cases) EXPECT_EQ(Sanitize(c.html), c.expected) << c.name;
}

// More formatting than the filter keeps to re-make (a browser keeps all
// that are not alike; the filter at most 24): the latest, innermost ones
// are re-made around a link, the colour of the number among them.
TEST(InvitationHtml, OfMoreFormattingThanItKeepsTheInnermostIsReMadeAroundALink) {
  std::wstring opened, written, closed;
  int id = 0;
  for (const wchar_t* name : {L"b", L"i", L"u", L"s"}) {
    for (int i = 0; i < 6; ++i) {
      opened += std::wstring(L"<") + name + L" id=" + std::to_wstring(++id) + L">";
      written += std::wstring(L"<") + name + L">";
      closed = std::wstring(L"</") + name + L">" + closed;
    }
  }
  const std::wstring html = L"<p>" + opened + L"<font color=red>Dial</p><a href=tel:1>+1 555 0100</a>";
  // The first bold element is left: the 24 after it are re-made.
  const std::wstring remade = written.substr(3) + L"<font color=\"red\">";
  EXPECT_EQ(Sanitize(html), L"<p>" + written + L"<font color=\"red\">Dial</font>" + closed + L"</p>" +
                                remade + L"<a href=\"tel:1\">+1 555 0100</a></font>" +
                                closed.substr(0, closed.size() - 4));
}

// Start tags of formatting read again before every link stay within what
// was read: long written start tags, then a link in each of many
// paragraphs, would otherwise be read again and written at every link.
TEST(InvitationHtml, FormattingReMadeAroundLinksStaysWithinTheText) {
  std::wstring formatting;
  const std::wstring title = L" title=\"" + std::wstring(200, L'x') + L"\"";
  for (const wchar_t* name : {L"b", L"i", L"u", L"s", L"em", L"strong", L"font"}) {
    for (int i = 0; i < 3; ++i) formatting += std::wstring(L"<") + name + title + L">";
  }
  std::wstring html = L"<p>" + formatting + L"Join";
  while (html.size() < 100000) html += L"<p><a href=tel:1>1";
  uint64_t steps = 0;
  const std::wstring filtered = invitation_html::SanitizeCountingSteps(html, &steps);
  EXPECT_LE(steps, 24 * html.size());
  // The paragraphs and links as they are written, and at most once more
  // each character read, with its references.
  EXPECT_LE(filtered.size(), 8 * html.size());
  // The first link is formatted as a browser shows it.
  EXPECT_NE(filtered.find(L"<p>" + formatting + L"<a href=\"tel:1\">1"), std::wstring::npos);
  // A start tag written longer than it stands (each quote of its title is
  // "&quot;") is written again only within what was read: here not at all,
  // and the link loses its bold alone.
  const std::wstring quotes =
      L"<p><b title='" + std::wstring(100000, L'"') + L"'>Join</p><a href=tel:1>1</a>";
  const std::wstring once = invitation_html::Sanitize(quotes);
  EXPECT_LE(once.size(), 7 * quotes.size());
  EXPECT_EQ(once.substr(once.size() - 33), L"Join</b></p><a href=\"tel:1\">1</a>");
}

// A block opened in a medium, inside formatting: where the formatting ends
// (its end tag, a second link) a browser moves the block out of the medium
// with all it holds, and shows it; where the block or the medium ends
// first, none of it shows.
TEST(InvitationHtml, ABlockInAMediumShowsWhereABrowserMovesItOut) {
  const struct {
    const char* name;
    std::wstring html;
    std::wstring expected;
  } cases[] = {
      {"the formatting's end tag", L"<tt><audio><dl>Passcode 1234</tt>", L"<div>Passcode 1234</div>"},
      // Four fonts, none alike: a browser keeps all four to re-make, the
      // first of them the one that moves the block out.
      {"four fonts around a medium's block",
       L"<font face=Arial><video src=x controls><div><font size=2><font color=red><font face=Calibri>Join"
       L"</font></font></font></font>Passcode 1234",
       L"<font face=\"Arial\"><div><font size=\"2\"><font color=\"red\"><font face=\"Calibri\">Join</font>"
       L"</font></font>Passcode 1234</div></font>"},
      {"a second link",
       L"<a href=\"https://meet.example.com/j/1\"><video><dl><dt>Passcode 1234<a href=\"tel:1\">Dial</a>",
       L"<a href=\"https://meet.example.com/j/1\"><div><div>Passcode 1234<a "
       L"href=\"tel:1\">Dial</a></div></div></a>"},
      // Re-made before the medium, the link holds the block a browser moves
      // out, and what it holds until the second link.
      {"a link re-made after its paragraph",
       L"<p><a href=\"tel:1\"></p><video><dl><dt>Room <a href=\"tel:2\">Team</a>",
       L"<p><a href=\"tel:1\"></a></p><a href=\"tel:1\"><div><div>Room <a "
       L"href=\"tel:2\">Team</a></div></div></a>"},
      {"a button", L"<i><video/><button>Passcode 1234</i>", L"<i>Passcode 1234</i>"},
      // Formatting opened in the medium, below the block, moves out with
      // it: a browser re-makes it around the block.
      {"formatting in the medium around the block",
       L"<a href=\"https://meet.example.com/j/1\"><video><b><p><a href=\"tel:1\">Room",
       L"<a href=\"https://meet.example.com/j/1\"><b><p><a href=\"tel:1\">Room</a></p></b></a>"},
      {"the second of two blocks", L"<b><video><div>Fallback</div><div>Passcode 1234</b>",
       L"<b><div>Passcode 1234</div></b>"},
      {"a block under an inline element", L"<b><video><span>Hidden<div>Passcode 1234</b>",
       L"<b><div>Passcode 1234</div></b>"},
      {"a medium in the block stays hidden", L"<b><video><div>Join<audio><p>Hidden</p></audio></b>After",
       L"<b><div>JoinAfter</div></b>"},
      {"the block ends in the medium", L"<b><video>Fallback<div>Inside</div>After</video></b>Out",
       L"<b></b>Out"},
      {"the block and the medium end first", L"<b><video><div>Inside</div></video>Shown</b>",
       L"<b>Shown</b>"},
      {"the medium's end tag, which the block ignores", L"<b><video><div>Inside</video>Shown</b>",
       L"<b><div>InsideShown</div></b>"},
      {"no formatting around the medium", L"<video><div>Inside</div></video>Out", L"Out"},
      // The second block is written aside where the first was: it owes
      // only its own end tags.
      {"two blocks held one after the other", L"<b><video><div>One</b><i><audio><p>Two</i>Three",
       L"<b><div>One<i><p>TwoThree</p></i></div></b>"},
      // More formatting in the block than the filter keeps to re-make: it
      // lets go of some, but never of the element whose end moves the
      // block out, whose words would go with it.
      {"more formatting in the block than is kept",
       L"<b><video><div><i><i><i><u><u><u><em><em><em><s><s><s><small><small><small><big><big><big><tt><tt>"
       L"<tt><code><code><code>Join</b>Passcode 1234",
       L"<b><div><i><i><i><u><u><u><em><em><em><s><s><s><small><small><small><big><big><big><code><code><"
       L"code>"
       L"Join</code></code></code></big></big></big></small></small></small></s></s></s></em></em></em></u>"
       L"</u></u></i></i></"
       L"i><i><i><u><u><u><em><em><em><s><s><s><small><small><small><big><big><big><code><code>"
       L"<code>Passcode "
       L"1234</code></code></code></big></big></big></small></small></small></s></s></s></em></em>"
       L"</em></u></u></u></i></i></div></b>"},
      {"seven fonts around a medium's block",
       L"<font face=Arial><video><div><font size=1><font size=2><font size=3><font color=red><font "
       L"color=blue>"
       L"<font face=Calibri>Join</font></font></font></font></font></font></font>Passcode 1234",
       L"<font face=\"Arial\"><div><font size=\"1\"><font size=\"2\"><font size=\"3\"><font color=\"red\">"
       L"<font color=\"blue\"><font face=\"Calibri\">Join</font></font></font></font></font></font>"
       L"Passcode 1234</div></font>"},
      // Media nested: the formatting's end moves the block out of both, and
      // a block in a medium in a block held comes out with it.
      {"a button in two media", L"<b><video><audio><button>Join</b>", L"<b>Join</b>"},
      {"a block in two media", L"<b><video><audio><div>Join</b>More", L"<b><div>JoinMore</div></b>"},
      {"a medium in the block, and a block in it", L"<b><video><div><video><p>Join</b>More",
       L"<b><div><p>JoinMore</p></div></b>"},
      {"the inner medium's end, which its block ignores", L"<b><video><div>A<video><p>B</video>C</b>E",
       L"<b><div>A<p>BCE</p></div></b>"},
      {"the inner block ends in its medium", L"<b><video><div>A<video><p>B</p>C<section>D</b>E",
       L"<b><div>A<div>DE</div></div></b>"},
  };
  for (const auto& c : cases) EXPECT_EQ(Sanitize(c.html), c.expected) << c.name;
  // A block held that outgrows a block of the output comes out whole.
  std::wstring words;
  for (int i = 0; i < 8000; ++i) words += L"word ";
  EXPECT_TRUE(Sanitize(L"<b><video><div>" + words + L"</b>Passcode 1234") ==
              L"<b><div>" + words + L"Passcode 1234</div></b>");
}

// A DOCTYPE of today (no-quirks or limited-quirks mode) makes a table's
// start close the paragraph it is in; without one, or with an old one, the
// table stands inside the paragraph.
TEST(InvitationHtml, TheDocumentsModeFollowsItsDoctype) {
  const std::wstring kSplit = L"<p>Join</p><table>Passcode</table>",
                     kInside = L"<p>Join<table>Passcode</table></p>";
  const struct {
    const char* name;
    std::wstring doctype;
    const std::wstring& expected;
  } cases[] = {
      {"none", L"", kInside},
      {"today's", L"<!DOCTYPE html>", kSplit},
      {"in any case, without a space", L"<!doctypeHTML>", kSplit},
      {"after comments and white space", L"<!-- sent -->\n <?xml version=\"1.0\"?><!DOCTYPE html>", kSplit},
      {"after text", L"Hi<!DOCTYPE html>", kInside},
      {"after a tag", L"<html><!DOCTYPE html>", kInside},
      {"the legacy system identifier", L"<!DOCTYPE html SYSTEM \"about:legacy-compat\">", kSplit},
      {"another name", L"<!DOCTYPE htm>", kInside},
      {"no name", L"<!DOCTYPE>", kInside},
      {"anything after the name", L"<!DOCTYPE html x>", kInside},
      {"an old public identifier", L"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">",
       kInside},
      {"an old editor's, known by its date",
       L"<!DOCTYPE HTML PUBLIC \"-//SoftQuad//DTD HoTMetaL PRO 4.0::19971010::extensions to HTML 4.0//EN\">",
       kInside},
      {"a transitional one without its system identifier",
       L"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">", kInside},
      {"a transitional one with it (limited quirks)",
       L"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" "
       L"\"http://www.w3.org/TR/html4/loose.dtd\">",
       kSplit},
      {"an XHTML one (limited quirks)", L"<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\">",
       kSplit},
      {"a strict one",
       L"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\" \"http://www.w3.org/TR/html4/strict.dtd\">",
       kSplit},
      {"an identifier cut by its end", L"<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0>", kInside},
      {"a keyword without its identifier", L"<!DOCTYPE html SYSTEM>", kInside},
      {"anything after the system identifier", L"<!DOCTYPE html SYSTEM \"about:legacy-compat\" x>", kSplit},
  };
  for (const auto& c : cases) {
    // What stands before the paragraph is written as it stands.
    const std::wstring written = Sanitize(c.doctype + L"<p>Join<table>Passcode");
    EXPECT_EQ(written.substr(written.find(L"<p>")), c.expected) << c.name;
  }
  // What the paragraph holds closes with it: a medium left open hides
  // nothing of the table.
  EXPECT_EQ(Sanitize(L"<!DOCTYPE html><p>Recording<video src=x controls><table>Passcode 1234"),
            L"<p>Recording</p><table>Passcode 1234</table>");
}

// A column group takes the white space up to the first other character,
// which ends it: that space shows nowhere, and no space stands between the
// words before the table and those a browser moves out in front of it.
TEST(InvitationHtml, AColumnGroupTakesItsWhiteSpace) {
  const struct {
    const char* name;
    std::wstring html;
    std::wstring expected;
  } cases[] = {
      {"before text in the table", L"Room<table/><col> Meeting", L"Room<table>Meeting</table>"},
      {"in an open column group", L"<table><colgroup>\n <col>\t<tr><td>Join</td></tr></table>",
       L"<table><tr><td>Join</td></tr></table>"},
      {"the group's own end tag", L"<table><colgroup> </colgroup> <tr><td>Join</td></tr></table>",
       L"<table><tr><td>Join</td></tr></table>"},
      {"after a stray document start tag", L"Room<table/><col><html> Meeting", L"Room<table>Meeting</table>"},
  };
  for (const auto& c : cases) EXPECT_EQ(Sanitize(c.html), c.expected) << c.name;
}

// Form lists in a table, each ended by the table's parts, behind deep
// content: each end tag is answered without a walk down the open elements.
// None of them closes the cell, so the spans stay open to the end.
TEST(InvitationHtml, ManyListsInATableBehindDeepContent) {
  const size_t kDepth = 50000, kLists = 20000;
  std::wstring html = L"<table><tr><td>Join", expected = L"<table><tr><td>Join";
  for (size_t i = 0; i < kDepth; ++i) html += L"<span>";
  for (size_t i = 0; i < kLists; ++i) html += L"<select></th></thead></tfoot></caption></select>";
  html += L"Passcode 1234";
  for (size_t i = 0; i < kDepth; ++i) expected += L"<span>";
  expected += L"Passcode 1234";
  for (size_t i = 0; i < kDepth; ++i) expected += L"</span>";
  expected += L"</td></tr></table>";
  EXPECT_TRUE(Sanitize(html) == expected);
}

// Minimal shapes that a browser reads otherwise than a first reading of
// the standard would: each comes out as a browser shows it, in its words
// and lines.
TEST(InvitationHtml, ShapesReadAsABrowserReadsThem) {
  const struct {
    const char* name;
    std::wstring html;
    std::wstring expected;
  } cases[] = {
      // An attribute's name may start with '=': the quote after it is part
      // of the name, not a value's start that runs to the last quote.
      {"an attribute named '=\"'", L"<p =\">Join</p><p>Passcode 1234</p>\"",
       L"<p>Join</p><p>Passcode 1234</p>\""},
      {"an attribute named '=' before the '/'", L"<svg o=c =/>Passcode", L"Passcode"},
      // A template whose first start tag is a column's reads the rest by a
      // column group's rules, which ignore a script's start tag; any other
      // first tag leaves the script's text to run to the end.
      {"a script after a template's column", L"<template><col><script></template>Passcode 1234",
       L"Passcode 1234"},
      {"a style after the head's tags and a column", L"<template><meta><col><style></template>Passcode 1234",
       L"Passcode 1234"},
      {"a column after another first tag", L"<template><span></span><col><script></template>Passcode 1234",
       L""},
      // A formatting element's end moves the first block opened in it out
      // of a legend, an option or a group, which a browser then leaves: what
      // follows is on a line of its own.
      {"a button moved out of a legend", L"<b><legend>Join<button></b> Passcode",
       L"<b><div>Join</div></b> Passcode"},
      // The formatting ends there too, with what the block held by then
      // in it: what follows is not in it.
      {"a link's end after a legend", L"<a href=\"https://x.example/j/1\"><legend>Join<button></a> Passcode",
       L"<a href=\"https://x.example/j/1\"><div>Join</div></a> Passcode"},
      {"a button moved out of an option, with formatting", L"<b><option>Join<i><button></b>Passcode",
       L"<b><div>Join<i></i></div><i>Passcode</i></b>"},
      // A block that stays open holds the formatting re-made around what
      // it held by then, and the formatting ends there.
      {"a block moved out of a group keeps its own line", L"<b><optgroup>Join<div>Room</b>Team</div>Passcode",
       L"<b><div>Join</div></b><div><b>Room</b>Team</div>Passcode"},
      {"a link's end after a block in a legend",
       L"<a href=\"https://x.example/j/1\"><legend>Join<div>Room</a> Passcode",
       L"<a href=\"https://x.example/j/1\"><div>Join</div></a>"
       L"<div><a href=\"https://x.example/j/1\">Room</a> Passcode</div>"},
      // So do blocks opened inside that one, each in its round, and a block
      // opened in a button.
      {"a link's end after blocks in a legend",
       L"<a href=\"https://x.example/j/1\"><legend>Join<div>X<p>Room</a> Passcode",
       L"<a href=\"https://x.example/j/1\"><div>Join</div></a>"
       L"<div><a href=\"https://x.example/j/1\">X<p>Room</a> Passcode</p></div>"},
      {"a link's end after a block in a button in a legend",
       L"<a href=\"https://x.example/j/1\"><legend>Join<button><div></a> Passcode",
       L"<a href=\"https://x.example/j/1\"><div>Join</div></a><a href=\"https://x.example/j/1\"><div></a> "
       L"Passcode</div>"},
      // What a block opened there holds before the formatting's end moves
      // with it: it is written after the option, group or legend, where a
      // browser shows it, on its line or on a line of its own.
      {"a button's text moved out of a legend by a second link",
       L"<a href=\"https://meet.example.com/j/1\"><legend><button>Join <a href=\"tel:+15550100\">Dial</a>",
       L"<a href=\"https://meet.example.com/j/1\"><div></div>Join </a><a href=\"tel:+15550100\">Dial</a>"},
      {"a button's text moved out of a group by a second nobr", L"<nobr><optgroup><button>Join<nobr>Dial",
       L"<div></div>JoinDial"},
      {"a heading moved out of a legend, a button out of a group in it",
       L"<a><legend><h2><optgroup>Room<button><a> Sync",
       L"<a><div></div></a><h2><a><div>Room</div></a><a> Sync</a></h2>"},
      {"a button's text moved out of an option", L"<b><option>w2<button> after2</b>",
       L"<b><div>w2</div> after2</b>"},
      // A block opened in an option, group or legend inside a block held
      // in another: the adoption's next round moves it out of its own, and
      // what it holds stands after that one, on the line of the block
      // around it.
      {"a button out of an option in a block held in an option",
       L"<a><div><option><div><option><button>w<a>e",
       L"<a><div><div></div><div><div></div>w<a>e</a></div></div></a>"},
      {"a join button out of an option in a block held in an option",
       L"<a href=\"https://meet.example.com/j/1\"><div><option><div><option><button>Join<a "
       L"href=\"tel:+15550100\">Dial</a>",
       L"<a href=\"https://meet.example.com/j/1\"><div><div></div><div><div></div>Join<a "
       L"href=\"tel:+15550100\">Dial</a></div></div></a>"},
      {"a button out of a group in a list item held in a legend",
       L"<font><fieldset><legend><li><u><optgroup>w<button>w</u>",
       L"<font><div><div><li><u><div>w</div>w</u></li></div></div></font>"},
      {"a join button out of a group in a list item held in a legend",
       L"<font face=Arial><fieldset><legend><li><u><optgroup>Weekly sync<button>Join meeting</u> Passcode "
       L"1234",
       L"<font face=\"Arial\"><div><div><li><u><div>Weekly sync</div>Join meeting</u> Passcode "
       L"1234</li></div></div></font>"},
      {"a button out of an option in a block held in a legend",
       L"<b><legend><div><option><button>Join</b>Now",
       L"<b><div></div></b><div><b><div></div>Join</b>Now</div>"},
      // The block held stays in the legend, the second link's start
      // inside that too; the button held in it moves out of its option.
      {"a button out of an option in a block that stays in a legend",
       L"<font face=Arial><legend><a href=\"https://meet.example.com/j/42\"><div><option> Sync <button><a "
       L"href=\"https://meet.example.com/j/10\">Room",
       L"<font face=\"Arial\"><div><a href=\"https://meet.example.com/j/42\"><div><div> Sync </div><a "
       L"href=\"https://meet.example.com/j/10\">Room</a></div></a></div></font>"},
      // A link a second one ended stays open around the heading held in a
      // legend: written again only as its name, it would lose its address,
      // so the heading comes out where it stands.
      {"a heading held in a legend held in one, its link ended by another",
       L"<b><legend><li><u><legend><a href=\"tel:+15550100\"><h3>Dial in<a "
       L"href=\"tel:+15550199\"></u>Passcode",
       L"<b><div><li><u><div><a href=\"tel:+15550100\"><h3>Dial in<a href=\"tel:+15550199\"></a><a "
       L"href=\"tel:+15550199\">Passcode</a></h3></a></div></u></li></div></b>"},
      // A link or font ended with a heading opened in it stays open
      // around the heading; where the legend it stands in ends first, it
      // is written again after the legend as it was written before.
      {"a link ended by another around a heading, after its legend",
       L"<b><fieldset><li><u><legend><a href=\"https://meet.example.com/j/1\">Join<h3>Dial in<a "
       L"href=\"tel:+15550100\">+1 555 0100</u>",
       L"<b><div><li><u><div><a href=\"https://meet.example.com/j/1\">Join</a></div><a "
       L"href=\"https://meet.example.com/j/1\"><h3>Dial in<a href=\"tel:+15550100\">+1 555 "
       L"0100</a></h3></a></u></li></div></b>"},
      {"a font ended around a heading, after its legend",
       L"<b><fieldset><li><u><legend><font face=Arial>Join<h3>Dial in</font></u>",
       L"<b><div><li><u><div><font face=\"Arial\">Join</font></div><font face=\"Arial\"><h3>Dial "
       L"in</h3></font></u></li></div></b>"},
      // Written again after its option from the tag kept for it when it
      // was re-made before the line break: with its size and colour.
      {"a font written again after its option from the tag kept",
       L"<a href=\"mailto:help@example.com\"><option><fieldset><font size=2 "
       L"color=\"#404040\"></fieldset><br><p><a "
       L"href=\"tel:+15550100\">Meeting",
       L"<a href=\"mailto:help@example.com\"><div><div><font size=\"2\" color=\"#404040\"></font></div><font "
       L"size=\"2\" color=\"#404040\"><br></font></div><font size=\"2\" color=\"#404040\"><p><a "
       L"href=\"tel:+15550100\">Meeting</a></p></font></a>"},
      // The adoption re-makes around the block only the formatting among
      // the first three elements below it: the underline and the face
      // further down end with the link.
      {"underline past the adoption's reach",
       L"<a href=\"mailto:help@example.com\"><u><optgroup><i><option><p><a href=\"tel:+15550100\">Dial in",
       L"<a href=\"mailto:help@example.com\"><u><div><i><div></div></i></div></u><i><p><a "
       L"href=\"tel:+15550100\">Dial in</a></p></i></a>"},
      {"a face past the adoption's reach",
       L"<a href=\"https://meet.example.com/j/1\"><font face=Arial><strong><option><strong><p><a "
       L"href=\"mailto:help@example.com\">Help",
       L"<a href=\"https://meet.example.com/j/1\"><font face=\"Arial\"><strong><div><strong></strong></div>"
       L"</strong></font><strong><strong><p><a "
       L"href=\"mailto:help@example.com\">Help</a></p></strong></strong></a>"},
      // A link ended where written formatting stands between it and the
      // option is ended in the text too, around what the block held: left
      // open, a reader's adoption at the next link would drop the italic
      // past its reach.
      {"a link ended after blocks held in a button's option",
       L"<p><a href=\"https://meet.example.com/j/1\"><i><div><option><u><button><u><option><strong><p><a "
       L"href=\"tel:+15550100\"> Meeting",
       L"<p><a href=\"https://meet.example.com/j/1\"><i></i></a></p><div><a "
       L"href=\"https://meet.example.com/j/1\"><i><div><u></u></div></i></a><i><u><a "
       L"href=\"https://meet.example.com/j/1\"><u><div><strong></strong></div><strong><p></a><a "
       L"href=\"tel:+15550100\"> Meeting</a></p></strong></u></u></i></div>"},
      {"a link ended after a button held in an option, its text in it",
       L"<p><a href=\"https://meet.example.com/j/1\"><b><div><option><button>Sync<a "
       L"href=\"tel:+15550100\">Dial",
       L"<p><a href=\"https://meet.example.com/j/1\"><b></b></a></p><div><a "
       L"href=\"https://meet.example.com/j/1\"><b><div></div></b></a><b><a "
       L"href=\"https://meet.example.com/j/1\">Sync</a><a href=\"tel:+15550100\">Dial</a></b></div>"},
      // A block in a medium inside the block held comes out into it.
      {"a medium's block in a button held in a group", L"<b><optgroup><button><i><video><li>Join</i> Team",
       L"<b><div><i><li>Join Team</li></i></div></b>"},
      {"a block that ends where it was opened stays there", L"<b><legend>Join<button>x</button>y</b>z",
       L"<b><div>Joinxy</div></b>z"},
      // Blocks between the formatting and the legend: the adoption's first
      // rounds move those, the next the block out of the legend.
      {"a block out of a legend in a block", L"<b><div><legend><p>Join</b>Passcode",
       L"<b><div><div></div><p>JoinPasscode</p></div></b>"},
      {"a button out of a legend in a field set", L"<b><fieldset><legend>Join<button>Now</b> Passcode",
       L"<b><div><div>Join</div>Now Passcode</div></b>"},
      // The second round of the adoption moves the next block out.
      {"a button out of a group in a list item", L"<s><li><optgroup>Passcode 1234<button></s>Team",
       L"<s><li><div>Passcode 1234</div>Team</li></s>"},
      // What stays open above the element left is written again from its
      // start tag, filtered as it was: the rest of a link is still a link.
      {"a link moved out of a legend",
       L"<b><legend><a href=\"https://meet.example.com/j/1\">Join<button></b>Now",
       L"<b><div><a href=\"https://meet.example.com/j/1\">Join</a></div>"
       L"<a href=\"https://meet.example.com/j/1\">Now</a></b>"},
      {"a link in a legend in a font",
       L"<font color=red><legend><a href=\"tel:+15550100\">Dial<button></font>1234",
       L"<font color=\"red\"><div><a href=\"tel:+15550100\">Dial</a></div>"
       L"<a href=\"tel:+15550100\">1234</a></font>"},
      {"a font moved out of an option",
       L"<b><option>Join<font color=\"red\" face=\"Arial\"><button></b>Passcode",
       L"<b><div>Join<font color=\"red\" face=\"Arial\"></font></div>"
       L"<font color=\"red\" face=\"Arial\">Passcode</font></b>"},
      {"formatting moved out of a group in a list item",
       L"<s><li><optgroup><i title=Host><font color=red>Passcode 1234<button></s>Team",
       L"<s><li><div><i title=\"Host\"><font color=\"red\">Passcode 1234</font></i></div>"
       L"<i title=\"Host\"><font color=\"red\">Team</font></i></li></s>"},
      {"formatting out of two legends",
       L"<u><legend><font color=red><legend><i title=t>Join<button><button></u>Now",
       L"<u><div><font color=\"red\"><div><i title=\"t\">Join</i></div></font></div>"
       L"<font color=\"red\"><i title=\"t\">Now</i></font></u>"},
      {"what was dropped stays dropped",
       L"<b><legend><a href=\"javascript:x()\" onclick=x "
       L"style=\"color:red;background:url(x)\">Join<button></b>Now",
       L"<b><div><a style=\"color:red;\">Join</a></div><a style=\"color:red;\">Now</a></b>"},
      // Read again before the link, the font's long tag leaves too little
      // of what was read and the allowance to be read once more: its name
      // alone.
      {"a tag past what may be read again",
       L"<i><legend><p><font color=red title=" + std::wstring(5000, L'x') +
           L"></p><a href=\"https://meet.example.com/j/1\">Join<button></i>Now",
       L"<i><div><p><font color=\"red\" title=\"" + std::wstring(5000, L'x') +
           L"\"></font></p><font color=\"red\" title=\"" + std::wstring(5000, L'x') +
           L"\"><a href=\"https://meet.example.com/j/1\">Join</a></font></div>"
           L"<font><a href=\"https://meet.example.com/j/1\">Now</a></font></i>"},
      // Within them, it is written a third time as it was written before.
      {"a tag read again three times",
       L"<i><legend><p><font color=red title=" + std::wstring(80, L'x') +
           L"></p><a href=\"https://meet.example.com/j/1\">Join<button></i>Now",
       L"<i><div><p><font color=\"red\" title=\"" + std::wstring(80, L'x') +
           L"\"></font></p><font color=\"red\" title=\"" + std::wstring(80, L'x') +
           L"\"><a href=\"https://meet.example.com/j/1\">Join</a></font></div><font color=\"red\" title=\"" +
           std::wstring(80, L'x') + L"\"><a href=\"https://meet.example.com/j/1\">Now</a></font></i>"},
      // An object closed by a table's end keeps its bound: the formatting
      // before it is not re-made, and a form in the next table shows nothing.
      {"an object closed by a table", L"<table><b><object><table>Join<form>Here",
       L"<table><b></b></table><table>JoinHere</table>"},
      {"an object's end tag clears its bound", L"<b>1<object>2<p>3</b>4</object>5", L"<b>12<p>34</p>5</b>"},
      // A hidden input leaves the frameset its chance; any other ends it.
      {"a frameset after a hidden input", L"<input type=hidden><frameset>Help", L""},
      {"a frameset after another input", L"<input type=text><frameset>Help", L"Help"},
      {"the first type counts", L"<input type=text type=hidden><frameset>Help", L"Help"},
      // Text put before a table in an element that formatting's end moves
      // stays with it.
      {"foster-parented text an adoption moves", L"<u><center><table><font>Link</table></u>",
       L"<u><center><table><font>Link</font></table></center></u>"},
  };
  for (const auto& c : cases) EXPECT_EQ(Sanitize(c.html), c.expected) << c.name;
}

// What is left for the user to see once the filter has run: text, not
// white space, tags or blank references.
TEST(InvitationHtml, ShowsText) {
  const struct {
    std::wstring html;
    bool shows;
  } cases[] = {
      {L"Join", true},
      {L"<p><b>x</b></p>", true},
      {L"&#x2019;", true},
      {L"&copy;", true},
      {L"", false},
      {L" \r\n\t", false},
      {L"<p title=\"x\"><br></p><hr>", false},
      {L"&nbsp;&#160;&#xA0;&#32;&#10;\xA0", false},
      {L"<html><head><title>Invitation</title></head><body><script>x</script></body></html>", false},
      {L"<!-- Join -->", false},
      {L"<select><option>Join</select>", false},
      // Invisible operators and the Mongolian vowel separator show nothing.
      {L"\u2061\u2062\u2063\u2064\u180E", false},
      {L"&af;&ApplyFunction;&it;&InvisibleTimes;&ic;&InvisibleComma;&#x2064;&#x180E;", false},
      {L"&af;x", true},
      {L"&Tab;&NewLine;&ZeroWidthSpace;", false},
      // Names are read with their letter case: this one is text.
      {L"&NBSP;", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(invitation_html::ShowsText(Sanitize(c.html)), c.shows) << ::testing::PrintToString(c.html);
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

// Deep shapes whose output runs to hundreds of thousands of characters and
// whose open elements go down and up again by thousands: nothing is lost
// or repeated where the records and the output grow or shrink.
TEST(InvitationHtml, DeepShapesComeOutWhole) {
  const size_t kTimes = 3000;
  const auto repeat = [kTimes](const std::wstring& text) {
    std::wstring repeated;
    for (size_t i = 0; i < kTimes; ++i) repeated += text;
    return repeated;
  };
  const struct {
    const char* name;
    std::wstring html, expected;
  } cases[] = {
      {"tables nested, closed and nested again",
       repeat(L"<table><tr><td>Cell") + repeat(L"</table>") + repeat(L"<table><tr><td>Row"),
       repeat(L"<table><tr><td>Cell") + repeat(L"</td></tr></table>") + repeat(L"<table><tr><td>Row") +
           repeat(L"</td></tr></table>")},
      {"list items that each open a block", L"<ul>" + repeat(L"<li><div>Item"),
       L"<ul>" + repeat(L"<li><div>Item</div></li>") + L"</ul>"},
      {"bold around cells nested in cells",
       L"<b>Bold" + repeat(L"<table><tr><td>") + L"Cell" + repeat(L"</table>") + L"</b>after",
       L"<b>Bold" + repeat(L"<table><tr><td>") + L"Cell" + repeat(L"</td></tr></table>") + L"</b>after"},
      {"references written longer than they stand", repeat(L"&<"), repeat(L"&amp;&lt;")},
      // Templates bound the formatting that a tag looks back at; once they
      // are closed, a second nobr ends the first again, and the link in it.
      {"a second nobr after templates nested and closed",
       L"<nobr>Join<ul>" + repeat(L"<template>") + repeat(L"</template>") +
           L"<a href=\"tel:1\">Link<nobr>Passcode",
       L"Join<ul><a href=\"tel:1\">Link</a><a href=\"tel:1\">Passcode</a></ul>"},
  };
  for (const auto& c : cases) EXPECT_TRUE(Sanitize(c.html) == c.expected) << c.name;
}

// A block held aside in a medium that grows past one of the output's
// blocks (65,536 bytes) is written out whole where the medium is taken out
// around it: every word once, in order, and nothing else; characters of
// two and three bytes among them, some of them split between blocks.
TEST(InvitationHtml, ALongBlockHeldInAMediumComesOutWhole) {
  for (size_t words : {6000u, 8000u, 20000u}) {
    std::wstring text;
    for (size_t i = 0; i < words; ++i)
      text += (i % 3 ? L"word" : L"w\u00f6rd\u20ac") + std::to_wstring(i % 10) + L" ";
    EXPECT_TRUE(Sanitize(L"<b><video><div>" + text + L"</b>Passcode 1234") ==
                L"<b><div>" + text + L"Passcode 1234</div></b>")
        << words << " words";
  }
}

// A character of two or three bytes that the output's blocks (65,536
// bytes) split after its first or second byte comes out whole, and so do
// the characters around it.
TEST(InvitationHtml, ACharacterSplitBetweenOutputBlocksComesOutWhole) {
  for (const wchar_t* character : {L"\u00f6", L"\u20ac"}) {
    for (size_t before : {65534u, 65535u}) {
      const std::wstring text = std::wstring(before, L'a') + character + L"\u00e9b";
      EXPECT_TRUE(Sanitize(text) == text)
          << before << " characters before U+" << std::hex << static_cast<unsigned>(character[0]);
    }
  }
}

// Spans hundreds of thousands deep between a bold element and a block in
// it, then the bold's end: the spans are taken out of the stack one by one
// as the block and what stands on them close. On a thread with a small
// stack, where a step of recursion for each would overflow it.
TEST(InvitationHtml, ElementsTakenOutDeepCloseWithoutRecursion) {
  constexpr size_t kDepth = 200000;
  struct Run {
    std::wstring html, filtered;
  } run;
  run.html = L"<b>Bold";
  for (size_t i = 0; i < kDepth; ++i) run.html += L"<span>";
  run.html += L"<div>Block</b></div>After";
  const auto filter = [](void* context) -> DWORD {
    Run& run = *static_cast<Run*>(context);
    run.filtered = Sanitize(run.html);
    return 0;
  };
  HANDLE thread = CreateThread(nullptr, 256 * 1024, filter, &run, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  ASSERT_NE(thread, nullptr);
  ASSERT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeThread(thread, &code));
  CloseHandle(thread);
  ASSERT_EQ(code, 0u);
  std::wstring spans;
  for (size_t i = 0; i < kDepth; ++i) spans += L"<span>";
  std::wstring expected = L"<b>Bold" + spans + L"<div>Block</div>";
  for (size_t i = 0; i < kDepth; ++i) expected += L"</span>";
  EXPECT_TRUE(run.filtered == expected + L"</b>After") << run.filtered.substr(run.filtered.size() - 80);
}

// Hostile shapes of 300,000 characters, each held linear by the filter's
// steps (the formatting list's entries and the open elements its walks
// look at), which no machine's load changes: a walk over the open elements
// or over a list that grew with the text would take thousands a character.
TEST(InvitationHtml, HostileShapesTakeStepsByTheirLength) {
  constexpr size_t kSize = 300000;
  const auto repeat = [](const std::wstring& piece, size_t size) {
    std::wstring text;
    while (text.size() + piece.size() <= size) text += piece;
    return text;
  };
  std::wstring formatting = L"<p>";
  for (int i = 0; i < 3; ++i)
    formatting += L"<a><b><big><code><em><font><i><nobr><s><small><strike><strong><tt><u>";
  // Each of a name unlike the others: a browser would keep all of them.
  std::wstring unlike = L"<p>";
  for (int i = 0; i < 1000; ++i) {
    for (const wchar_t* name : {L"a", L"b", L"big", L"code", L"em", L"font", L"i", L"nobr", L"s", L"small",
                                L"strike", L"strong", L"tt", L"u"})
      unlike += std::wstring(L"<") + name + L" id=" + std::to_wstring(i) + L">";
  }
  // A legend in each of as many formatting elements as are listed (no
  // link or nobr: a second one would end the first), then a link with a
  // long title: each end moves the button out of a legend, and the link is
  // written again after it.
  std::wstring legends, ends;
  for (int i = 0; i < 6; ++i) {
    for (const wchar_t* name :
         {L"b", L"big", L"code", L"em", L"font", L"i", L"s", L"small", L"strike", L"strong", L"tt", L"u"}) {
      legends += std::wstring(L"<") + name + L" id=" + std::to_wstring(i) + L"><legend>";
      ends = std::wstring(L"</") + name + L">" + ends;
    }
  }
  const std::wstring link = L"<a href=\"https://meet.example.com/j/1\" title=\"" +
                            std::wstring(kSize - legends.size() - ends.size(), L'x') + L"\">Join<button>";
  const struct {
    const char* name;
    std::wstring html;
  } cases[] = {
      {"form lists in a table behind deep content",
       L"<table><tr><td>" + repeat(L"<span>", kSize / 2) +
           repeat(L"<select></th></thead></tfoot></caption></select>", kSize / 2)},
      {"bold elements, three of them listed", repeat(L"<b>", kSize) + L"Join"},
      {"bold elements and paragraphs", repeat(L"<b>Join", kSize / 2) + repeat(L"<p>Join", kSize / 2)},
      {"fonts alike and paragraphs", repeat(L"<font size=2>Join<p>", kSize)},
      {"all formatting, then paragraphs", formatting + repeat(L"<p>x", kSize)},
      {"all formatting, then paragraphs with a span", formatting + repeat(L"<p>x<span>", kSize)},
      {"bold, then list items", L"<b><b><b>" + repeat(L"<li>x", kSize)},
      {"a formatting end over deep spans", L"<b>" + repeat(L"<span>", kSize) + L"<div></b></div>"},
      {"formatting none alike, then paragraphs with a span", unlike + repeat(L"<p>x<span>", kSize)},
      {"formatting none alike, then list items", unlike + repeat(L"<li>x", kSize)},
      {"a long link moved out of legends", legends + link + ends},
      {"bold elements moved out of legends", formatting_in_legends::Text(kSize)},
      {"bold elements moved out of spans",
       L"<b><span><i><span><u><span>" + repeat(L"<b>", kSize) + L"<button></u></i></b>"},
      {"bold elements moved out of options",
       L"<i><option><u><option>" + repeat(L"<b>", kSize) + L"<button></u></i>"},
      // Formatting written again where a browser re-makes it: before text
      // a table moves, after the medium it was opened in, around a block
      // moved out of a medium or a legend.
      {"all formatting, then text in tables", formatting + L"</p>" + repeat(L"<table>x</table>", kSize)},
      {"all formatting in a medium, then paragraphs",
       L"<video>" + formatting.substr(3) + L"</video>" + repeat(L"<p>x", kSize)},
      {"formatting in media around blocks", repeat(L"<a href=tel:1><video><b><p><a href=tel:2>x", kSize)},
      {"links ended after blocks in legends", repeat(L"<a href=tel:1><legend>Join<div>Room</a>x", kSize)},
      {"links ended after nested blocks in legends",
       repeat(L"<a href=tel:1><legend>Join<div><p><button><div>Room</a>x", kSize)},
      {"links ended after buttons held in blocks held in options",
       repeat(L"<a href=tel:1><div><option><div><option><button>Join<a href=tel:2>x", kSize)},
      {"a bold element's end after blocks held in blocks held in legends",
       L"<b>" + repeat(L"<legend><div>Join", kSize) + L"</b>x"},
      {"links written again after tables in office paragraphs",
       repeat(L"<a href=tel:1><o:p><table><a href=tel:2></a><table>x", kSize)},
      {"... with long links",
       repeat(L"<a href=\"tel:" + std::wstring(200, L'1') + L"\"><o:p><table><a></a><table>x", kSize)},
  };
  for (const auto& c : cases) {
    uint64_t steps = 0;
    const std::wstring filtered = invitation_html::SanitizeCountingSteps(c.html, &steps);
    EXPECT_LE(steps, 24 * c.html.size()) << c.name;
    // The output grows with the text by a few characters a character at
    // most (every element left open is closed, and formatting re-made is
    // written again within what was read), never by what each end writes
    // again.
    EXPECT_LE(filtered.size(), 5 * c.html.size()) << c.name;
  }
}

// Hostile nesting inside dropped elements: every end tag that finds
// nothing of its name is known at once there too.
TEST(InvitationHtml, ManyStrayEndTagsInsideDeepDroppedElements) {
  const size_t kTags = 100000;
  const auto repeat = [](const wchar_t* text, size_t times) {
    std::wstring repeated;
    for (size_t i = 0; i < times; ++i) repeated += text;
    return repeated;
  };
  const struct {
    const char* name;
    std::wstring html;
  } cases[] = {
      {"in a drawing", L"<svg>" + repeat(L"<g>", kTags) + repeat(L"</u>", kTags) + L"</svg>Join"},
      {"in a drawing's title", L"<svg><title>" + repeat(L"<i>", kTags) + repeat(L"</u>", kTags) +
                                   repeat(L"</i>", kTags) + L"</svg>Join"},
      {"in a template",
       L"<template>" + repeat(L"<div>", kTags) + repeat(L"</u>", kTags) + L"</template>Join"},
      {"in a form's list", L"<select>" + repeat(L"<template>", kTags) + repeat(L"</u></select>", kTags) +
                               repeat(L"</template>", kTags) + L"</select>Join"},
  };
  for (const auto& c : cases) EXPECT_TRUE(Sanitize(c.html) == L"Join") << c.name;
}

// No address keeps a blank or an invisible character, however written: a
// dial-in link with a no-break space may not dial. The link is refused and
// its words kept.
TEST(InvitationHtml, AnAddressWithABlankOrAnInvisibleCharacterIsRefusedItsWordsKept) {
  const char32_t invisible[] = {0xA0,   0xAD,   0x061C, 0x180E, 0x2000, 0x2002, 0x2007, 0x2009, 0x200A,
                                0x200B, 0x200C, 0x200D, 0x200E, 0x200F, 0x2028, 0x2029, 0x202F, 0x205F,
                                0x2060, 0x2061, 0x2062, 0x2063, 0x2064, 0x3000, 0xFEFF};
  const wchar_t* const names[] = {L"nbsp",
                                  L"NonBreakingSpace",
                                  L"shy",
                                  L"ensp",
                                  L"emsp",
                                  L"emsp13",
                                  L"emsp14",
                                  L"numsp",
                                  L"puncsp",
                                  L"thinsp",
                                  L"ThinSpace",
                                  L"hairsp",
                                  L"VeryThinSpace",
                                  L"ZeroWidthSpace",
                                  L"NegativeVeryThinSpace",
                                  L"NegativeThinSpace",
                                  L"NegativeMediumSpace",
                                  L"NegativeThickSpace",
                                  L"zwnj",
                                  L"zwj",
                                  L"lrm",
                                  L"rlm",
                                  L"MediumSpace",
                                  L"ThickSpace",
                                  L"NoBreak",
                                  L"ApplyFunction",
                                  L"af",
                                  L"InvisibleTimes",
                                  L"it",
                                  L"InvisibleComma",
                                  L"ic"};
  std::vector<std::wstring> written;
  for (const char32_t c : invisible) {
    wchar_t text[32];
    written.push_back(std::wstring(1, static_cast<wchar_t>(c)));
    swprintf(text, 32, L"&#%u;", static_cast<unsigned>(c));
    written.push_back(text);
    swprintf(text, 32, L"&#x%X", static_cast<unsigned>(c));  // without its ';'
    written.push_back(text);
    swprintf(text, 32, L"&#X%08x;", static_cast<unsigned>(c));
    written.push_back(text);
  }
  for (const wchar_t* name : names) written.push_back(L"&" + std::wstring(name) + L";");
  written.push_back(L"&nbsp");  // a legacy name, read without its ';'
  written.push_back(L"&shy");
  for (const std::wstring& blank : written) {
    // Before a sign: a legacy name before a letter or digit is text in an
    // address.
    for (const std::wstring& address :
         {L"tel:+1555" + blank + L"-0100", L"https://meet.example.com/j/1" + blank,
          L"mailto:help@example.com" + blank + L"?subject=Join"}) {
      EXPECT_EQ(Sanitize(L"<a href=\"" + address + L"\">Dial +1 555 0100</a>"), L"<a>Dial +1 555 0100</a>")
          << "address " << address;
    }
  }
  // Ordinary addresses with references stay links.
  const std::wstring kept[] = {L"https://meet.example.com/j/1?pwd=a&amp;b=1", L"tel:+15550100,,123&#35;",
                               L"https://x.example/&copy;&eacute;", L"mailto:help&#64;example.com"};
  for (const std::wstring& address : kept) {
    EXPECT_NE(Sanitize(L"<a href=\"" + address + L"\">Join</a>"), L"<a>Join</a>") << "address " << address;
  }
}

// An address is judged by its length before more of it than that length
// is read: one of millions of references costs what one without them does.
TEST(InvitationHtml, ALongAddressOfReferencesIsRefusedByItsLength) {
  std::wstring references;
  for (int i = 0; i < 200000; ++i) references += L"&amp;";
  const std::wstring html = L"<a href=\"https://x.example/" + references + L"\">Join</a>";
  uint64_t steps = 0;
  EXPECT_EQ(invitation_html::SanitizeCountingSteps(html, &steps), L"<a>Join</a>");
  // Within the longest address, references read alike stay a link.
  std::wstring within;
  for (size_t i = 0; i < invitation_html::kLongestLink - 20; ++i) within += L"&#97;";
  EXPECT_NE(Sanitize(L"<a href=\"https://x.example/" + within + L"\">Join</a>"), L"<a>Join</a>");
  EXPECT_EQ(
      Sanitize(L"<a href=\"https://x.example/" + within +
               L"&#97;&#97;&#97;&#97;&#97;&#97;&#97;&#97;"
               L"&#97;&#97;&#97;&#97;&#97;&#97;&#97;&#97;&#97;&#97;&#97;&#97;&#97;&#97;&#97;\">Join</a>"),
      L"<a>Join</a>");
}

// Each named reference reads as the character its name gives, in the
// names' letter case only; the direction marks go in any case.
TEST(InvitationHtml, NamedReferencesOfBlanksReadByTheirExactNames) {
  const struct {
    std::wstring html;
    bool showsText;
    std::wstring filtered;
  } cases[] = {
      {L"&nbsp;&ZeroWidthSpace;&NoBreak;&ic;&Tab;", false, L"&nbsp;&ZeroWidthSpace;&NoBreak;&ic;&Tab;"},
      {L"&NBSP;", true, L"&NBSP;"},
      {L"&zerowidthspace;", true, L"&zerowidthspace;"},
      {L"&ZeroWidthSpac;", true, L"&ZeroWidthSpac;"},
      {L"&ZeroWidthSpaces;", true, L"&ZeroWidthSpaces;"},
      {L"&emsp1;", true, L"&emsp1;"},
      {L"&a;&i;", true, L"&a;&i;"},
      {L"a&lrm;&RLM;&Lrm;b", true, L"ab"},
      {L"&lrmx;", true, L"&lrmx;"},
  };
  for (const auto& c : cases) {
    const std::wstring filtered = Sanitize(c.html);
    EXPECT_EQ(filtered, c.filtered) << c.html;
    EXPECT_EQ(invitation_html::ShowsText(filtered), c.showsText) << c.html;
  }
}

TEST(InvitationHtml, AllowedLinks) {
  EXPECT_TRUE(invitation_html::IsAllowedLink(L"https://meet.example.com/j/1"));
  EXPECT_TRUE(invitation_html::IsAllowedLink(L"HTTP://meet.example.com"));
  EXPECT_TRUE(invitation_html::IsAllowedLink(L"mailto:a@example.com"));
  EXPECT_TRUE(invitation_html::IsAllowedLink(L"tel:+15550100,,123#"));
  EXPECT_FALSE(invitation_html::IsAllowedLink(L"https://meet.example.com/a b"));
  EXPECT_FALSE(
      invitation_html::IsAllowedLink(L"tel:+1555\x00A0"
                                     L"0100"));
  EXPECT_FALSE(invitation_html::IsAllowedLink(L"https://meet.example.com/\x200B"));
  EXPECT_FALSE(invitation_html::IsAllowedLink(L"ftp://x"));
  EXPECT_FALSE(invitation_html::IsAllowedLink(L"vbscript:x"));
  EXPECT_FALSE(invitation_html::IsAllowedLink(L""));
  EXPECT_FALSE(invitation_html::IsAllowedLink(L"https://" + std::wstring(3000, L'a')));
}

}  // namespace
