// What of an invitation shows as blank, the one rule of both editors: an
// invitation that shows text only after blanks, blank references and empty
// elements is written, one that shows nothing is refused, whether the Word
// editor writes its HTML or either editor its plain text.
#include "mailaddin/body/blank_text.h"

#include <gtest/gtest.h>

#include <string>

#include "mailaddin/body/control_characters.h"
#include "mailaddin/body/invitation_html.h"

namespace {

using mailaddin::IsBlankText;

// The text is filtered first and judged afterwards, so the answer is about what Sanitize leaves of
// it and not about the markup that came in. An image alone therefore shows nothing.
bool HtmlShowsText(const std::wstring& html) {
  return invitation_html::ShowsText(invitation_html::Sanitize(html));
}

// The rows fix where a blank reference ends and text begins. Numbers count in decimal or hex, with
// x or X and with leading zeros, so &#160; and &#xA0; are the same blank. Names must match
// exactly, so &NBSP; and &nbspx; show as text, but the ';' after &nbsp may be left out. One
// visible character anywhere is enough, even after many blanks, and elements without text add
// nothing.
TEST(BlankText, AnHtmlInvitationShowsTextAfterBlanksReferencesAndEmptyElements) {
  const struct {
    const char* what;
    std::wstring html;
    bool shows;
  } cases[] = {
      {"office-style, a no-break space first",
       L"<p class=MsoNormal>&nbsp;<o:p></o:p></p><p class=MsoNormal>Join: https://meet.example.com/j/1</p>",
       true},
      {"an empty paragraph first", L"<p>&nbsp;</p><p>Passcode 1234</p>", true},
      {"numeric no-break spaces", L"&#160;&#xA0;&#Xa0;&#00160;Passcode 1234", true},
      {"a space and a line feed by number", L"&#32;&#10;&#9;Passcode 1234", true},
      {"a no-break space without ';'", L"&nbsp<p>Passcode 1234", true},
      {"a no-break space as a character", L"\u00A0\u00A0<br>Passcode 1234", true},
      {"named spaces and joiners", L"&ensp;&emsp;&thinsp;&ZeroWidthSpace;&zwnj;&zwj;&NoBreak;&shy;x", true},
      {"Unicode spaces by number", L"&#x2003;&#x3000;&#xFEFF;&#8203;x", true},
      {"empty elements", L"<div><span></span><br><hr><table><tr><td></td></tr></table></div><b>x</b>", true},
      {"a dropped element before the text", L"<p>&nbsp;<img src=x></p><!-- c --><p>Passcode 1234</p>", true},
      {"a reference after the blanks", L"&nbsp; &copy;", true},
      {"a text ending in '&'", L"&nbsp; &", true},
      {"a name in the wrong case is text", L"&NBSP;", true},
      {"a longer name is text", L"&nbspx;", true},
      {"a NUL by number shows the replacement character", L"&#0;", true},
      {"the ogham space mark shows a stroke", L"&#x1680;", true},
      {"a lone no-break space", L"&nbsp;", false},
      {"office-style, nothing but blank paragraphs",
       L"<p class=MsoNormal>&nbsp;<o:p></o:p></p><p class=MsoNormal><o:p>&nbsp;</o:p></p>", false},
      {"every blank reference", L"&nbsp;&#160;&#xA0;&#32;&#10;&#9;&Tab;&NewLine;&NonBreakingSpace;", false},
      {"named spaces and joiners only",
       L"&ensp;&emsp;&emsp13;&emsp14;&numsp;&puncsp;&thinsp;&ThinSpace;&hairsp;&VeryThinSpace;"
       L"&MediumSpace;&ThickSpace;&ZeroWidthSpace;&NegativeThinSpace;&zwnj;&zwj;&NoBreak;&shy;",
       false},
      {"Unicode spaces only", L"\u2002\u200B\u202F\u205F\u3000\uFEFF&#x2060;&#173;", false},
      {"every space from the en quad to the hair space",
       L"\u2000\u2001\u2002\u2003\u2004\u2005\u2006\u2007\u2008\u2009\u200A", false},
      {"the spaces no name stands for, by number", L"&#x2000;&#x2001;&#8198;", false},
      {"blank text in empty elements", L"<div> <span>&nbsp;</span><br>\r\n<p>&#160;</p></div>", false},
      {"an image and a comment", L"<p><img src=\"https://meet.example.com/b.png\"></p><!-- Join -->", false},
  };
  for (const auto& c : cases) EXPECT_EQ(HtmlShowsText(c.html), c.shows) << c.what;
}

// The same rule without markup: an empty text is blank, and one character that is not blank
// decides the other way. Where wchar_t has 16 bits the surrogate pair is two units, D83D and DE00,
// and neither may be taken for a blank.
TEST(BlankText, APlainInvitationShowsTextAfterBlanks) {
  const struct {
    const char* what;
    std::wstring text;
    bool blank;
  } cases[] = {
      {"a no-break space first", L"\u00A0\r\nJoin: https://meet.example.com/j/1\r\n", false},
      {"spaces of every width first", L"\u2002\u2003\u3000\u200B\uFEFF\tPasscode 1234", false},
      {"a surrogate pair", L"\u00A0\U0001F600", false},
      {"the ogham space mark", L"\u1680", false},
      {"empty", L"", true},
      {"line breaks and spaces", L"\r\n \r\n\t", true},
      {"no-break and Unicode spaces", L"\u00A0\r\n\u2009\u202F\u205F\u3000", true},
      {"zero-width characters", L"\u200B\u200C\u200D\u2060\uFEFF\u00AD", true},
      {"invisible operators and the vowel separator", L"\u2061\u2062\u2063\u2064\u180E", true},
      {"every space from the en quad to the hair space",
       L"\u2000\u2001\u2002\u2003\u2004\u2005\u2006\u2007\u2008\u2009\u200A", true},
  };
  for (const auto& c : cases) EXPECT_EQ(IsBlankText(c.text), c.blank) << c.what;
}

// Each character is blank for both editors or for neither: as the plain
// text, as HTML text and as a numeric reference. Control characters other
// than line breaks and tabs never reach either (segment_json.h).
TEST(BlankText, BothEditorsHoldTheSameCharactersBlank) {
  // The counter is wider than a 16-bit wchar_t, which would wrap to 0 after 0xFFFF and never end
  // the loop.
  for (unsigned c = 1; c < 0x10000; ++c) {
    const bool lineBreak = c == L'\t' || c == L'\n' || c == L'\r';
    // Tab, line feed and carriage return stay in the loop, whatever IsControlCharacter says of
    // them.
    if (mailaddin::IsControlCharacter(static_cast<wchar_t>(c)) && !lineBreak) continue;
    // Half of a surrogate pair is no character of its own, and HTML reads a numeric reference to
    // one as the replacement character, so the three forms would not be the same text.
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    // Written raw in HTML, these two can open a tag or a reference instead of standing for
    // themselves.
    if (c == L'<' || c == L'&') continue;
    const std::wstring text(1, static_cast<wchar_t>(c));
    // The plain text answer is the measure for the other two, so this loop proves agreement only;
    // the tables above fix which characters are blank. For 160 all three forms must be blank, for
    // 65, an A, none.
    const bool blank = IsBlankText(text);
    EXPECT_EQ(HtmlShowsText(L"<p>" + text + L"</p>"), !blank) << std::hex << c;
    // The reference is written in decimal; std::hex affects only the failure message.
    EXPECT_EQ(HtmlShowsText(L"&#" + std::to_wstring(c) + L";"), !blank) << std::hex << c;
  }
}

}  // namespace
