// Names of the members of the inspector's Word document (Inspector's
// WordEditor) that the add-in calls through IDispatch.
#pragma once

namespace word::member {

// Document
inline constexpr wchar_t kWindows[] = L"Windows";
// Reached through a window, not the document itself: Windows, then Item with a 1-based index, then
// Selection.
inline constexpr wchar_t kSelection[] = L"Selection";
inline constexpr wchar_t kContent[] = L"Content";
inline constexpr wchar_t kCount[] = L"Count";
inline constexpr wchar_t kItem[] = L"Item";

// Range
inline constexpr wchar_t kRange[] = L"Range";
inline constexpr wchar_t kStart[] = L"Start";
// Start and End are character offsets with End exclusive, so 0 and 5 cover five characters. They
// are numbers here, unlike the appointment's dates of the same names.
inline constexpr wchar_t kEnd[] = L"End";
inline constexpr wchar_t kText[] = L"Text";
inline constexpr wchar_t kCopy[] = L"Copy";
inline constexpr wchar_t kInsertFile[] = L"InsertFile";
// Extends the range over the new text, as InsertBefore does.
inline constexpr wchar_t kInsertAfter[] = L"InsertAfter";
inline constexpr wchar_t kInsertBefore[] = L"InsertBefore";
inline constexpr wchar_t kBookmarks[] = L"Bookmarks";
inline constexpr wchar_t kHighlightColorIndex[] = L"HighlightColorIndex";
inline constexpr wchar_t kFont[] = L"Font";
inline constexpr wchar_t kListFormat[] = L"ListFormat";
inline constexpr wchar_t kRemoveNumbers[] = L"RemoveNumbers";

// Font
inline constexpr wchar_t kBold[] = L"Bold";
inline constexpr wchar_t kItalic[] = L"Italic";
inline constexpr wchar_t kColorIndex[] = L"ColorIndex";
inline constexpr wchar_t kUnderline[] = L"Underline";
inline constexpr wchar_t kSize[] = L"Size";
inline constexpr wchar_t kDoubleStrikeThrough[] = L"DoubleStrikeThrough";
// Excludes DoubleStrikeThrough: setting one to true clears the other.
inline constexpr wchar_t kStrikeThrough[] = L"StrikeThrough";

// Bookmarks and Bookmark
inline constexpr wchar_t kAdd[] = L"Add";
inline constexpr wchar_t kName[] = L"Name";
// On a bookmark, removes the mark and leaves its text in place.
inline constexpr wchar_t kDelete[] = L"Delete";

}  // namespace word::member
