#include "mailaddin/body/segment_json.h"

#include "mailaddin/body/control_characters.h"
#include "mailaddin/state/json_text.h"

namespace mailaddin {

bool ParseSegmentJson(const std::wstring& segment, Json::Value* value) {
  if (!ParseJson(segment, value)) return false;
  for (const char* key : {"txt", "html"}) {
    std::wstring text;
    if (ReadWideString(*value, key, &text))
      (*value)[key] = JsonString(WithoutControlCharactersButLineBreaks(text));
  }
  return true;
}

}  // namespace mailaddin
