// Word's document interface id. The inspector's WordEditor is queried for it
// to tell a Word editor from any other editor object; members are then
// called through IDispatch by name (word_members.h).
#pragma once

#include <windows.h>
#include <oaidl.h>

namespace word {

MIDL_INTERFACE("0002096B-0000-0000-C000-000000000046") _Document : public IDispatch{};

}  // namespace word

__CRT_UUID_DECL(word::_Document, 0x0002096B, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46)
