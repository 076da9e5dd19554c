// Collects what the helpers write to the debugger output while it lives.
#pragma once

#include <string>
#include <vector>

#include "winhelpers/debug_output.h"

// Use one capture at a time: all of them share one list, and creating another empties it.
class DebugCapture {
 public:
  // The replaced sink is kept so that the destructor can put it back.
  DebugCapture() : previous_(winhelpers::SetDebugOutputSink(&Collect)) { Lines().clear(); }
  ~DebugCapture() { winhelpers::SetDebugOutputSink(previous_); }
  DebugCapture(const DebugCapture&) = delete;
  DebugCapture& operator=(const DebugCapture&) = delete;

  const std::vector<std::wstring>& lines() const { return Lines(); }
  bool Saw(const std::wstring& text) const {
    for (const std::wstring& line : Lines())
      if (line == text) return true;
    return false;
  }

 private:
  // The list is static because Collect receives only the text and has no object to store it in.
  static std::vector<std::wstring>& Lines() {
    static std::vector<std::wstring> lines;
    return lines;
  }
  static void Collect(const wchar_t* text) { Lines().push_back(text); }
  winhelpers::DebugOutputSink previous_;
};
