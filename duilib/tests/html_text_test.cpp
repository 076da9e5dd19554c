// Text with inline markup, against a text-metrics seam where exact widths
// matter: every character is kCharWidth pixels wide.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "dib_canvas.h"
#include "duilib/drawing/res_manager.h"
#include "text_test_support.h"

namespace DuiLib {
namespace {

using drawtest::DibCanvas;
using drawtest::FixedScale;
using drawtest::MakeImage;

// Expected widths are multiples of this, but some rectangles in the tests are plain pixel numbers
// chosen for 6, such as 72 for 12 characters and 30 for 5. A change here means going through those
// as well.
constexpr int kCharWidth = 6;

// The font and the characters are ignored, so bold and regular text, Latin and CJK, all measure
// alike, and a test can work out a width by counting characters.
BOOL WINAPI FixedWidthExtent(HDC, LPCWSTR, int count, LPSIZE size) {
  size->cx = count * kCharWidth;
  size->cy = 14;
  return TRUE;
}

// A window's paint manager for inline markup, over its own font table.
class FakeHtmlHost : public IHtmlTextHost {
 public:
  explicit FakeHtmlHost(UINT scaleFactor = 100) : text(scaleFactor) {}
  TImageInfo* GetImageEx(LPCWSTR name, LPCWSTR type, DWORD mask) override {
    return text.GetImageEx(name, type, mask);
  }
  void AddGlobalImage(CGlobalImage* image, bool svg) override { text.AddGlobalImage(image, svg); }
  bool IsBackgroundTransparent() override { return false; }
  UINT GetScaleFactor() override { return text.GetScaleFactor(); }
  bool IsTextAntiAlias() override { return true; }
  HFONT GetFont(int index, UINT scaleFactor) override { return text.fonts.GetFont(index, scaleFactor); }
  CGlobalFont* GetDefaultFontInfo() override { return text.fonts.GetDefaultFontInfo(); }
  HFONT GetDefaultFont() override { return text.fonts.GetDefaultFont(); }
  HFONT GetFont(LPCWSTR face, int size, bool bold, bool underline, bool italic, bool,
                UINT scaleFactor) override {
    // Counts requests rather than fonts, so one bold run may add more than one. Tests compare the
    // count with zero and reset it before each use.
    if (bold) ++boldRequests;
    return text.fonts.GetFont(face, size, bold, underline, italic, scaleFactor);
  }
  HFONT AddFont(LPCWSTR face, int size, bool bold, bool underline, bool italic, UINT scaleFactor) override {
    return text.fonts.AddFont(face, size, bold, underline, italic, scaleFactor);
  }
  CGlobalFont* GetFontInfo(HFONT font) override { return text.fonts.GetFontInfo(font); }
  CGlobalFont* GetFontInfo(int index, UINT scaleFactor) override {
    return text.fonts.GetFontInfo(index, scaleFactor);
  }
  DWORD GetDefaultLinkFontColor() override { return 0xFF0000FF; }
  DWORD GetDefaultLinkHoverFontColor() override { return 0xFF00FF00; }
  DWORD GetDefaultSelectedBkColor() override { return 0xFFC0C0FF; }
  POINT GetMousePos() override { return mouse; }

  // Holds the state the forwarding methods read. Tests also reach through it, for instance to put
  // an image into the cache before the markup names it.
  drawtest::FakeTextHost text;
  // Lies outside the canvas, so no link drawn at non-negative coordinates is under the mouse.
  POINT mouse = {-1, -1};
  int boldRequests = 0;
};

class HtmlTextTest : public ::testing::Test {
 protected:
  // The replacement is set through a static call and would outlast the fixture, so the function it
  // displaces is kept for TearDown.
  void SetUp() override { previousExtent_ = CRenderEngine::SetTextExtentFunction(FixedWidthExtent); }
  void TearDown() override {
    CRenderEngine::SetTextExtentFunction(previousExtent_);
    CResManager::Release();
  }
  // The rectangle is taken by value: DT_CALCRECT makes DrawHtmlText write the measured extent into
  // this copy, and the caller's own rectangle stays as it was. Nothing is collected for links,
  // hence the null arrays and the zero count.
  RECT Measure(LPCWSTR text, RECT rc = RECT{0, 0, 400, 100}, UINT style = DT_SINGLELINE,
               IScalable* scale = nullptr) {
    int none = 0;
    CRenderEngine::DrawHtmlText(canvas_.dc(), &host_, rc, text, 0xFF000000, nullptr, nullptr, none,
                                style | DT_CALCRECT, scale, false);
    return rc;
  }
  // Measures in a rectangle 400 pixels wide, which holds 66 characters. Longer text would reach
  // the right edge and no longer report its own width.
  int Width(LPCWSTR text) {
    const RECT rc = Measure(text);
    return rc.right - rc.left;
  }

  FakeHtmlHost host_;
  CRenderEngine::TextExtentFunction previousExtent_ = nullptr;
  DibCanvas canvas_{400, 100};
};

TEST_F(HtmlTextTest, BracesAndAngleBracketsMakeTheSameTags) {
  EXPECT_EQ(Width(L"ab"), 2 * kCharWidth);
  // The last form opens with one kind of bracket and closes with the other, so the two kinds may
  // be mixed even within one tag.
  for (LPCWSTR text : {L"<b>ab</b>", L"{b}ab{/b}", L"<b}ab{/b>"}) {
    host_.boldRequests = 0;
    EXPECT_EQ(Width(text), 2 * kCharWidth) << text;
    // The width alone would not tell a tag that was applied from one that was merely dropped,
    // since bold text measures the same here.
    EXPECT_GT(host_.boldRequests, 0) << text;
  }
}

TEST_F(HtmlTextTest, EscapesAndLoneBracketsAreText) {
  // Here chars is the count left after markup is resolved. "a<{>b" gives a, an opening bracket and
  // b, so 3, while the unknown tag "<bb>" stays as its 4 literal characters.
  struct Case {
    LPCWSTR text;
    int chars;
  } cases[] = {
      {L"a<{>b", 3}, {L"a<}>b", 3}, {L"{<}x{>}", 3}, {L"a<1", 3}, {L"<bb>", 4}, {L"x{zz}", 5},
  };
  for (const Case& c : cases) EXPECT_EQ(Width(c.text), c.chars * kCharWidth) << c.text;
  host_.boldRequests = 0;
  EXPECT_EQ(Width(L"<r><b>x</b></r>y"), 9 * kCharWidth);  // raw: "<b>x</b>" and "y"
  // Inside the raw section the bold tag is plain text, so it must not lead to a bold font.
  EXPECT_EQ(host_.boldRequests, 0);
}

TEST_F(HtmlTextTest, AWrappedLinkGivesTwoRectanglesWithOneTarget) {
  // 12 characters fit in 72 pixels: the line breaks after "see the ".
  RECT links[4] = {};
  CDuiString targets[4];
  // Goes in as the capacity of both arrays and comes back as the number of rectangles filled: 4
  // in, 2 out.
  int count = 4;
  RECT rc = {0, 0, 72, 100};
  CRenderEngine::DrawHtmlText(canvas_.dc(), &host_, rc, L"see <a http://x/>the meeting</a> page", 0xFF000000,
                              links, targets, count, DT_WORDBREAK, nullptr, false);
  ASSERT_EQ(count, 2);
  EXPECT_STREQ(targets[0], L"http://x/");
  EXPECT_STREQ(targets[1], L"http://x/");
  EXPECT_EQ(links[0].left, 4 * kCharWidth);
  // The blank after "the" belongs to the link, so the first rectangle runs from 24 to 48 pixels
  // rather than ending at 42.
  EXPECT_EQ(links[0].right, 8 * kCharWidth);
  EXPECT_EQ(links[1].left, 0);
  EXPECT_EQ(links[1].right, 7 * kCharWidth);
  EXPECT_GT(links[1].top, links[0].top);
  EXPECT_EQ(links[0].bottom, links[1].top);
}

// The lines a marked-up text is drawn in, as an enhanced metafile records
// the drawing: each line's runs and blanks left to right, trailing blanks
// dropped.
int CALLBACK CollectText(HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM lines) {
  // Returning 1 keeps the enumeration going; a zero would end it at the first record that is not
  // text.
  if (record->iType != EMR_EXTTEXTOUTW) return 1;
  const auto* text = reinterpret_cast<const EMREXTTEXTOUTW*>(record);
  // offString counts bytes from the start of the record, so the addition has to be done on a BYTE
  // pointer before the cast to characters.
  const auto* chars =
      reinterpret_cast<const wchar_t*>(reinterpret_cast<const BYTE*>(record) + text->emrtext.offString);
  auto& byLine = *reinterpret_cast<std::map<LONG, std::map<LONG, std::wstring>>*>(lines);
  // Keyed by y and then x, so the maps put lines top to bottom and runs left to right whatever
  // order they were drawn in. Runs belong to one line only if their reference points share the
  // same y, and a second run at the same point replaces the first.
  byLine[text->emrtext.ptlReference.y][text->emrtext.ptlReference.x] =
      std::wstring(chars, text->emrtext.nChars);
  return 1;
}

std::vector<std::wstring> DrawnLines(IHtmlTextHost* host, HDC reference, LPCWSTR text, int width) {
  HDC recorder = ::CreateEnhMetaFileW(reference, nullptr, nullptr, nullptr);
  RECT rc = {0, 0, width, 400};
  int none = 0;
  CRenderEngine::DrawHtmlText(recorder, host, rc, text, 0xFF000000, nullptr, nullptr, none, DT_WORDBREAK,
                              nullptr, false);
  // Closing ends the recording and turns the device context into a metafile handle. It has to come
  // before the enumeration, and the handle is deleted once the text has been copied out.
  HENHMETAFILE recorded = ::CloseEnhMetaFile(recorder);
  std::map<LONG, std::map<LONG, std::wstring>> byLine;
  ::EnumEnhMetaFile(nullptr, recorded, CollectText, &byLine, nullptr);
  ::DeleteEnhMetaFile(recorded);
  std::vector<std::wstring> lines;
  for (const auto& line : byLine) {
    std::wstring joined;
    for (const auto& run : line.second) joined += run.second;
    // For a line of blanks only, find_last_not_of returns npos, and adding 1 wraps it to 0, which
    // leaves an empty string.
    lines.push_back(joined.substr(0, joined.find_last_not_of(L' ') + 1));
  }
  return lines;
}

// A line breaks after a blank or a hyphen, or before or after a CJK
// character, never inside a word or a number of any alphabet, nor before
// closing punctuation; a word with no place to break goes whole to the next
// line, and only a word wider than a line is cut.
TEST_F(HtmlTextTest, LinesBreakOnlyWhereTheLanguageAllows) {
  struct Case {
    LPCWSTR text;
    int chars;  // of kCharWidth pixels per line
    std::vector<std::wstring> lines;
  } cases[] = {
      {L"Meetings end after 40 minutes.", 20, {L"Meetings end after", L"40 minutes."}},
      {L"Les r\u00E9unions gratuites", 9, {L"Les", L"r\u00E9unions", L"gratuites"}},
      {L"Sie enden nach 40 Minuten. Upgrade durchf\u00FChren",
       16,
       {L"Sie enden nach", L"40 Minuten.", L"Upgrade", L"durchf\u00FChren"}},
      {L"a well-known host", 9, {L"a well-", L"known", L"host"}},
      {L"costs -40 here", 8, {L"costs", L"-40 here"}},
      {L"\u6703\u8B70\u5C07\u572840\u5206\u9418\u5F8C\u7D50\u675F\u3002",
       5,
       {L"\u6703\u8B70\u5C07\u5728", L"40\u5206\u9418\u5F8C", L"\u7D50\u675F\u3002"}},
      {L"\u6703\u8B70\u7D50\u675F\u3002", 4, {L"\u6703\u8B70\u7D50", L"\u675F\u3002"}},
      {L"Meetings end. <a http://u/>Upgrade your plan</a>", 20, {L"Meetings end.", L"Upgrade your plan"}},
      {L"<r>apr\u00E8s 40 minutes</r>", 7, {L"apr\u00E8s", L"40", L"minutes"}},
  };
  // In the first case "Meetings end after 40" would need 21 of 20 characters, so 40 moves down. In
  // "costs -40 here" the hyphen would fit as the 7th of 8 characters, yet it stays with its
  // number. In the five-character CJK case at width 4 the full stop may not start a line, so it
  // takes the character before it along.
  for (const Case& c : cases) {
    EXPECT_EQ(DrawnLines(&host_, canvas_.dc(), c.text, c.chars * kCharWidth), c.lines) << c.text;
  }
}

// A link whose first word goes on to the next line takes its rectangle
// there alone: no empty one where it opened.
TEST_F(HtmlTextTest, ALinkWhoseFirstWordMovesOnHasNoRectangleBehind) {
  RECT links[4] = {};
  CDuiString targets[4];
  int count = 4;
  RECT rc = {0, 0, 20 * kCharWidth, 100};
  CRenderEngine::DrawHtmlText(canvas_.dc(), &host_, rc, L"Meetings end. <a http://u/>Upgrade your plan</a>",
                              0xFF000000, links, targets, count, DT_WORDBREAK, nullptr, false);
  // "Meetings end. " takes 14 characters and "Upgrade" 7 more, which is 21 of 20, so the link's
  // text starts on the second line. All 17 of its characters fit there, giving a single rectangle.
  ASSERT_EQ(count, 1);
  EXPECT_STREQ(targets[0], L"http://u/");
  EXPECT_EQ(links[0].left, 0);
  EXPECT_EQ(links[0].right, 17 * kCharWidth);
  EXPECT_GT(links[0].top, 0);
}

TEST_F(HtmlTextTest, XSkipsPixelsAndYSetsLogicalLineHeights) {
  EXPECT_EQ(Width(L"<x 10>a"), 10 + kCharWidth);
  FixedScale scale(150);
  const RECT tall = Measure(L"<y 30>a", RECT{0, 0, 400, 100}, DT_SINGLELINE, &scale);
  // At a scale of 150 the logical height 30 becomes 30 * 150 / 100 = 45 pixels.
  EXPECT_EQ(tall.bottom - tall.top, 45);
  // Repeats the first measurement after a scaled one, so a scale carried over from that call would
  // show up here.
  EXPECT_EQ(Width(L"<x 10>a"), 10 + kCharWidth);
}

TEST_F(HtmlTextTest, CalcRectKeepsTheRightEdgeOfOverlongText) {
  // Ten characters need 60 pixels but only 30 are offered, so the right edge stays put. The
  // shorter text below shrinks its rectangle from 300 to 18.
  const RECT narrow = Measure(L"abcdefghij", RECT{0, 0, 30, 100}, 0);
  EXPECT_EQ(narrow.right, 30);
  const RECT wide = Measure(L"abc", RECT{0, 0, 300, 100}, 0);
  EXPECT_EQ(wide.right, 3 * kCharWidth);
}

TEST_F(HtmlTextTest, LinesBreakAtNAndLineFeedsButNotOnASingleLine) {
  const RECT one = Measure(L"ab", RECT{0, 0, 400, 100}, 0);
  const RECT two = Measure(L"a<n>b", RECT{0, 0, 400, 100}, 0);
  const RECT feed = Measure(L"a\nb", RECT{0, 0, 400, 100}, 0);
  const RECT single = Measure(L"a<n>b", RECT{0, 0, 400, 100}, DT_SINGLELINE);
  // The height of one line is measured rather than assumed, so the checks hold whatever spacing
  // the drawing code adds.
  const int line = one.bottom - one.top;
  EXPECT_EQ(two.bottom - two.top, 2 * line);
  EXPECT_EQ(feed.bottom - feed.top, 2 * line);
  EXPECT_EQ(single.bottom - single.top, line);
}

TEST_F(HtmlTextTest, ImageCellsShowOneQuarter) {
  const uint32_t colors[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00};
  // The strip is 40 by 10 pixels with a new colour every 10 pixels, so the colour found on the
  // canvas tells which cell was drawn.
  ASSERT_TRUE(host_.text.images.cache.AddImage(
      nullptr, L"strip", MakeImage(40, 10, [&](int x, int) { return colors[x / 10]; })));
  struct Case {
    // With 4 cells, index 2 covers x from 20 to 29 and shows the third colour. The indices 4 and
    // -1 are out of range and show the first cell.
    LPCWSTR text;
    uint32_t color;
  } cases[] = {{L"<i strip 4 2>", colors[2]},
               {L"<i strip 4 4>", colors[0]},
               {L"<i strip 4 -1>", colors[0]},
               {L"<i file='strip'>", colors[0]}};
  for (const Case& c : cases) {
    DibCanvas canvas(100, 40, 0xFFFFFFFF);
    RECT rc = {0, 0, 100, 40};
    int none = 0;
    CRenderEngine::DrawHtmlText(canvas.dc(), &host_, rc, c.text, 0xFF000000, nullptr, nullptr, none,
                                DT_SINGLELINE, nullptr, false);
    const RECT measured = Measure(c.text);
    // The alpha byte is forced to opaque, so only the colour takes part in the comparison.
    EXPECT_EQ(canvas.At(2, 8) | 0xFF000000, c.color) << c.text;
    // Picks the forms that ask for a cell, where the width must be 40 / 4 = 10. The file= form
    // names no cell count, and its width is not checked.
    if (c.text[3] == L's') {
      EXPECT_EQ(measured.right - measured.left, 10) << c.text;
    }
  }
  // An image that does not fit moves to the next line unless it starts one.
  const RECT wrapped = Measure(L"abcdefgh<i strip>", RECT{0, 0, 60, 100}, 0);
  const RECT first = Measure(L"<i strip>", RECT{0, 0, 20, 100}, 0);
  // Eight characters take 48 of 60 pixels, and the 40-pixel image would end at 88, so it wraps.
  EXPECT_GT(wrapped.bottom - wrapped.top, 10 + 1);
  // The same image is also too wide for 20 pixels, but here it opens the line; the reported right
  // edge stays at the limit.
  EXPECT_EQ(first.right, 20);
}

TEST_F(HtmlTextTest, ColourTagsApplyUnlessHighContrast) {
  auto redPixels = [&](bool highContrast) {
    DibCanvas canvas(100, 30, 0xFFFFFFFF);
    RECT rc = {0, 0, 100, 30};
    int none = 0;
    // Stays in force after the lambda returns, until TearDown puts the saved function back.
    CRenderEngine::SetTextExtentFunction(nullptr);  // real glyphs for real pixels
    CRenderEngine::DrawHtmlText(canvas.dc(), &host_, rc, L"<c #FF0000>WWWW</c>", 0xFF000000, nullptr, nullptr,
                                none, DT_SINGLELINE, nullptr, highContrast);
    int red = 0;
    for (int y = 0; y < 30; ++y) {
      for (int x = 0; x < 100; ++x) {
        const auto p = canvas.PixelAt(x, y);
        // The limits leave a margin because antialiased glyph edges blend the text colour with the
        // white background.
        if (p.r > 200 && p.g < 80 && p.b < 80) ++red;
      }
    }
    return red;
  };
  EXPECT_GT(redPixels(false), 0);
  EXPECT_EQ(redPixels(true), 0);
}

TEST_F(HtmlTextTest, EllipsisCutsAnOverlongSingleLine) {
  const RECT measured =
      Measure(L"abcdefghijklmnopqrstuvwxyz", RECT{0, 0, 60, 30}, DT_SINGLELINE | DT_END_ELLIPSIS);
  // 26 characters would need 156 pixels, so the measured edge stops at the rectangle's 60.
  EXPECT_EQ(measured.right, 60);
  DibCanvas canvas(60, 30, 0xFFFFFFFF);
  RECT rc = {0, 0, 60, 30};
  int none = 0;
  CRenderEngine::DrawHtmlText(canvas.dc(), &host_, rc, L"abcdefghijklmnopqrstuvwxyz", 0xFF000000, nullptr,
                              nullptr, none, DT_SINGLELINE | DT_END_ELLIPSIS, nullptr, false);
  int ink = 0;
  // Counts dark pixels along one row by their lowest byte, which is enough for black on white. It
  // shows that something was drawn, not where the text was cut.
  for (int x = 0; x < 60; ++x) ink += (canvas.At(x, 8) & 0xFF) < 128 ? 1 : 0;
  EXPECT_GT(ink, 0);
}

TEST_F(HtmlTextTest, NothingHappensWithoutTextHostOrRoom) {
  RECT rc = {0, 0, 0, 0};
  int none = 0;
  CRenderEngine::DrawHtmlText(canvas_.dc(), &host_, rc, L"abc", 0, nullptr, nullptr, none, DT_CALCRECT,
                              nullptr, false);
  // With no width to work in, even measuring leaves the rectangle alone; "abc" would otherwise
  // report 18.
  EXPECT_EQ(rc.right, 0);
  RECT some = {0, 0, 10, 10};
  CRenderEngine::DrawHtmlText(canvas_.dc(), nullptr, some, L"abc", 0, nullptr, nullptr, none, 0, nullptr,
                              false);
  CRenderEngine::DrawHtmlText(canvas_.dc(), &host_, some, nullptr, 0, nullptr, nullptr, none, 0, nullptr,
                              false);
  // The null host and the null text must both return without touching the rectangle.
  EXPECT_EQ(some.right, 10);
}

}  // namespace
}  // namespace DuiLib
