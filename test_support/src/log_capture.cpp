/*
 * Collects the lines sent to the Output2CONSOLE sink while a LogCapture lives, and puts the
 * previous sink back at its end.
 */
#include "test_support/log_capture.h"

namespace test_support {

namespace {

std::vector<std::wstring>& CapturedLines() {
  static std::vector<std::wstring> lines;
  return lines;
}

void Capture(const std::wstring& line) {
  CapturedLines().push_back(line);
}

}  // namespace

LogCapture::LogCapture() : previous_(Output2CONSOLE::SetSink(&Capture)) {
  // The list is static and outlives each capture, so an earlier one's lines must go.
  CapturedLines().clear();
}

LogCapture::~LogCapture() {
  Output2CONSOLE::SetSink(previous_);
}

const std::vector<std::wstring>& LogCapture::lines() const {
  return CapturedLines();
}

bool LogCapture::Contains(const std::wstring& text) const {
  for (const std::wstring& line : CapturedLines()) {
    if (line.find(text) != std::wstring::npos) return true;
  }
  return false;
}

}  // namespace test_support
