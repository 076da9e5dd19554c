// CRoundButtonUI: a button whose background is a filled rounded rectangle,
// the corner radius a ratio of its smaller side, with an optional border
// per state (normal, hot, pushed).
#pragma once

#include "duilib/controls/button_ui.h"

namespace DuiLib {

class CRoundButtonUI : public CButtonUI {
 public:
  enum eRoundButtonState { kNormal = 1, kHot = 2, kPushed = 4 };

  ~CRoundButtonUI() override = default;

  LPCWSTR GetClass() const override;
  LPVOID GetInterface(LPCWSTR name) override;
  void SetAttribute(LPCWSTR name, LPCWSTR value) override;
  void PaintBkColor(HDC hDC) override;

  void SetDisabledBkColor(DWORD color);
  DWORD GetDisabledBkColor() const { return m_dwDisabledBkColor; }
  void SetRoundRatio(float ratio);
  float GetRoundRatio() const { return m_fRoundRatio; }
  // The colour of state 1, 2 or 4; the state's bit joins the border mask.
  void SetRoundBorderColor(int state, DWORD color);
  void RemoveRoundBorderColor(int state);
  // The colour of a state whose border is set (`set` true), else 0.
  DWORD GetRoundBorderColor(int state, bool& set) const;
  void SetRoundBorderSize(int size);
  int GetRoundBorderSize() const { return m_nRoundBorderSize; }

  // A rounded rectangle on `rc` (pixels): radius `ratio` times the smaller
  // side, filled with `color`, outlined `width` pixels wide when `border`.
  static void DrawRoundRect(HDC hDC, const RECT& rc, float ratio, DWORD color, bool border, int width,
                            DWORD borderColor);

 private:
  DWORD m_dwDisabledBkColor = 0;
  float m_fRoundRatio = 0.25f;
  DWORD m_dwNormalBorderColor = 0;
  DWORD m_dwHotBorderColor = 0;
  DWORD m_dwPushedBorderColor = 0;
  int m_nBorderMask = 0;
  int m_nRoundBorderSize = 0;  // logical units
};

}  // namespace DuiLib
