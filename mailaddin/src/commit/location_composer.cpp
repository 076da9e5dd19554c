#include "mailaddin/commit/location_composer.h"

#include <algorithm>

#include "winhelpers/json_text.h"

namespace mailaddin {

namespace {

const wchar_t kBlanks[] = L" \t\r\n";
const wchar_t kBlanksAndSemicolons[] = L" \t\r\n;";

std::wstring TrimLeft(const std::wstring& text, const wchar_t* set) {
  const std::size_t first = text.find_first_not_of(set);
  return first == std::wstring::npos ? std::wstring() : text.substr(first);
}

std::wstring TrimRight(const std::wstring& text, const wchar_t* set) {
  const std::size_t last = text.find_last_not_of(set);
  return last == std::wstring::npos ? std::wstring() : text.substr(0, last + 1);
}

std::wstring Trim(const std::wstring& text, const wchar_t* set) {
  return TrimLeft(TrimRight(text, set), set);
}

// The text around a removed piece, joined so that no separator is left
// doubled or dangling: "a; <piece>; b" becomes "a; b".
std::wstring JoinAround(const std::wstring& before, const std::wstring& after) {
  const std::wstring left = TrimRight(before, kBlanks);
  std::wstring right = TrimLeft(after, kBlanks);
  if (left.empty()) return TrimLeft(right, kBlanksAndSemicolons);
  if (right.empty()) return TrimRight(left, kBlanksAndSemicolons);
  const bool leftEndsSeparated = left.back() == L';';
  const bool rightStartsSeparated = right.front() == L';';
  if (leftEndsSeparated && rightStartsSeparated) right = TrimLeft(right, kBlanksAndSemicolons);
  if (!leftEndsSeparated && rightStartsSeparated) return left + right;
  return left + L" " + right;
}

// The piece is taken without its surrounding blanks: the join puts a blank
// back, so a piece of blanks would be found again for ever. Each pass then
// shortens the text, or (for a piece of one character) loses one of it.
std::wstring RemoveEvery(std::wstring text, const std::wstring& rawPiece) {
  const std::wstring piece = Trim(rawPiece, kBlanks);
  if (piece.empty()) return text;
  for (std::size_t at = text.find(piece); at != std::wstring::npos; at = text.find(piece)) {
    text = JoinAround(text.substr(0, at), text.substr(at + piece.size()));
  }
  return text;
}

// The entries between the location's separators (';') that are `name`,
// blanks around them aside, leave the text; the others stay as typed, with
// the separators between them. A name inside the user's words ("Oakland
// office" for a room "Oak") is theirs. The answer says whether any went.
bool RemoveEntries(std::wstring* text, const std::wstring& name) {
  std::wstring kept;
  bool removed = false;
  bool first = true;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = std::min(text->find(L';', start), text->size());
    const std::wstring entry = text->substr(start, end - start);
    if (Trim(entry, kBlanks) == name) {
      removed = true;
    } else {
      if (!first) kept += L';';
      kept += entry;
      first = false;
    }
    if (end == text->size()) break;
    start = end + 1;
  }
  if (removed) *text = Trim(kept, kBlanksAndSemicolons);
  return removed;
}

}  // namespace

std::vector<std::wstring> ParseRoomNames(const std::wstring& roomsJson) {
  std::vector<std::wstring> names;
  Json::Value rooms;
  if (!winhelpers::ParseJson(roomsJson, &rooms) || !rooms.isArray()) return names;
  for (const Json::Value& room : rooms) {
    std::wstring name;
    if (winhelpers::ReadJsonWideString(room, "displayName", &name)) names.push_back(name);
  }
  return names;
}

bool ContainsAllRooms(const std::wstring& location, const std::vector<std::wstring>& names) {
  for (const std::wstring& name : names) {
    if (name.empty()) break;
    if (location.find(name) == std::wstring::npos) return false;
  }
  return true;
}

std::wstring ComposeLocation(const std::wstring& location, const std::wstring& oldLink,
                             const std::wstring& newLink, const std::vector<std::wstring>& names) {
  std::wstring work = Trim(location, kBlanks);
  const std::wstring link = Trim(newLink, kBlanks);
  std::vector<std::wstring> found;
  if (!work.empty()) {
    work = RemoveEvery(work, oldLink);
    // A room is found where it stands as a whole entry: only those entries
    // go, to come back after the user's text before the new link. Without a
    // link to write they stay where they stand.
    for (const std::wstring& rawName : link.empty() ? std::vector<std::wstring>() : names) {
      const std::wstring name = Trim(rawName, kBlanks);
      if (!name.empty() && RemoveEntries(&work, name)) found.push_back(name);
    }
  }

  std::wstring tail;
  if (!link.empty()) {
    tail = L"; ";
    for (const std::wstring& name : found) tail += name + L"; ";
    tail = TrimRight(tail, kBlanksAndSemicolons) + L"; " + link;
  }
  std::wstring result = work;
  if (!tail.empty()) result = Trim(TrimRight(result, kBlanksAndSemicolons) + tail, kBlanks);
  return TrimLeft(result, kBlanksAndSemicolons);
}

}  // namespace mailaddin
