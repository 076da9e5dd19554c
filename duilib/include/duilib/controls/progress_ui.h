// CProgressUI: a label that fills part of its rectangle in proportion to a
// value between a minimum and a maximum, with a colour, a fore image or
// both; a horizontal bar fills from the left, a vertical one from the
// bottom. Value changes are announced to screen readers, optionally only
// while the bar is focused and then at most once per period, a period that
// every progress bar of the process shares.
//
// Painting corrects the numbers first (a maximum not above the minimum
// becomes minimum + 1, the value is brought into range) and keeps the
// correction; until then every division by the span treats a span below 1
// as 1, so nothing divides by zero before the first paint.
#pragma once

#include <windows.h>

#include "duilib/controls/label_ui.h"

namespace DuiLib {

class CProgressUI : public CLabelUI {
 public:
  CProgressUI();
  ~CProgressUI() override = default;

  LPCWSTR GetClass() const override;
  LPVOID GetInterface(LPCWSTR name) override;
  void SetAttribute(LPCWSTR name, LPCWSTR value) override;
  void PaintBkColor(HDC hDC) override;
  void PaintStatusImage(HDC hDC) override;
  CAccProxyObject* GetAccProxyObject() override;

  bool IsHorizontal() const { return m_bHorizontal; }
  void SetHorizontal(bool horizontal = true);
  bool IsStretchForeImage() const { return m_bStretchForeImage; }
  void SetStretchForeImage(bool stretch = true);
  int GetMinValue() const { return m_nMin; }
  void SetMinValue(int min);
  int GetMaxValue() const { return m_nMax; }
  void SetMaxValue(int max);
  int GetValue() const { return m_nValue; }
  // Ignores a value equal to the current one or outside minimum..maximum.
  void SetValue(int value);
  LPCWSTR GetForeImage() const { return m_sForeImage.GetData(); }
  void SetForeImage(LPCWSTR image);
  DWORD GetForeColor() const { return m_dwForeColor; }
  void SetForeColor(DWORD color) { m_dwForeColor = color; }
  bool IsNotifyAccOnlyInFocused() const { return m_bNotifyAccOnlyInFocused; }
  void SetNotifyAccOnlyInFocused(bool only) { m_bNotifyAccOnlyInFocused = only; }
  UINT GetNotifyAccPeriod() const { return m_uNotifyAccPeriod; }
  void SetNotifyAccPeriod(int period) { m_uNotifyAccPeriod = static_cast<UINT>(period); }
  // What the bar shows: the offset of the value from the minimum, within
  // 0..span, in a span of maximum - minimum that is at least 1.
  int GetSpan() const;
  int GetOffset() const;

 protected:
  // The painting correction of minimum, maximum and value, kept.
  void NormalizeValues();
  // The filled part relative to the control's top-left corner, in pixels.
  RECT GetFilledPart() const;
  // length * part / whole, wide enough that ranges in the millions do not
  // overflow on the way (whole is not 0).
  static int Scale(int length, int part, int whole);

  bool m_bHorizontal = true;
  bool m_bStretchForeImage = true;
  int m_nMax = 100;
  int m_nMin = 0;
  int m_nValue = 0;
  CDuiString m_sForeImageModify;
  DWORD m_dwForeColor = 0;
  bool m_bNotifyAccOnlyInFocused = false;
  UINT m_uNotifyAccPeriod = 10000;
};

}  // namespace DuiLib
