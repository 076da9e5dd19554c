// The segment JSON {"txt", "html"} as the editors read it. Its texts are the
// meeting client's invitation; they lose their control characters (line
// breaks and tabs stay) before they reach the body or the identifier made
// from them, whichever editor writes them.
#pragma once

#include <json/value.h>

#include <string>

namespace mailaddin {

// False when `segment` does not parse (`value` is then null); otherwise its
// "txt" and "html" strings hold no control character but line breaks and
// tabs (control_characters.h; in the HTML, a zero-width space stands for one
// that kept a '<' from opening a tag).
bool ParseSegmentJson(const wchar_t* segment, Json::Value* value);

// Whether `text`, a segment's plain text, shows nothing but white space.
// Such an invitation is not written: an empty segment would stand for it in
// the body and in the identifier.
bool IsBlankText(const std::wstring& text);

}  // namespace mailaddin
