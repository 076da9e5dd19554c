// The HTML note editor in a shown window: saving the content as HTML,
// loading HTML into it, the round trip, smart typing and Tab indenting
// driven by posted keys through the toolkit's message loop, and links.
#include <gtest/gtest.h>

#include <windows.h>
#include <richedit.h>

#include <string>
#include <vector>

#include "duilib/accessibility/acc_proxy_object.h"
#include "duilib/accessibility/acc_support.h"
#include "duilib/controls/html_rich_edit_ui.h"
#include "duilib/controls/link_opener.h"
#include "duilib/markup/dialog_builder.h"
#include "shown_window_support.h"

namespace DuiLib {
namespace {

using shown::NotifyLog;
using shown::Pump;
using shown::ShownWindow;

constexpr wchar_t kLayout[] =
    L"<Window size=\"480,320\"><VerticalLayout>"
    L"<HtmlRichEdit name=\"note\" multiline=\"true\" />"
    L"</VerticalLayout></Window>";

// A shown window holding one note editor with the focus.
class NoteWindow {
 public:
  NoteWindow() : window(480, 320) {
    window.Build(kLayout);
    note = static_cast<CHtmlRichEditUI*>(window.manager.FindControl(L"note"));
    if (note != nullptr) note->SetFocus();
    Pump();
  }

  // The body of the saved document: the lines between the body line and
  // "</body>".
  std::wstring SavedBody() {
    const std::wstring html = note->SaveToHTML().GetData();
    const size_t body = html.find(L"<body");
    const size_t start = body == std::wstring::npos ? body : html.find(L'\n', body);
    const size_t end = html.rfind(L"</body>");
    if (start == std::wstring::npos || end == std::wstring::npos || end < start) return L"<malformed>" + html;
    return html.substr(start + 1, end - start - 1);
  }

  void Load(const std::string& body) {
    const std::string html =
        "<!DOCTYPE html>\n<html>\n<head>\n<title>t</title>\n</head>\n<body>\n" + body + "</body>\n</html>";
    note->LoadFromHTML(html.data(), html.size());
  }

  void Select(long start, long end) { note->SetSel(start, end); }

  // Paragraph of the caret position: numbering, start and indent.
  PARAFORMAT2 ParagraphAt(long position) {
    note->SetSel(position, position);
    PARAFORMAT2 format = {};
    note->GetParaFormat(format);
    return format;
  }

  // The effects (bold, italic, underline, link) of each character as a
  // letter per character: "." none, else a combination of "b", "i", "u", "a".
  std::wstring Effects() {
    const long n = note->GetTextLength(GTL_DEFAULT);
    std::vector<std::wstring> marks(static_cast<size_t>(n > 0 ? n : 0));
    if (n > 0) MarkEffects(0, n, marks);
    std::wstring out;
    for (const std::wstring& one : marks)
      out += one.empty() ? L"." : one.size() == 1 ? one : L"(" + one + L")";
    return out;
  }
  // The characters from `start` to `end` at once where the editor reports
  // the four effects the same over all of them (the selection's format
  // keeps a mask bit only for an effect its characters share), else each
  // half: a long note is read run by run, not character by character.
  void MarkEffects(long start, long end, std::vector<std::wstring>& marks) {
    constexpr DWORD kEffects = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_LINK;
    note->SetSel(start, end);
    CHARFORMAT2W format = {};
    format.dwMask = kEffects;
    note->GetSelectionCharFormat(format);
    if (end - start > 1 && (format.dwMask & kEffects) != kEffects) {
      const long middle = start + (end - start) / 2;
      MarkEffects(start, middle, marks);
      MarkEffects(middle, end, marks);
      return;
    }
    std::wstring one;
    if (format.dwEffects & CFE_BOLD) one += L'b';
    if (format.dwEffects & CFE_ITALIC) one += L'i';
    if (format.dwEffects & CFE_UNDERLINE) one += L'u';
    if (format.dwEffects & CFE_LINK) one += L'a';
    for (long i = start; i < end; ++i) marks[static_cast<size_t>(i)] = one;
  }

  // Posted input, as a user types it; a character key's up message is
  // posted for the space bar only, which is what smart typing waits for.
  void Type(const std::wstring& text) {
    for (wchar_t ch : text) {
      ::PostMessageW(window.GetHWND(), WM_CHAR, ch, 1);
      if (ch == L' ') ::PostMessageW(window.GetHWND(), WM_KEYUP, VK_SPACE, 0xC0000001);
      Pump(0);
    }
  }

  ShownWindow window;
  CHtmlRichEditUI* note = nullptr;
};

class HtmlRichEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui = std::make_unique<NoteWindow>();
    ASSERT_NE(ui->note, nullptr);
    ASSERT_NE(ui->note->GetTextServices(), nullptr);
  }
  std::unique_ptr<NoteWindow> ui;
};

TEST_F(HtmlRichEditTest, SavesTheDocumentAroundTheBodyWithTheFont) {
  ui->note->SetText(L"A");
  const std::wstring html = ui->note->SaveToHTML().GetData();
  const std::wstring head =
      L"<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>Kivo Meeting "
      L"Note</title>\n</head>\n"
      L"<body style=\"font-family:";
  EXPECT_EQ(html.compare(0, head.size(), head), 0) << html;
  EXPECT_NE(html.find(L"px\">\n    <p>A</p>\n</body>\n</html>"), std::wstring::npos) << html;
  EXPECT_EQ(html.substr(html.size() - 15), L"</body>\n</html>");
}

TEST_F(HtmlRichEditTest, TheFontNameCannotEndItsAttribute) {
  ASSERT_NE(ui->window.manager.AddFont(L"Face\" onload=\"x\" <b>&", 12, false, false, false), nullptr);
  ui->note->SetFont(0);
  ui->note->SetText(L"A");
  const std::wstring html = ui->note->SaveToHTML().GetData();
  EXPECT_NE(
      html.find(L"<body style=\"font-family:Face&quot; onload=&quot;x&quot; &lt;b&gt;&amp;; font-size:"),
      std::wstring::npos)
      << html;
}

TEST_F(HtmlRichEditTest, SavesRunsParagraphsAndListsAsTheyAreFormatted) {
  struct Case {
    const char* name;
    const wchar_t* text;
    void (*format)(NoteWindow&);
    const wchar_t* body;
  };
  const Case kCases[] = {
      {"two bold characters and a plain one", L"abc",
       [](NoteWindow& w) {
         w.Select(0, 2);
         w.note->SetBold(true);
       },
       L"    <p><b>ab</b>c</p>\n"},
      {"the shorter run opens first and closing it reopens the longer", L"abcde",
       [](NoteWindow& w) {
         w.Select(0, 5);
         w.note->SetBold(true);
         w.Select(0, 3);
         w.note->SetItatic(true);
       },
       L"    <p><i><b>abc</b></i><b>de</b></p>\n"},
      {"blanks, less-than signs and the other special characters", L"a<b x\"&>",
       [](NoteWindow& w) {
         w.Select(1, 2);
         w.note->SetUnderLine(true);
       },
       L"    <p>a<u>&lt;</u>b&nbsp;x&quot;&amp;&gt;</p>\n"},
      {"a link keeps its URL", L"see here",
       [](NoteWindow& w) {
         w.Select(4, 8);
         w.note->SetURL(L"https://example.com/a?b=1");
       },
       L"    <p>see&nbsp;<a href=\"https://example.com/a?b=1\">here</a></p>\n"},
      {"a bold run crossing a paragraph break", L"ab\rcd",
       [](NoteWindow& w) {
         w.Select(1, 4);
         w.note->SetBold(true);
       },
       L"    <p>a<b>b</b></p>\n    <p><b>c</b>d</p>\n"},
      {"a plain paragraph, a bullet one level deeper, an empty paragraph", L"A\rB\r",
       [](NoteWindow& w) {
         w.Select(2, 2);
         w.note->SetParaFormatType(1, 1);
         w.note->SetParaFormatIndent(200);
       },
       L"    <p>A</p>\n    <ul>\n        <li>B</li>\n    </ul>\n    <p><br></p>\n"},
      {"a bullet three levels deep between plain paragraphs", L"A\rB\rC",
       [](NoteWindow& w) {
         w.Select(2, 2);
         w.note->SetParaFormatType(1, 1);
         w.note->SetParaFormatIndent(600);
       },
       L"    <p>A</p>\n    <ul>\n                <li>B</li>\n            </ul>\n    <p>C</p>\n"},
      {"a numbered list with a nested bullet list", L"one\rtwo\rsub",
       [](NoteWindow& w) {
         w.Select(0, 7);
         w.note->SetParaFormatType(2, 1);
         w.Select(8, 8);
         w.note->SetParaFormatType(1, 1);
         w.note->SetParaFormatIndent(200);
       },
       L"<ol>\n    <li>one</li>\n    <li>two</li>\n    <ul>\n        <li>sub</li>\n    </ul>\n</ol>\n"},
  };
  for (const Case& c : kCases) {
    ui = std::make_unique<NoteWindow>();
    ui->note->SetText(c.text);
    c.format(*ui);
    ui->Select(1, 1);
    EXPECT_EQ(ui->SavedBody(), c.body) << c.name;
    // Saving leaves the selection where it was.
    long start = -1;
    long end = -1;
    ui->note->GetSel(start, end);
    EXPECT_EQ(start, 1) << c.name;
    EXPECT_EQ(end, 1) << c.name;
  }
}

TEST_F(HtmlRichEditTest, LoadsParagraphsListsAndRunsOfTheBody) {
  const struct {
    const char* name;
    const char* body;
    const wchar_t* text;
    const wchar_t* effects;
  } kCases[] = {
      {"a bold word inside a paragraph", "<p>one <b>two</b> three</p>", L"one two three", L"....bbb......"},
      {"strong, em, i and u", "<p><strong>a</strong><em>b</em><i>c</i><u>d</u></p>", L"abcd", L"biiu"},
      {"nested runs", "<p><b>a<i>b<u>c</u></i></b></p>", L"abc", L"b(bi)(biu)"},
      {"a br alone is an empty paragraph, an empty p none", "<p>a</p><p><br></p><p></p><p>b</p>", L"a\r\rb",
       L"...."},
      {"a span and its text are skipped", "<p>kept<span>dropped</span></p>", L"kept", L"...."},
      {"entities decode to their characters", "<p>&quot;&lt;a&gt;&nbsp;&amp;</p>", L"\"<a> &", L"......"},
      {"text outside paragraphs is skipped", "loose<div>block</div><p>x</p>", L"x", L"."},
      {"a line feed in the text breaks the paragraph; later runs keep their place", "<p>a\n b\t<b>c</b></p>",
       L"a\rb\tc", L"....b"},
      {"a stray end tag of style or script drops nothing after it",
       "<p>a</p></style><p>b</p></script><p><b>c</b></p>", L"a\rb\rc", L"....b"},
  };
  for (const auto& c : kCases) {
    ui = std::make_unique<NoteWindow>();
    ui->Load(c.body);
    EXPECT_EQ(std::wstring(ui->note->TxGetText().GetData()), c.text) << c.name;
    EXPECT_EQ(ui->Effects(), c.effects) << c.name;
  }
}

TEST_F(HtmlRichEditTest, LoadsListsAsNumberedAndIndentedParagraphs) {
  ui->Load("<ol><li>a</li><li>b</li><li>c</li></ol><ul><li>d<ul><li>e</li></ul></li></ul>");
  EXPECT_EQ(std::wstring(ui->note->TxGetText().GetData()), L"a\rb\rc\rd\re");
  const struct {
    long position;
    int numbering;
    int start;
    int indent;
  } kParagraphs[] = {
      {0, 2, 1, 200}, {2, 2, 2, 200}, {4, 2, 3, 200}, {6, 1, -1, 200}, {8, 1, -1, 600},
  };
  for (const auto& p : kParagraphs) {
    const PARAFORMAT2 format = ui->ParagraphAt(p.position);
    EXPECT_EQ(format.wNumbering, p.numbering) << p.position;
    if (p.start >= 0) {
      EXPECT_EQ(format.wNumberingStart, p.start) << p.position;
    }
    EXPECT_EQ(format.dxStartIndent, p.indent) << p.position;
    // Shown as smart typing makes them: "1." and flush with the text.
    if (p.numbering == 2) {
      EXPECT_EQ(format.wNumberingStyle, PFNS_PERIOD) << p.position;
    }
    EXPECT_EQ(format.dxOffset, 0) << p.position;
    EXPECT_EQ(format.wNumberingTab, 0) << p.position;
  }
}

// The nesting of a loaded document is outside input: list items 30,000
// levels deep (a 120 KB document) must save in proportion to the note, not
// with 120,000 blanks before each item.
TEST_F(HtmlRichEditTest, ADeeplyNestedNoteSavesInProportionToItsText) {
  std::string body;
  for (int i = 0; i < 30000; ++i) body += "<ul>";
  for (int i = 0; i < 200; ++i) body += "<li>x</li>";
  ui->Load(body);
  const std::wstring html = ui->note->SaveToHTML().GetData();
  EXPECT_LT(html.size(), 100000u);
  NoteWindow again;
  again.note->LoadFromHTML(CDuiString(html.c_str()));
  EXPECT_EQ(again.note->GetTextLength(GTL_DEFAULT), 399);
  EXPECT_EQ(again.ParagraphAt(398).wNumbering, 1);
}

// A link's address is its href attribute wherever that stands; a link
// without one (or with HREF, which is another name) has none.
TEST_F(HtmlRichEditTest, LinksLoadWithTheirHrefAttribute) {
  ui->Load(
      "<p><a href=\"https://a.example/?x=1&amp;y=2\">one</a>&nbsp;<a title=t href=\"https://b\">two</a>&nbsp;"
      "<a HREF=\"https://c\">six</a></p>");
  EXPECT_EQ(ui->Effects(), L"aaa.aaa.aaa");
  const sHrefInfo* first = ui->note->GetHref(0);
  ASSERT_NE(first, nullptr);
  EXPECT_STREQ(first->url.GetData(), L"https://a.example/?x=1&y=2");
  EXPECT_STREQ(first->text.GetData(), L"one");
  const sHrefInfo* second = ui->note->GetHref(4);
  ASSERT_NE(second, nullptr);
  EXPECT_STREQ(second->url.GetData(), L"https://b");
  const sHrefInfo* third = ui->note->GetHref(8);
  ASSERT_NE(third, nullptr);
  EXPECT_STREQ(third->url.GetData(), L"");
  EXPECT_EQ(ui->SavedBody(),
            L"    <p><a href=\"https://a.example/?x=1&amp;y=2\">one</a>&nbsp;<a "
            L"href=\"https://b\">two</a>&nbsp;six</p>\n");
}

TEST_F(HtmlRichEditTest, ADocumentWithoutBodyOrParagraphsLeavesTheContent) {
  ui->note->SetText(L"kept");
  for (const char* html :
       {"<p>no body</p>", "<html><body>loose text</body></html>", "<body><p></p></body>", ""}) {
    ui->note->LoadFromHTML(html, std::char_traits<char>::length(html));
    EXPECT_STREQ(ui->note->TxGetText().GetData(), L"kept") << html;
  }
}

// The note as a user builds it: paragraphs, lists, bold, italic,
// underline and links, saved, loaded into a fresh editor and saved again.
TEST_F(HtmlRichEditTest, ANoteRoundTripsThroughHtml) {
  const std::wstring body =
      L"    <p>Agenda&nbsp;for&nbsp;<b>Monday</b>&nbsp;&amp;&nbsp;<i>Tuesday</i></p>\n"
      L"    <ul>\n"
      L"        <li><u>budget</u>&nbsp;&lt;draft&gt;</li>\n"
      L"        <li>see&nbsp;<a "
      L"href=\"https://example.com/plan?a=1&amp;b=&quot;2&quot;\">the&nbsp;plan</a></li>\n"
      L"    </ul>\n"
      L"    <p><b><i>both</i></b></p>\n"
      L"    <ol>\n"
      L"        <li>first</li>\n"
      L"        <li>second</li>\n"
      L"    </ol>\n"
      L"    <p><br></p>\n";
  const std::wstring html =
      L"<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>Kivo Meeting "
      L"Note</title>\n</head>\n"
      L"<body>\n" +
      body + L"</body>\n</html>";
  ui->note->LoadFromHTML(CDuiString(html.c_str()));
  const std::wstring saved = ui->SavedBody();
  EXPECT_EQ(saved, body);

  NoteWindow again;
  again.note->LoadFromHTML(ui->note->SaveToHTML());
  EXPECT_EQ(again.SavedBody(), body);
  const sHrefInfo* link = again.note->GetHref(47);
  ASSERT_NE(link, nullptr);
  EXPECT_STREQ(link->url.GetData(), L"https://example.com/plan?a=1&b=\"2\"");
}

TEST_F(HtmlRichEditTest, SaveToFileAndLoadFromFileKeepTheNote) {
  wchar_t folder[MAX_PATH] = {};
  ::GetTempPathW(MAX_PATH, folder);
  const std::wstring path =
      std::wstring(folder) + L"html_note_test_" + std::to_wstring(::GetCurrentProcessId()) + L".html";
  ui->note->SetText(L"caf\u00e9 \u20ac");
  ui->Select(0, 4);
  ui->note->SetBold(true);
  ASSERT_TRUE(ui->note->SaveToFile(path.c_str()));
  NoteWindow again;
  again.note->LoadFromFile(path.c_str());
  EXPECT_STREQ(again.note->TxGetText().GetData(), L"caf\u00e9 \u20ac");
  EXPECT_EQ(again.Effects(), L"bbbb..");
  ::DeleteFileW(path.c_str());
  // A missing file changes nothing.
  again.note->LoadFromFile(path.c_str());
  EXPECT_STREQ(again.note->TxGetText().GetData(), L"caf\u00e9 \u20ac");
}

TEST_F(HtmlRichEditTest, SmartTypingTurnsATypedMarkerIntoAListItem) {
  const struct {
    const wchar_t* typed;
    int numbering;
    int start;
    const wchar_t* text;
  } kCases[] = {
      {L"* a", 1, -1, L"a"},       {L"- a", 1, -1, L"a"},   {L"# a", 2, 1, L"a"},
      {L"5) a", 2, 5, L"a"},       {L"7. a", 2, 7, L"a"},   {L"3 a", 2, 3, L"a"},
      {L"5x a", 0, -1, L"5x a"},   {L"x a", 0, -1, L"x a"}, {L"ab a", 0, -1, L"ab a"},
      {L"12) a", 0, -1, L"12) a"},
  };
  for (const auto& c : kCases) {
    ui = std::make_unique<NoteWindow>();
    ui->Type(c.typed);
    const PARAFORMAT2 format = ui->ParagraphAt(0);
    EXPECT_EQ(format.wNumbering, c.numbering) << c.typed;
    if (c.start >= 0) {
      EXPECT_EQ(format.wNumberingStart, c.start) << c.typed;
    }
    EXPECT_STREQ(ui->note->TxGetText().GetData(), c.text) << c.typed;
  }
  // Already a list item, or smart typing off: the marker stays text.
  ui = std::make_unique<NoteWindow>();
  ui->note->SetParaFormatType(1, 1);
  ui->Type(L"- a");
  EXPECT_STREQ(ui->note->TxGetText().GetData(), L"- a");
  ui = std::make_unique<NoteWindow>();
  ui->note->SetAttribute(L"SmartTypeMode", L"FALSE");
  ui->Type(L"* a");
  EXPECT_STREQ(ui->note->TxGetText().GetData(), L"* a");
  EXPECT_EQ(ui->ParagraphAt(0).wNumbering, 0);
}

TEST_F(HtmlRichEditTest, TabAndShiftTabIndentTheParagraphAndKeepTheFocus) {
  ui->Type(L"one");
  ui->window.Press(VK_TAB);
  EXPECT_EQ(ui->ParagraphAt(0).dxStartIndent, 200);
  EXPECT_TRUE(ui->note->IsFocused());
  ui->window.Press(VK_TAB);
  EXPECT_EQ(ui->ParagraphAt(0).dxStartIndent, 400);
  BYTE keys[256] = {};
  ::GetKeyboardState(keys);
  keys[VK_SHIFT] = 0x80;
  ::SetKeyboardState(keys);
  ui->window.Press(VK_TAB);
  keys[VK_SHIFT] = 0;
  ::SetKeyboardState(keys);
  EXPECT_EQ(ui->ParagraphAt(0).dxStartIndent, 200);
  EXPECT_STREQ(ui->note->TxGetText().GetData(), L"one");  // no tab character
  // With smart typing off, Tab is the window's: the focus moves on.
  ui->note->SetSmartTypeMode(false);
  ui->note->SetFocus();
  ui->window.Press(VK_TAB);
  EXPECT_EQ(ui->ParagraphAt(0).dxStartIndent, 200);
}

TEST_F(HtmlRichEditTest, ShiftTabAtTheMarginKeepsTheNoteSavable) {
  ui->note->SetText(L"one\rtwo");
  ui->Select(0, 0);
  BYTE keys[256] = {};
  ::GetKeyboardState(keys);
  keys[VK_SHIFT] = 0x80;
  ::SetKeyboardState(keys);
  ui->window.Press(VK_TAB);
  ui->window.Press(VK_TAB);
  keys[VK_SHIFT] = 0;
  ::SetKeyboardState(keys);
  EXPECT_GE(ui->ParagraphAt(0).dxStartIndent, 0);
  EXPECT_EQ(ui->SavedBody(), L"    <p>one</p>\n    <p>two</p>\n");
  // A paragraph left of the margin however it got there (pasted rich
  // text, a format set by the program) is saved at the margin.
  ui->Select(0, 0);
  ui->note->SetParaFormatIndent(-600);
  EXPECT_EQ(ui->SavedBody(), L"    <p>one</p>\n    <p>two</p>\n");
}

TEST_F(HtmlRichEditTest, LinksAreMadeReadAndRemovedOverTheSelection) {
  ui->note->SetText(L"one two three");
  ui->Select(4, 7);
  ui->note->SetURL(L"https://two.example/");
  ui->Select(4, 7);
  ui->note->SetURL(L"https://ignored.example/");  // the first record stays
  ui->Select(5, 5);
  CDuiString url;
  EXPECT_TRUE(ui->note->GetCharSelectionLinkInfo(url));
  EXPECT_STREQ(url.GetData(), L"https://two.example/");
  ui->Select(0, 1);
  EXPECT_FALSE(ui->note->GetCharSelectionLinkInfo(url));
  EXPECT_EQ(ui->note->GetHrefByRange(0, 2), nullptr);
  ASSERT_NE(ui->note->GetHrefByRange(0, 4), nullptr);
  ui->Select(5, 6);
  ui->note->RemoveURL();
  EXPECT_EQ(ui->note->GetHref(4), nullptr);
  EXPECT_EQ(ui->Effects(), L".............");
  ui->Select(2, 2);
  ui->note->SetURL(L"https://empty.example/");  // nothing on an empty selection
  EXPECT_EQ(ui->note->GetHref(2), nullptr);
}

// A link goes with its text: what the user types or replaces before it
// moves the link, and saving, reading and removing it still find its
// address.
TEST_F(HtmlRichEditTest, ALinkKeepsItsAddressWhenTheTextBeforeItChanges) {
  const struct {
    const char* name;
    long selStart;
    long selEnd;
    const wchar_t* typed;
    const wchar_t* body;
    long inSecondLink;  // a position inside the second link afterwards
  } kCases[] = {
      {"words typed before both links", 0, 0, L"Oh, ",
       L"    <p>Oh,&nbsp;see&nbsp;<a href=\"https://a.example/\">here</a>&nbsp;and&nbsp;"
       L"<a href=\"https://b.example/\">there</a></p>\n",
       19},
      {"a letter typed before the first link's blank", 3, 3, L"n",
       L"    <p>seen&nbsp;<a href=\"https://a.example/\">here</a>&nbsp;and&nbsp;"
       L"<a href=\"https://b.example/\">there</a></p>\n",
       16},
      {"text between the links replaced by a shorter one", 8, 13, L"+",
       L"    <p>see&nbsp;<a href=\"https://a.example/\">here</a>+<a "
       L"href=\"https://b.example/\">there</a></p>\n",
       10},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ui = std::make_unique<NoteWindow>();
    ui->Load(
        "<p>see&nbsp;<a href=\"https://a.example/\">here</a>&nbsp;and&nbsp;"
        "<a href=\"https://b.example/\">there</a></p>");
    ui->Select(c.selStart, c.selEnd);
    ui->Type(c.typed);
    EXPECT_EQ(ui->SavedBody(), c.body);
    ui->Select(c.inSecondLink, c.inSecondLink);
    CDuiString url;
    EXPECT_TRUE(ui->note->GetCharSelectionLinkInfo(url));
    EXPECT_STREQ(url.GetData(), L"https://b.example/");
    ui->note->RemoveURL();
    EXPECT_EQ(ui->SavedBody().find(L"b.example"), std::wstring::npos);
    EXPECT_NE(ui->SavedBody().find(L"<a href=\"https://a.example/\">here</a>"), std::wstring::npos);
  }
}

// A link without an address (one the text services found in what was
// typed, or one whose document gave it none) is saved as its text alone,
// also where it goes on into the next paragraph: an anchor to a made-up
// address would break the note.
TEST_F(HtmlRichEditTest, ALinkWithoutAnAddressIsSavedAsItsText) {
  ui->note->SetAutoURLDetect(true);
  ui->Type(L"see https://x.example/ ok");
  ASSERT_EQ(ui->Effects(), L"....aaaaaaaaaaaaaaaaaa...");
  EXPECT_EQ(ui->SavedBody(), L"    <p>see&nbsp;https://x.example/&nbsp;ok</p>\n");

  ui = std::make_unique<NoteWindow>();
  ui->Load(
      "<p>go&nbsp;<a title=\"t\">plan</a>&nbsp;<a "
      "href=\"https://c.example/\">now</a></p>");
  ui->Select(5, 5);
  ui->window.Press(VK_RETURN);
  ASSERT_EQ(ui->Effects(), L"...aaaaa.aaa");
  EXPECT_EQ(ui->SavedBody(),
            L"    <p>go&nbsp;pl</p>\n    <p>an&nbsp;<a href=\"https://c.example/\">now</a></p>\n");
}

// Links side by side, which the editor shows as one run, keep each its
// own address: loaded from a note or made one after the other.
TEST_F(HtmlRichEditTest, LinksSideBySideKeepTheirOwnAddresses) {
  const std::wstring body =
      L"    <p>go&nbsp;<a href=\"https://a.example/\">ab</a><a href=\"https://b.example/\">cd</a></p>\n";
  ui->Load("<p>go&nbsp;<a href=\"https://a.example/\">ab</a><a href=\"https://b.example/\">cd</a></p>");
  ASSERT_EQ(ui->Effects(), L"...aaaa");
  EXPECT_EQ(ui->SavedBody(), body);
  ui->Select(6, 6);
  CDuiString url;
  EXPECT_TRUE(ui->note->GetCharSelectionLinkInfo(url));
  EXPECT_STREQ(url.GetData(), L"https://b.example/");

  ui = std::make_unique<NoteWindow>();
  ui->note->SetText(L"go abcd");
  ui->Select(3, 5);
  ui->note->SetURL(L"https://a.example/");
  ui->Select(5, 7);
  ui->note->SetURL(L"https://b.example/");
  EXPECT_EQ(ui->SavedBody(), body);
}

// Loading replaces the note: nothing of the previous one (formats, list
// paragraphs, link records) carries over into the new text.
TEST_F(HtmlRichEditTest, LoadingANoteOverAnotherKeepsNothingOfTheFirst) {
  ui->Load("<ul><li><b><a href=\"https://first.example/\">first</a></b></li></ul>");
  ASSERT_EQ(ui->Effects(), L"(ba)(ba)(ba)(ba)(ba)");
  ui->Load("<p>plain <a href=\"https://second.example/\">x</a></p>");
  EXPECT_EQ(ui->Effects(), L"......a");
  EXPECT_EQ(ui->ParagraphAt(0).wNumbering, 0);
  EXPECT_EQ(ui->ParagraphAt(0).dxStartIndent, 0);
  ui->Load("<p><a href=\"https://third.example/\">y</a></p>");
  EXPECT_EQ(ui->SavedBody(), L"    <p><a href=\"https://third.example/\">y</a></p>\n");
}

// What a user types and formats comes back the same: a paragraph formatted
// with its mark (as selecting whole lines does), a link across paragraphs,
// a paragraph longer than a display line is read at once, and text that
// looks like an entity.
TEST_F(HtmlRichEditTest, WhatIsTypedAndFormattedComesBackTheSame) {
  const std::wstring longParagraph(12000, L'w');
  const struct {
    const char* name;
    std::wstring text;
    long formatStart;
    long formatEnd;
    bool link;
  } kCases[] = {
      {"a bold paragraph with its mark, then a plain one", L"bold\rplain", 0, 5, false},
      {"a link across a paragraph break", L"ab\rcd", 1, 4, true},
      {"an empty paragraph made bold", L"a\r\rb", 2, 3, false},
      {"a paragraph of 12,000 characters", longParagraph + L"\rend", 11998, 12002, false},
      {"entities typed as text", L"&lt; &amp;gt; &nbsp;&quot;", 0, 2, false},
      {"characters that rich text gives a meaning", L"C:\\notes\\{draft}\\par \\b0 x", 3, 9, false},
      {"characters beyond ASCII, also above U+7FFF and beyond the BMP",
       L"caf\u00e9 \u4e2d\uac00\uff01 \U0001F600 \u00ff", 5, 11, false},
  };
  for (const auto& c : kCases) {
    NoteWindow first;
    first.note->SetText(c.text.c_str());
    first.Select(c.formatStart, c.formatEnd);
    if (c.link) {
      first.note->SetURL(L"https://example.com/");
    } else {
      first.note->SetBold(true);
    }
    const std::wstring effects = first.Effects();
    NoteWindow second;
    second.note->LoadFromHTML(first.note->SaveToHTML());
    EXPECT_EQ(std::wstring(second.note->TxGetText().GetData()), c.text) << c.name;
    // The mark itself is not saved: compare the characters only.
    std::wstring expected = effects;
    const std::wstring got = second.Effects();
    for (size_t i = 0; i < c.text.size() && i < expected.size(); ++i) {
      if (c.text[i] == L'\r') expected[i] = got.size() > i ? got[i] : L'?';
    }
    EXPECT_EQ(got, expected) << c.name;
    if (c.link) {
      const sHrefInfo* href = second.note->GetHref(3);
      ASSERT_NE(href, nullptr) << c.name;
      EXPECT_STREQ(href->url.GetData(), L"https://example.com/") << c.name;
    }
  }
}

std::vector<std::wstring>* g_launched = nullptr;

bool RecordLaunch(LPCWSTR url) {
  if (g_launched != nullptr) g_launched->push_back(url);
  return true;
}

// A click on a link sends "link" with the link's first character, whose
// record holds the URL the document gave; what the click opens goes only
// through the toolkit's link opener, which takes web links alone.
TEST_F(HtmlRichEditTest, AClickedLinkNamesItsRecordAndOpensOnlyThroughTheOpener) {
  const struct {
    const char* link;
    const wchar_t* url;
    const wchar_t* opened;  // null: nothing
  } kCases[] = {
      {"<a href=\"https://plan.example/\">the&nbsp;plan</a>", L"https://plan.example/", nullptr},
      {"<a href=\"https://plan.example/\">https://text.example/</a>", L"https://plan.example/",
       L"https://text.example/"},
      {"<a href=\"https://plan.example/\">file:///c:/windows/system32/calc.exe</a>", L"https://plan.example/",
       nullptr},
  };
  for (const auto& c : kCases) {
    std::vector<std::wstring> launched;
    g_launched = &launched;
    const LinkLaunchFunction previous = SetLinkLaunchFunction(&RecordLaunch);
    ui = std::make_unique<NoteWindow>();
    NotifyLog log(ui->window.manager);
    ui->note->SetEventMask(ENM_LINK);
    ui->Load(std::string("<p>go&nbsp;") + c.link + "</p>");
    ui->Select(0, 0);
    POINT at = ui->note->PosFromChar(5);
    at.y += 3;
    ui->window.Click(at);
    Pump(30);
    EXPECT_EQ(log.Of(L"link"), std::vector<std::wstring>{L"link:note:3"}) << c.link;
    const sHrefInfo* href = ui->note->GetHref(3);
    ASSERT_NE(href, nullptr) << c.link;
    EXPECT_STREQ(href->url.GetData(), c.url) << c.link;
    if (c.opened == nullptr) {
      EXPECT_TRUE(launched.empty()) << c.link;
    } else {
      EXPECT_EQ(launched, std::vector<std::wstring>{c.opened}) << c.link;
    }
    SetLinkLaunchFunction(previous);
    g_launched = nullptr;
  }
}

// A window's "link" handler: looks the clicked link up by the position the
// notification gives, as a caller does.
class LinkLookup : public INotifyUI {
 public:
  LinkLookup(CPaintManagerUI& manager, CHtmlRichEditUI* note) : m_manager(manager), m_note(note) {
    manager.AddNotifier(this);
  }
  ~LinkLookup() { m_manager.RemoveNotifier(this); }
  void Notify(TNotifyUI& msg) override {
    if (msg.sType != L"link") return;
    const sHrefInfo* href = m_note->GetHref(static_cast<int>(msg.wParam));
    found.push_back(href != nullptr ? href->url.GetData() : L"<none>");
  }
  std::vector<std::wstring> found;

 private:
  CPaintManagerUI& m_manager;
  CHtmlRichEditUI* m_note;
};

// What the user types before a link moves it: a click on it still gives
// the handler a position at which the link's record is found, and the
// record is found and removed at the link's new place, not its old one.
TEST_F(HtmlRichEditTest, ALinkIsFoundWhereItStandsAfterTheTextBeforeItChanged) {
  const struct {
    const char* name;
    long selStart;
    long selEnd;
    const wchar_t* typed;
    bool thenReturn;
    long linkStart;  // where "plan" stands afterwards
  } kCases[] = {
      {"words typed at the start", 0, 0, L"Oh, ", false, 7},
      {"the text before it replaced by a shorter one", 0, 3, L">", false, 1},
      {"a paragraph typed before it", 0, 0, L"Notes", true, 9},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ui = std::make_unique<NoteWindow>();
    LinkLookup handler(ui->window.manager, ui->note);
    NotifyLog log(ui->window.manager);
    ui->note->SetEventMask(ENM_LINK);
    ui->Load("<p>go&nbsp;<a href=\"https://plan.example/\">plan</a></p>");
    ui->Select(c.selStart, c.selEnd);
    ui->Type(c.typed);
    if (c.thenReturn) ui->window.Press(VK_RETURN);
    POINT at = ui->note->PosFromChar(c.linkStart + 2);
    at.y += 3;
    ui->window.Click(at);
    EXPECT_EQ(log.Of(L"link"), std::vector<std::wstring>{L"link:note:" + std::to_wstring(c.linkStart)});
    EXPECT_EQ(handler.found, std::vector<std::wstring>{L"https://plan.example/"});

    const sHrefInfo* inside = ui->note->GetHrefByRange(c.linkStart + 1, c.linkStart + 1);
    ASSERT_NE(inside, nullptr);
    EXPECT_EQ(inside->start, c.linkStart);
    EXPECT_EQ(inside->end, c.linkStart + 4);
    EXPECT_STREQ(inside->text.GetData(), L"plan");
    ui->note->RemoveHref(c.linkStart + 1, c.linkStart + 1);
    EXPECT_EQ(ui->note->GetHref(c.linkStart), nullptr);
    EXPECT_EQ(ui->note->GetHrefByRange(0, ui->note->GetTextLength(GTL_DEFAULT)), nullptr);
    EXPECT_EQ(ui->SavedBody().find(L"plan.example"), std::wstring::npos);
  }
}

// A link made where a moved link stood before the user typed keeps its
// own address, and the moved one keeps its.
TEST_F(HtmlRichEditTest, ALinkMadeWhereAMovedLinkStoodKeepsItsOwnAddress) {
  ui->Load("<p>go&nbsp;<a href=\"https://plan.example/\">plan</a></p>");
  ui->Select(0, 0);
  ui->Type(L"Hi ");
  ui->Select(3, 5);
  ui->note->SetURL(L"https://go.example/");
  EXPECT_EQ(ui->SavedBody(),
            L"    <p>Hi&nbsp;<a href=\"https://go.example/\">go</a>&nbsp;"
            L"<a href=\"https://plan.example/\">plan</a></p>\n");
  const sHrefInfo* made = ui->note->GetHref(3);
  ASSERT_NE(made, nullptr);
  EXPECT_STREQ(made->url.GetData(), L"https://go.example/");
  const sHrefInfo* moved = ui->note->GetHref(6);
  ASSERT_NE(moved, nullptr);
  EXPECT_STREQ(moved->url.GetData(), L"https://plan.example/");
}

TEST_F(HtmlRichEditTest, AScreenReaderMeetsTheNoteAsARichEditText) {
  ASSERT_TRUE(SUCCEEDED(::CoInitialize(nullptr)));
  EnableAccSupport(1);
  ui = std::make_unique<NoteWindow>();
  ui->Load("<p><b>Agenda</b></p>");
  IAccessible* object = ui->note->GetAccProxyObject();
  ASSERT_NE(object, nullptr);
  VARIANT self = {};
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  VARIANT role = {};
  EXPECT_EQ(object->get_accRole(self, &role), S_OK);
  EXPECT_EQ(role.lVal, ROLE_SYSTEM_TEXT);
  BSTR value = nullptr;
  EXPECT_EQ(object->get_accValue(self, &value), S_OK);
  EXPECT_STREQ(value, L"Agenda");
  ::SysFreeString(value);
  BSTR action = nullptr;
  EXPECT_EQ(object->get_accDefaultAction(self, &action), S_OK);
  EXPECT_STREQ(action, L"Double-click");
  ::SysFreeString(action);
  ui.reset();
  EnableAccSupport(0);
  ::CoUninitialize();
}

}  // namespace
}  // namespace DuiLib
