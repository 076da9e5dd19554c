// Captures the lines of the debug logger (wlog) while it lives; the
// logger's previous sink is put back afterwards. One capture at a time.
#pragma once

#include <string>
#include <vector>

#include "wlog/wlog.h"

namespace test_support {

class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // Every line logged since the capture began, each ending with '\n'.
  const std::vector<std::wstring>& lines() const;
  // Whether a line holds `text`.
  bool Contains(const std::wstring& text) const;

 private:
  Output2CONSOLE::SinkFn previous_;
};

}  // namespace test_support
