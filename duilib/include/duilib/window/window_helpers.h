// Small window helpers: closing the combo boxes' open drop lists, and the
// trace hooks.
#pragma once

#include <windows.h>

namespace DuiLib {

// Sends WM_CANCELMODE to every drop list ("kivo_dui_combobox_droplist"),
// giving up on a hung one after 500 ms.
void DUI_EnterCancelMode();
void DUI__Trace(const wchar_t* format, ...);
// The name of a common window message, else its number as "0x%04X" in one
// static buffer that the next call overwrites.
const wchar_t* DUI__TraceMsg(UINT message);

}  // namespace DuiLib
