// CWaitCursor: shows the system's wait cursor for its lifetime and puts the
// previous cursor back when it ends.
#pragma once

#include <windows.h>

namespace DuiLib {

class CWaitCursor {
 public:
  CWaitCursor() : m_hOrigCursor(::SetCursor(::LoadCursorW(nullptr, IDC_WAIT))) {}
  ~CWaitCursor() { ::SetCursor(m_hOrigCursor); }
  CWaitCursor(const CWaitCursor&) = delete;
  CWaitCursor& operator=(const CWaitCursor&) = delete;

 private:
  HCURSOR m_hOrigCursor;  // shared system cursor, not owned
};

}  // namespace DuiLib
