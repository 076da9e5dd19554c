// The text rules of the meeting-number edit, as plain functions over wide
// strings: which characters a meeting number (or a personal-link name, or a
// share code) may hold, how the digits are grouped with "-", where the caret
// goes after typing, and how a pasted join link or personal link is reduced
// to what the edit keeps. The edit's native window applies them to what the
// user types and pastes.
#pragma once

#include <string>

namespace DuiLib::meeting_number {

// The settings the rules depend on.
struct Rules {
  int maxLength = 11;   // characters of the grouped text, separators not counted
  std::wstring format;  // "3,4," style group sizes; empty: the defaults
  bool vanity = false;  // the text is a personal-link name
  bool supportVanity = false;
  bool supportShareCode = false;
  bool numberOnly = false;  // no separators at all
};

// What typing or pasting does with one character.
enum class CharAction { kPass, kAccept, kRefuse };

// The control characters that always reach the edit: Ctrl+A, Ctrl+C,
// Backspace, Ctrl+V, Ctrl+X.
bool IsPassingControl(wchar_t ch);

// Upper-case letters become lower case unless share codes are supported;
// `ch` receives the character to insert when the answer is kAccept.
CharAction FilterChar(wchar_t& ch, const Rules& rules);

// The text without blanks and "-".
std::wstring Clean(const std::wstring& text);

// The two separator positions (indexes into the cleaned text).
void SeparatorPositions(const Rules& rules, int& first, int& second);

// The display text of a cleaned text: grouped for typing (a separator
// before the character at a separator position) or for pasting (a separator
// after the character before it, so a paste reaching a group boundary ends
// with "-"). Characters past the maximum length are dropped.
std::wstring GroupForTyping(const std::wstring& cleaned, const Rules& rules);
std::wstring GroupForPasting(const std::wstring& cleaned, const Rules& rules);

// The caret after typing or pasting into `text` (the new window text):
// right after its first `kept` characters that are no separators, and past
// a separator that follows them.
int CaretAfter(int kept, const std::wstring& text);

// Chooses the mode for a text set or typed into an empty window: a leading
// digit or "https://" chooses number mode, anything else vanity mode when
// supported. An empty text changes nothing.
void ChooseModeForText(const std::wstring& text, Rules& rules);

// Pasted text longer than this is refused before it is looked at.
constexpr size_t kMaxPasteLength = 4096;

// The result of a paste at selection [start, end) of `windowText`.
struct PasteResult {
  bool accepted = false;
  std::wstring text;  // the new window text
  int caret = 0;
  bool modeChanged = false;
};

// Applies the paste rules; a refused paste leaves everything as it was
// (`rules` changes only when the paste is accepted).
PasteResult Paste(const std::wstring& windowText, int start, int end, const std::wstring& clipboard,
                  Rules& rules, int numberLength, int urlLength);

}  // namespace DuiLib::meeting_number
