// Diagnostics of the shared Windows helpers go to the debugger output, not to
// the log. DebugOut is the one place they pass through; tests may replace the
// sink to read them.
#pragma once

namespace winhelpers {

// Writes `text` to the debugger output (or to the sink set below).
void DebugOut(const wchar_t* text);
// printf-style form (wide %s), formatted into at most 1024 characters.
void DebugOutF(const wchar_t* format, ...);

using DebugOutputSink = void (*)(const wchar_t* text);
// Replaces the sink (null restores OutputDebugStringW); returns the previous.
DebugOutputSink SetDebugOutputSink(DebugOutputSink sink);

}  // namespace winhelpers
