#include "mailaddin/body/segment_json.h"

#include <algorithm>
#include <cwctype>

#include "mailaddin/body/control_characters.h"
#include "winhelpers/json_text.h"

namespace mailaddin {

bool ParseSegmentJson(const std::wstring& segment, Json::Value* value) {
  if (!winhelpers::ParseJson(segment, value)) return false;
  for (const char* key : {"txt", "html"}) {
    std::wstring text;
    if (winhelpers::ReadJsonWideString(*value, key, &text))
      (*value)[key] = winhelpers::JsonString(WithoutControlCharactersButLineBreaks(text));
  }
  return true;
}

bool IsBlankText(const std::wstring& text) {
  return std::all_of(text.begin(), text.end(), [](wchar_t c) { return std::iswspace(c) != 0 || c == 0xA0; });
}

}  // namespace mailaddin
