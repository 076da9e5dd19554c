/*
 * Replaces known emoji in a text with a hyphen. The sequences come from a JSON resource, which is
 * parsed when a replacement finds the set empty. Each entry's hexadecimal code points become
 * UTF-16 text, kept in the object for later calls.
 */
#include "mailaddin/state/emoji_table.h"

#include <json/value.h>

#include <cwchar>

#include "winhelpers/json_text.h"
#include "winhelpers/resource_loader.h"

namespace {

constexpr unsigned kEmojiResource = 208;

}  // namespace

CEmojiTable::CEmojiTable(const CResourceLoader& resources) : resources_(resources) {}

void CEmojiTable::Load() {
  LoadFromJson(resources_.LoadTextResource(kEmojiResource, "JSON"));
}

bool CEmojiTable::LoadFromJson(const Brm::CStringT<wchar_t>& text) {
  Json::Value root;
  if (!winhelpers::ParseJson(winhelpers::ToUtf8(text.c_str()), &root) || !root.isArray()) return false;
  for (const Json::Value& element : root) {
    if (!element.isObject()) continue;
    const Json::Value& codePoints = element["cp"];
    // Entries of another shape are skipped one by one, so a bad element does not lose the rest.
    if (!codePoints.isObject() || !codePoints["o"].isString()) continue;
    sequences_.insert(CodePointsToText(winhelpers::FromUtf8(codePoints["o"].asString())));
  }
  return true;
}

Brm::CStringT<wchar_t> CEmojiTable::CodePointsToText(const Brm::CStringT<wchar_t>& codePoints) {
  Brm::CStringT<wchar_t> text;
  const wchar_t* position = codePoints.c_str();
  const wchar_t* const end = position + codePoints.GetLength();
  while (position < end) {
    wchar_t* next = nullptr;
    const unsigned long value = std::wcstoul(position, &next, 16);
    const bool isNumber = next != position;
    // Past the separator after the number.
    position = next + 1;
    if (!isNumber) continue;
    // Above 0xFFFF a surrogate pair is needed: for 1F600, F600 is left after subtracting 0x10000,
    // its upper bits give D83D and the low ten bits give DE00. Values beyond 0x10FFFF add nothing.
    if (value >= 0x10000 && value <= 0x10FFFF) {
      text += static_cast<wchar_t>(0xD800 + ((value - 0x10000) >> 10));
      text += static_cast<wchar_t>(0xDC00 + (value & 0x3FF));
    } else if (value <= 0xFFFF) {
      text += static_cast<wchar_t>(value);
    }
  }
  return text;
}

void CEmojiTable::ReplaceEmoji(Brm::CStringT<wchar_t>& text) {
  // A failed load leaves the set empty, so the next call tries again.
  if (sequences_.empty()) Load();
  for (const Brm::CStringT<wchar_t>& sequence : sequences_) {
    if (sequence.IsEmpty() || text.Find(sequence.c_str()) == nullptr) continue;
    text.Replace(sequence.c_str(), L"-");
  }
}
