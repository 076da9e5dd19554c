// CTabLayoutUI: shows one of its children at a time.
#pragma once

#include <windows.h>

#include "duilib/layouts/container_ui.h"

namespace DuiLib {

// Tracks the shown child as an index beside the container's own child list, so inserting or
// removing an earlier child changes which control that index means.
class CTabLayoutUI : public CContainerUI {
 public:
  CTabLayoutUI() = default;
  ~CTabLayoutUI() override = default;

  LPCWSTR GetClass() const override;
  LPVOID GetInterface(LPCWSTR name) override;

  bool Add(CControlUI* control) override;
  bool AddAt(CControlUI* control, int index) override;
  bool Remove(CControlUI* control) override;
  void RemoveAll() override;
  int GetCurSel() const;
  bool SelectItem(int index);
  bool SelectItem(CControlUI* control);

  void SetPos(RECT rc, bool pixels = false) override;
  void SetAttribute(LPCWSTR name, LPCWSTR value) override;

 protected:
  // Starts at -1, which matches no child; with index 2 selected, removing child 0 moves that
  // control to index 1.
  int m_iCurSel = -1;
};

}  // namespace DuiLib
