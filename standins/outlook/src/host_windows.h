// The host's top-level windows: an explorer window, and an inspector window
// that holds the editor child of class "AfxWndA" filling its client area, as
// the add-in expects of the host. Closing goes through the object model, so
// WM_CLOSE from outside is ignored.
#pragma once

#include <windows.h>

#include "platform/unique_handle.h"

platform::UniqueWindow CreateExplorerWindow();
platform::UniqueWindow CreateInspectorWindow(const wchar_t* caption, long width, long height);
