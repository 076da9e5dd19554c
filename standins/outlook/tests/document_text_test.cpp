/*
 * Runs ReplaceDocumentText on small strings and checks the edited text, the returned position and
 * the bookmark bounds, which the call rewrites in place through the pointers it is given.
 */
#include "document_text.h"

#include <gtest/gtest.h>

namespace {

struct EditCase {
  const char* what;
  long start, end;
  const wchar_t* with;
  const wchar_t* text;
  long returned;
  BookmarkState bookmark;  // after the edit; before it is [4, 9) over "quick"
};

TEST(DocumentTextTest, EditsMoveBookmarksWithTheirText) {
  // "The quick fox": the bookmark covers "quick".
  const EditCase cases[] = {
      {"insert before", 0, 0, L"Oh ", L"Oh The quick fox", 3, {"b", 7, 12}},
      {"insert after", 13, 13, L"!", L"The quick fox!", 14, {"b", 4, 9}},
      {"insert at its start joins it", 4, 4, L"very ", L"The very quick fox", 9, {"b", 4, 14}},
      {"insert at its end joins it", 9, 9, L"est", L"The quickest fox", 12, {"b", 4, 12}},
      {"replace inside", 5, 8, L"UIC", L"The qUICk fox", 8, {"b", 4, 9}},
      {"replace it whole", 4, 9, L"slow", L"The slow fox", 8, {"b", 4, 8}},
      {"replace across its start", 0, 6, L"A", L"Aick fox", 1, {"b", 0, 4}},
      {"replace across its end", 6, 13, L"!", L"The qu!", 7, {"b", 4, 7}},
      {"delete before", 0, 4, L"", L"quick fox", 0, {"b", 0, 5}},
      {"clamped and ordered", 50, -3, L"", L"The quick fox", 13, {"b", 4, 9}},
  };
  // Text and bookmarks are built anew for each case because the call changes both. The last case,
  // 50 to -3, is not swapped into [0, 13), which would delete everything: it becomes an empty
  // range at 13.
  for (const EditCase& c : cases) {
    std::wstring text = L"The quick fox";
    std::vector<BookmarkState> bookmarks = {{"b", 4, 9}};
    // The returned position is the end of the new text: replacing [5, 8) with three characters
    // gives 8.
    EXPECT_EQ(ReplaceDocumentText(&text, &bookmarks, c.start, c.end, c.with), c.returned) << c.what;
    EXPECT_EQ(text, c.text) << c.what;
    EXPECT_EQ(bookmarks[0].start, c.bookmark.start) << c.what;
    EXPECT_EQ(bookmarks[0].end, c.bookmark.end) << c.what;
  }
}

TEST(DocumentTextTest, ACollapsedBookmarkStaysWhereTextIsInserted) {
  std::wstring text = L"abc";
  std::vector<BookmarkState> bookmarks = {{"here", 1, 1}, {"after", 2, 3}};
  ReplaceDocumentText(&text, &bookmarks, 1, 1, L"XY");
  EXPECT_EQ(text, L"aXYbc");
  EXPECT_EQ(bookmarks[0].start, 1);
  EXPECT_EQ(bookmarks[0].end, 1);
  // Two characters inserted at 1 push [2, 3) to [4, 5), while the empty bookmark at 1 does not
  // grow over them.
  EXPECT_EQ(bookmarks[1].start, 4);
  EXPECT_EQ(bookmarks[1].end, 5);
}

}  // namespace
