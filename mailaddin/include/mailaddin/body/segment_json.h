// The segment JSON {"txt", "html"} as the editors read it. Its texts are the
// meeting client's invitation; they lose their control characters (line
// breaks and tabs stay) before they reach the body or the identifier made
// from them, whichever editor writes them.
#pragma once

#include <json/value.h>

#include <string_view>

namespace mailaddin {

// False when `segment` does not parse (`value` is then null); otherwise its
// "txt" and "html" strings hold no control character but line breaks and
// tabs (control_characters.h; in the HTML, a zero-width space stands for one
// that kept a '<' from opening a tag). Read where the caller holds it, whole.
bool ParseSegmentJson(std::wstring_view segment, Json::Value* value);

}  // namespace mailaddin
