// COptionUI: a button with a selected state. Alone it toggles; options that
// share a group name in one window are radio buttons, of which only the
// newly selected one sends "selectchanged". The arrow keys walk the enabled,
// visible members of a group, wrapping. CCheckBoxUI: an option with check
// box words and, under high contrast, a square check mark.
//
// The window's group lists hold raw pointers: an option leaves its group
// whenever its paint manager changes and when it is destroyed.
#pragma once

#include "duilib/controls/button_ui.h"

namespace DuiLib {

class COptionUI : public CButtonUI {
 public:
  COptionUI();
  ~COptionUI() override;

  LPCWSTR GetClass() const override;
  LPVOID GetInterface(LPCWSTR name) override;
  bool Activate() override;
  void SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init = true) override;
  void SetEnabled(bool enable = true) override;
  bool DetachFromManager() override;
  bool AttachToManager(CPaintManagerUI* manager, CControlUI* parent) override;
  void DoEvent(TEventUI& event) override;
  void SetAttribute(LPCWSTR name, LPCWSTR value) override;
  void PaintBkColor(HDC hDC) override;
  void PaintText(HDC hDC) override;
  DWORD GetHighContrastAdapterBkColor() override;
  DWORD GetHighContrastFocusFrameColor() override;
  int GetAutoWidthFont() override;
  void PaintStatusBKImage(HDC hDC) override;
  void PaintStatusForeImage(HDC hDC) override;
  virtual void Selected(bool selected);
  virtual void SelectedWithoutNotify(bool selected);

  bool IsSelected() const { return m_bSelected; }
  LPCWSTR GetGroup() const { return m_sGroupName.GetData(); }
  void SetGroup(LPCWSTR name);

  LPCWSTR GetSelectedImage() const { return m_sSelectedImage.GetData(); }
  void SetSelectedImage(LPCWSTR image);
  LPCWSTR GetSelectedHotImage() const { return m_sSelectedHotImage.GetData(); }
  void SetSelectedHotImage(LPCWSTR image);
  LPCWSTR GetSelectedDisableImage() const { return m_sSelectedDisableImage.GetData(); }
  void SetSelectedDisableImage(LPCWSTR image);
  LPCWSTR GetForeSelectedImage() const { return m_sForeSelectedImage.GetData(); }
  void SetForeSelectedImage(LPCWSTR image);
  LPCWSTR GetForeSelectedDisableImage() const { return m_sForeSelectedDisableImage.GetData(); }
  void SetForeSelectedDisableImage(LPCWSTR image);
  void SetSelectedBkColor(DWORD color) { m_dwSelectedBkColor = color; }
  DWORD GetSelectBkColor() const { return m_dwSelectedBkColor; }
  void SetSelectedTextColor(DWORD color) { m_dwSelectedTextColor = color; }
  // 0 becomes the window's default text colour, kept from then on.
  DWORD GetSelectedTextColor();
  void SetSelectedFont(int index) { m_iSelectedFont = index; }
  int GetSelectedFont() const { return m_iSelectedFont; }
  void SetGlobalSelectedFont(LPCWSTR name);
  void SetOnlyHorizontallySwitchFocus(bool only) { m_bOnlyHorizontal = only; }
  void SetUWPStyleRadio(bool uwp) { m_bUWPStyleRadio = uwp; }
  bool IsUWPStyleRadio() const { return m_bUWPStyleRadio; }

  // Selects and focuses the next (or previous) enabled, visible member of
  // the group; false when the focus did not move.
  bool SwitchFocusToSibling(bool next, bool wrap);

  // The square at the left edge where high contrast draws the radio or
  // check mark (pixels).
  RECT GetHCCustomDrawFlag();

 protected:
  void DoSelected(bool selected, bool notify);
  void JoinGroup();
  void LeaveGroup();
  void PaintHCRadio(HDC hDC);

  bool m_bSelected = false;
  CDuiString m_sGroupName;
  DWORD m_dwSelectedBkColor = 0;
  DWORD m_dwSelectedTextColor = 0;
  CDuiString m_sSelectedImage;
  CDuiString m_sSelectedHotImage;
  CDuiString m_sSelectedDisableImage;
  CDuiString m_sForeSelectedImage;
  CDuiString m_sForeSelectedDisableImage;
  int m_iSelectedFont = -1;
  bool m_bOnlyHorizontal = false;
  bool m_bUWPStyleRadio = true;
};

class CCheckBoxUI : public COptionUI {
 public:
  CCheckBoxUI();
  ~CCheckBoxUI() override = default;

  LPCWSTR GetClass() const override;
  void SetAttribute(LPCWSTR name, LPCWSTR value) override;
  void PaintBkColor(HDC hDC) override;
  void PaintBorder(HDC hDC) override;

  void SetCheck(bool check) { Selected(check); }
  void SetCheckWithoutNotify(bool check) { SelectedWithoutNotify(check); }
  bool GetCheck() const { return IsSelected(); }
  void SetUWPStyleCheck(bool uwp) { m_bUWPStyleCheck = uwp; }
  bool IsUWPStyleCheck() const { return m_bUWPStyleCheck; }

 protected:
  // The tick in the square of side `rc` (pixels), in the ARGB `color`.
  void DrawCheckFlag(HDC hDC, const RECT& rc, DWORD color);

  bool m_bUWPStyleCheck = true;
};

}  // namespace DuiLib
