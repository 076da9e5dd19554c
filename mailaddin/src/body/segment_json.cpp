#include "mailaddin/body/segment_json.h"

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

}  // namespace mailaddin
