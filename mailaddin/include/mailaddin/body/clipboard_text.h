// Putting a text on the clipboard as CF_UNICODETEXT.
#pragma once

#include <string>

// Replaces the clipboard's content with `text`; false (the clipboard then
// possibly emptied) when the clipboard cannot be opened or the text not
// placed.
bool PutTextOnClipboard(const std::wstring& text);
