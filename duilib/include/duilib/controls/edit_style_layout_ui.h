// CEditStyleLayoutUI: lays its children out in lines, left to right, like
// the words of a text: a child that does not fit on the current line
// starts the next one. With auto height (the default) the layout's fixed
// height follows its content, so that its parent gives it room for every
// line; scrolling it vertically reports "listscroll" from its bar.
#pragma once

#include <windows.h>

#include "duilib/layouts/container_ui.h"

namespace DuiLib {

class CEditStyleLayoutUI : public CContainerUI {
 public:
  CEditStyleLayoutUI() = default;
  ~CEditStyleLayoutUI() override = default;

  LPCWSTR GetClass() const override;
  LPVOID GetInterface(LPCWSTR name) override;
  void SetPos(RECT rc, bool pixels = false) override;
  void SetAttribute(LPCWSTR name, LPCWSTR value) override;
  // With auto height and no fixed height: the height of the flowed
  // children for the width available; it is kept as the fixed height.
  SIZE EstimateSize(SIZE szAvailable, bool pixels = false) override;
  void ReLayout(UINT oldDpi, UINT newDpi) override;
  void ReLayoutSelf(UINT oldDpi, UINT newDpi) override;
  void SetScrollPos(SIZE szPos, bool pixels = false) override;

  // With auto height a change of the children asks the parent to lay out
  // again, since the layout's height changes with them.
  bool Add(CControlUI* control) override;
  bool AddAt(CControlUI* control, int index) override;
  bool Remove(CControlUI* control) override;
  bool RemoveAt(int index) override;
  void RemoveAll() override;

  void SetSpace(int space, bool pixels = false);
  int GetSpace(bool pixels = false);
  void SetLineSpace(int space, bool pixels = false);
  int GetLineSpace(bool pixels = false);
  void SetAutoHeight(bool autoHeight) { m_bAutoHeight = autoHeight; }
  bool IsAutoHeight() const { return m_bAutoHeight; }

 private:
  // Flows the visible, non-floating children through `width` pixels and
  // answers the content height; places them when `origin` is given (the
  // top-left corner of the first line).
  int FlowChildren(int width, int height, const POINT* origin);

  int m_iSpace = 0;
  int m_iLineSpace = 0;
  bool m_bAutoHeight = true;
};

}  // namespace DuiLib
