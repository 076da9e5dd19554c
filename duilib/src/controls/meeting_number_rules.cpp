// The meeting-number edit's text rules.
#include "meeting_number_rules.h"

#include <algorithm>
#include <cwctype>

namespace DuiLib::meeting_number {

namespace {

constexpr wchar_t kHttps[] = L"https://";

bool StartsWithHttps(const std::wstring& text) {
  if (text.size() < 8) return false;
  for (size_t i = 0; i < 8; ++i) {
    if (std::towlower(text[i]) != kHttps[i]) return false;
  }
  return true;
}

bool IsDigit(wchar_t ch) {
  return ch >= L'0' && ch <= L'9';
}

// The leading decimal digits of `text` from `pos` (0 when there are none).
int ReadNumber(const std::wstring& text, size_t pos) {
  int value = 0;
  for (; pos < text.size() && IsDigit(text[pos]); ++pos) {
    value = value * 10 + (text[pos] - L'0');
    // Keeps the sum far from int overflow: the value is at most 100000 before a step, so at most
    // 1000009 after it.
    if (value > 100000) break;  // far past any length the edit holds
  }
  return value;
}

}  // namespace

bool IsPassingControl(wchar_t ch) {
  return ch == 1 || ch == 3 || ch == 8 || ch == 22 || ch == 24;
}

// Case is lowered before the tests. Without share codes "A" becomes "a", which vanity mode accepts
// and number mode refuses. With share codes "A" stays as it is and passes in both modes, while
// lower-case letters still need vanity mode.
CharAction FilterChar(wchar_t& ch, const Rules& rules) {
  if (IsPassingControl(ch)) return CharAction::kPass;
  if (ch >= L'A' && ch <= L'Z' && !rules.supportShareCode) ch = static_cast<wchar_t>(ch - L'A' + L'a');
  if (IsDigit(ch) || (ch >= L'A' && ch <= L'Z')) return CharAction::kAccept;
  if (rules.vanity && (ch == L'.' || (ch >= L'a' && ch <= L'z'))) return CharAction::kAccept;
  return CharAction::kRefuse;
}

std::wstring Clean(const std::wstring& text) {
  std::wstring cleaned;
  cleaned.reserve(text.size());
  for (wchar_t ch : text) {
    if (ch != L' ' && ch != L'-') cleaned += ch;
  }
  return cleaned;
}

// Turns group sizes into positions: "3,4," gives first = 3 and second = 3 + 4 = 7, so 11 digits
// read 123-4567-8901. The second size counts only when a comma follows it; "3,4" leaves the second
// position at its default. Without a usable format a maximum of 11 or more gives 3 and 7, a
// smaller one 3 and 6.
void SeparatorPositions(const Rules& rules, int& first, int& second) {
  const int defaultSecond = rules.maxLength >= 11 ? 7 : 6;
  first = 3;
  second = defaultSecond;
  const size_t comma = rules.format.find(L',', 1);
  if (rules.format.empty() || comma == std::wstring::npos) return;
  first = ReadNumber(rules.format, 0);
  const size_t next = rules.format.find(L',', comma + 1);
  if (next != std::wstring::npos) second = first + ReadNumber(rules.format, comma + 1);
  if (first < 1) first = 3;
  if (second < 1) second = defaultSecond;
}

std::wstring GroupForTyping(const std::wstring& cleaned, const Rules& rules) {
  // A negative maximum would become a huge size_t and cut nothing, hence the lower bound of 0.
  if (rules.vanity) return cleaned.substr(0, static_cast<size_t>(std::max(rules.maxLength, 0)));
  int first = 0;
  int second = 0;
  SeparatorPositions(rules, first, second);
  std::wstring grouped;
  for (int i = 0; i < static_cast<int>(cleaned.size()) && i < rules.maxLength; ++i) {
    // The separator waits for the next character: "123" stays as it is, "1234" becomes "123-4".
    // None is put before the last character the maximum allows.
    if (i != rules.maxLength - 1 && (i == first || i == second) && !rules.numberOnly) grouped += L'-';
    grouped += cleaned[static_cast<size_t>(i)];
  }
  return grouped;
}

std::wstring GroupForPasting(const std::wstring& cleaned, const Rules& rules) {
  if (rules.vanity) return cleaned.substr(0, static_cast<size_t>(std::max(rules.maxLength, 0)));
  int first = 0;
  int second = 0;
  SeparatorPositions(rules, first, second);
  std::wstring grouped;
  for (int i = 0; i < static_cast<int>(cleaned.size()) && i < rules.maxLength; ++i) {
    grouped += cleaned[static_cast<size_t>(i)];
    // Stops before the separator test, so a text that fills the maximum does not end with "-". A
    // shorter one may: "123" becomes "123-".
    if (i == rules.maxLength - 1) break;
    if ((i + 1 == first || i + 1 == second) && !rules.numberOnly) grouped += L'-';
  }
  return grouped;
}

// With kept = 3 and "123-4567" the loop stops at 3, and the step over "-" returns 4. With kept = 0
// the caret stays at 0.
int CaretAfter(int kept, const std::wstring& text) {
  // The groups are those of the text itself: a fixed rule would be wrong
  // for number-only text, names and formats of other group sizes.
  size_t caret = 0;
  for (int seen = 0; caret < text.size() && seen < kept; ++caret) {
    if (text[caret] != L'-' && text[caret] != L' ') ++seen;
  }
  if (kept > 0 && caret < text.size() && text[caret] == L'-') ++caret;
  return static_cast<int>(caret);
}

void ChooseModeForText(const std::wstring& text, Rules& rules) {
  if (text.empty()) return;
  if (IsDigit(text[0]) || StartsWithHttps(text)) {
    rules.vanity = false;
  } else if (rules.supportVanity) {
    rules.vanity = true;
  }
}

PasteResult Paste(const std::wstring& windowText, int start, int end, const std::wstring& clipboard,
                  Rules& rules, int numberLength, int urlLength) {
  PasteResult result;
  if (clipboard.size() > kMaxPasteLength) return result;
  const size_t size = windowText.size();
  // Both ends are forced into the text and into order (0 <= s <= e <= size), so the substr calls
  // cannot throw. What lies between them is replaced.
  const size_t s = std::min(static_cast<size_t>(std::max(start, 0)), size);
  const size_t e = std::max(s, std::min(static_cast<size_t>(std::max(end, 0)), size));
  const std::wstring left = Clean(windowText.substr(0, s));
  const std::wstring right = Clean(windowText.substr(e));

  Rules next = rules;
  std::wstring text = clipboard;
  // Mode and length are chosen anew only when no text remains before the paste; otherwise the
  // pasted characters must fit the current mode.
  if (left.empty()) {
    const size_t my = text.find(L"/my/");
    if (my != std::wstring::npos && my > 0 && StartsWithHttps(text)) {
      // The 4 is the length of "/my/"; what follows it is the personal name. An empty name selects
      // number mode.
      text = text.substr(my + 4);
      next.vanity = !text.empty();
    } else if (!text.empty() && (IsDigit(text[0]) || StartsWithHttps(text))) {
      next.vanity = false;
    } else if (!text.empty() && next.supportVanity) {
      next.vanity = true;
    }
    next.maxLength = next.vanity ? urlLength : numberLength;
  }

  // The query is cut first, so a slash inside it cannot be taken for the last path separator
  // below.
  const size_t query = text.find(L'?');
  if (query != std::wstring::npos && query > 0) text.resize(query);
  if (text.size() > 1) {
    // Starting at size - 2 skips a trailing slash: in "x/123/" the search finds index 1 and leaves
    // "/123/", from which the filter keeps "123". The size check above keeps the subtraction from
    // wrapping round.
    const size_t slash = text.find_last_of(L'/', text.size() - 2);
    if (slash != std::wstring::npos && slash > 0) text = text.substr(slash);
  }

  std::wstring filtered;
  for (wchar_t ch : text) {
    // `ch` is a copy that FilterChar may turn to lower case, so the converted character is the one
    // kept.
    if (FilterChar(ch, next) == CharAction::kAccept) filtered += ch;
  }
  // Too long a paste is refused whole, not cut, and separators do not count: 5 characters kept
  // plus 7 pasted exceed 11. Returning here leaves `rules` unchanged.
  if (static_cast<int>(left.size() + filtered.size() + right.size()) > next.maxLength) return result;

  result.accepted = true;
  result.modeChanged = next.vanity != rules.vanity;
  rules = next;
  result.text = GroupForPasting(left + filtered + right, rules);
  result.caret = CaretAfter(static_cast<int>(left.size() + filtered.size()), result.text);
  return result;
}

}  // namespace DuiLib::meeting_number
