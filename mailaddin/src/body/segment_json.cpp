#include "mailaddin/body/segment_json.h"

#include "mailaddin/body/control_characters.h"
#include "winhelpers/json_text.h"

namespace mailaddin {

bool ParseSegmentJson(std::wstring_view segment, Json::Value* value) {
  // Read from the caller's text as it stands: an invitation may run to
  // megabytes, and each copy of it costs the user's click.
  if (!winhelpers::ParseJson(winhelpers::ToUtf8(segment), value)) return false;
  for (const char* key : {"txt", "html"}) {
    std::wstring text;
    if (!winhelpers::ReadJsonWideString(*value, key, &text)) continue;
    const std::wstring kept = std::string(key) == "html" ? WithoutControlCharactersInHtml(text)
                                                         : WithoutControlCharactersButLineBreaks(text);
    if (kept != text) (*value)[key] = winhelpers::JsonString(kept);
  }
  return true;
}

}  // namespace mailaddin
