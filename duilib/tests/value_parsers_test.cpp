/*
 * Pins down how attribute text becomes colours, sizes, rectangles, key/value pairs and booleans,
 * and how the point and rectangle types do their arithmetic. Most parser cases sit in tables run
 * by one loop, which prints the input text on failure so that the broken row names itself. The
 * pair parser and the whitespace skipper move the caller's pointer, so checks that follow them
 * depend on their order.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include "duilib/core/geometry.h"
#include "duilib/core/value_parsers.h"

namespace DuiLib {
namespace {

TEST(ValueParsersTest, ToColor) {
  // Hex digits are read up to the first character that is not one, so "#12zz" gives 0x12. Short
  // text is not filled up with an opaque alpha: "7f" is 0x0000007F.
  struct Case {
    const wchar_t* text;
    DWORD expected;
  } const cases[] = {
      {L"#FF102030", 0xFF102030},
      {L"80ffffff", 0x80FFFFFF},
      {L"7f", 0x7F},
      {L"#", 0},
      {L"#12zz", 0x12},
      {L"", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, ToColor(c.text)) << c.text;
  EXPECT_EQ(0u, ToColor(nullptr));
}

TEST(ValueParsersTest, ToSizeAndToRectSkipOneSeparatorEach) {
  struct SizeCase {
    const wchar_t* text;
    // Numbers missing at the end count as 0, so "5" gives 5 by 0.
    LONG cx, cy;
  } const sizes[] = {{L"20,10", 20, 10}, {L"20x10", 20, 10}, {L" 7, -3", 7, -3}, {L"5", 5, 0}, {L"", 0, 0}};
  for (const SizeCase& c : sizes) {
    const SIZE size = ToSize(c.text);
    EXPECT_EQ(c.cx, size.cx) << c.text;
    EXPECT_EQ(c.cy, size.cy) << c.text;
  }
  struct RectCase {
    const wchar_t* text;
    RECT expected;
  } const rects[] = {
      {L"1,2,3,4", {1, 2, 3, 4}}, {L"1, 2, 3, 4", {1, 2, 3, 4}}, {L"-1;-2;30;40", {-1, -2, 30, 40}},
      {L"1,2", {1, 2, 0, 0}},     {L"10", {10, 0, 0, 0}},
  };
  for (const RectCase& c : rects) {
    const RECT r = ToRect(c.text);
    EXPECT_TRUE(::EqualRect(&r, &c.expected)) << c.text;
  }
}

TEST(ValueParsersTest, ToKeyValueReadsOnePair) {
  const wchar_t* text = L"  file='a b.png' dest='0,0,10,10'";
  CDuiString key, value;
  ASSERT_TRUE(ToKeyValue(text, key, value, L'\''));
  EXPECT_STREQ(L"file", key);
  EXPECT_STREQ(L"a b.png", value);
  EXPECT_EQ(L' ', *text) << "left at the blank before the second pair";
  // Goes on from where the first call left the pointer; the third call finds only the end of the
  // text and fails.
  ASSERT_TRUE(ToKeyValue(text, key, value, L'\''));
  EXPECT_STREQ(L"dest", key);
  EXPECT_STREQ(L"0,0,10,10", value);
  EXPECT_FALSE(ToKeyValue(text, key, value, L'\''));

  struct Case {
    const wchar_t* text;
  } const malformed[] = {{L"file=a.png"}, {L"file 'a'"}, {L"file='a.png"}, {L"file"}, {L"  "}, {L"k = "}};
  for (const Case& c : malformed) {
    // A copy, because the parser moves the pointer it is given and the table is const.
    const wchar_t* p = c.text;
    EXPECT_FALSE(ToKeyValue(p, key, value, L'\'')) << c.text;
  }
  const wchar_t* spaced = L"k = \"v\"";
  ASSERT_TRUE(ToKeyValue(spaced, key, value, L'"'));
  EXPECT_STREQ(L"v", value);
}

TEST(ValueParsersTest, SkipWhitespaceAndBooleans) {
  // The escape ends before the x, which is no hex digit, so this is the control character 1
  // followed by the letter x. Control characters are skipped like blanks.
  const wchar_t* text = L" \t\r\n\x01x";
  SkipWhitespace(text);
  EXPECT_EQ(L'x', *text);
  const wchar_t* none = nullptr;
  SkipWhitespace(none);
  EXPECT_EQ(nullptr, none);

  EXPECT_TRUE(IsTrueValue(L"true"));
  EXPECT_TRUE(IsTrueValue(L"TRUE"));
  EXPECT_TRUE(IsTrueValue(L"True"));
  EXPECT_FALSE(IsTrueValue(L"1"));
  EXPECT_FALSE(IsTrueValue(L"yes"));
  EXPECT_FALSE(IsTrueValue(L"true "));
  EXPECT_FALSE(IsTrueValue(nullptr));
}

bool Same(const RECT& a, const RECT& b) {
  return ::EqualRect(&a, &b) != FALSE;
}

TEST(GeometryTest, PointFromLParamSignExtends) {
  // The low word holds -5 as 0xFFFB; read without its sign it would come out as 65531.
  const CDuiPoint p(MAKELPARAM(-5, 300));
  EXPECT_EQ(-5, p.x);
  EXPECT_EQ(300, p.y);
  static_assert(sizeof(CDuiRect) == sizeof(RECT), "laid out like RECT");
  static_assert(sizeof(CDuiPoint) == sizeof(POINT), "laid out like POINT");
}

TEST(GeometryTest, RectangleOperations) {
  CDuiRect r(10, 20, 30, 60);
  EXPECT_EQ(20, r.GetWidth());
  EXPECT_EQ(40, r.GetHeight());
  r.Join(RECT{0, 25, 35, 50});
  EXPECT_TRUE(Same(r, RECT{0, 20, 35, 60}));
  CDuiRect u(0, 0, 10, 10);
  u.Union(CDuiRect());
  EXPECT_TRUE(Same(u, RECT{0, 0, 10, 10})) << "an empty operand is ignored";
  CDuiRect reversed(30, 40, 10, 20);
  reversed.Normalize();
  EXPECT_TRUE(Same(reversed, RECT{10, 20, 30, 40}));
  reversed.ResetOffset();
  EXPECT_TRUE(Same(reversed, RECT{0, 0, 20, 20}));
  // One amount a side, in the order left, top, right, bottom: {0, 0, 20, 20} grows to {-1, -2, 23,
  // 24}. Each step from here on works on the result of the one before.
  reversed.Inflate(1, 2, 3, 4);
  EXPECT_TRUE(Same(reversed, RECT{-1, -2, 23, 24}));
  reversed.Deflate(RECT{1, 2, 3, 4});
  EXPECT_TRUE(Same(reversed, RECT{0, 0, 20, 20}));
  reversed.Deflate(5, 5);
  reversed.Offset(1, 1);
  EXPECT_TRUE(Same(reversed, RECT{6, 6, 16, 16}));
  reversed.Empty();
  EXPECT_TRUE(reversed.IsNull());
  const CDuiSize fromRect(RECT{1, 2, 11, 22});
  EXPECT_EQ(10, fromRect.cx);
  EXPECT_EQ(20, fromRect.cy);
}

}  // namespace
}  // namespace DuiLib
