// CSliderUI: a progress bar with a thumb that the user moves with the
// mouse (press on the thumb and drag, or release anywhere on the track),
// the arrow keys and the wheel; every change is reported with the
// notification "valuechanged". The minimum sits at the left or bottom.
#pragma once

#include <windows.h>

#include "duilib/controls/progress_ui.h"

namespace DuiLib {

class CSliderUI : public CProgressUI {
 public:
  CSliderUI();
  ~CSliderUI() override = default;

  LPCWSTR GetClass() const override;
  LPVOID GetInterface(LPCWSTR name) override;
  UINT GetControlFlags() const override;
  void SetEnabled(bool enable = true) override;
  void DoEvent(TEventUI& event) override;
  void SetAttribute(LPCWSTR name, LPCWSTR value) override;
  void PaintBkColor(HDC hDC) override;
  void PaintStatusImage(HDC hDC) override;
  void PaintBorder(HDC hDC) override;
  // Also reached through ReLayoutSelf, which the base routes here.
  void ReLayout(UINT oldDpi, UINT newDpi) override;

  LPCWSTR GetThumbImage() const { return m_sThumbImage.GetData(); }
  void SetThumbImage(LPCWSTR image);
  LPCWSTR GetThumbHotImage() const { return m_sThumbHotImage.GetData(); }
  void SetThumbHotImage(LPCWSTR image);
  LPCWSTR GetThumbPushedImage() const { return m_sThumbPushedImage.GetData(); }
  void SetThumbPushedImage(LPCWSTR image);
  // The value change of one key press (logical) or wheel notch (pixels).
  int GetChangeStep(bool pixels = false);
  void SetChangeStep(int step, bool pixels = false);
  void SetThumbSize(SIZE size, bool pixels = false);
  // The thumb in the window; under high contrast 8 logical units square.
  RECT GetThumbRect(bool pixels = false);
  bool IsEditable() const { return m_bEditable; }
  void SetEditable(bool editable) { m_bEditable = editable; }
  bool IsDraggable() const { return m_bDraggable; }
  void SetDraggable(bool draggable) { m_bDraggable = draggable; }
  bool GetKeyRightMapUp() const { return m_bKeyRightMapUp; }
  void SetKeyRightMapUp(bool mapUp) { m_bKeyRightMapUp = mapUp; }
  // Control state bits of the thumb: hot 0x08, captured 0x40.
  UINT GetThumbState() const { return m_uThumbState; }

 private:
  SIZE GetThumbSizeInUse();
  // The value under the pointer; false when the track has no room beside
  // the thumb (then `value` is the minimum).
  bool ValueFromPoint(POINT pt, int& value);
  bool IsUsable() const { return IsEnabled() && m_bEditable; }
  // Draws one thumb image; a failed one is emptied for good.
  bool DrawThumbImage(HDC hDC, CDuiString& image, const RECT& thumb);
  void NotifyValueChanged();

  SIZE m_szThumb;
  UINT m_uThumbState = 0;
  int m_nStep = 1;
  CDuiString m_sThumbImage;
  CDuiString m_sThumbHotImage;
  CDuiString m_sThumbPushedImage;
  CDuiString m_sThumbImageModify;
  bool m_bEditable = true;
  bool m_bKeyRightMapUp = false;
  bool m_bDraggable = true;
};

}  // namespace DuiLib
