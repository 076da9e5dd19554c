/*
 * Sends debug text to a replaceable sink, or to OutputDebugStringW while none is set; formatted
 * text passes through a stack buffer first.
 */
#include "winhelpers/debug_output.h"

#include <windows.h>

#include <cstdarg>
#include <cwchar>

namespace winhelpers {
namespace {
DebugOutputSink g_sink = nullptr;
}  // namespace

void DebugOut(const wchar_t* text) {
  if (!text) return;
  if (g_sink)
    g_sink(text);
  else
    ::OutputDebugStringW(text);
}

void DebugOutF(const wchar_t* format, ...) {
  wchar_t buffer[1024] = {};
  va_list args;
  va_start(args, format);
  std::vswprintf(buffer, 1024, format, args);
  va_end(args);
  DebugOut(buffer);
}

// Returns the replaced sink so the caller can restore it.
DebugOutputSink SetDebugOutputSink(DebugOutputSink sink) {
  DebugOutputSink previous = g_sink;
  g_sink = sink;
  return previous;
}

}  // namespace winhelpers
