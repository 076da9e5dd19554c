// CButtonUI: the push button, a label that tracks the mouse and the keyboard,
// shows its hot, pushed, focused and disabled states with colours, fonts and
// images, and sends "click" when activated (button released inside after a
// press inside, Enter or Space released, Down released on a drop-down
// button). CMultiImageButtonUI layers two more sets of state foreground
// images over the button's own.
//
// A notification handler may free the button (close the window, rebuild the
// tree): after sending one, the button touches none of its members.
#pragma once

#include "duilib/controls/button_base_ui.h"
#include "duilib/controls/label_ui.h"

namespace DuiLib {

class CButtonUI : public CButtonBaseUI<CLabelUI> {
 public:
  CButtonUI();
  ~CButtonUI() override = default;

  LPCWSTR GetClass() const override;
  LPVOID GetInterface(LPCWSTR name) override;
  void SetAttribute(LPCWSTR name, LPCWSTR value) override;
  SIZE EstimateSize(SIZE szAvailable, bool pixels = false) override;
  void PaintBkColor(HDC hDC) override;
  void PaintBkImage(HDC hDC) override;
  void PaintStatusImage(HDC hDC) override;
  void PaintText(HDC hDC) override;
  CAccProxyObject* GetAccProxyObject() override;

  void SetHCMLabelStyle(bool labelStyle);
  bool IsHCMLabelStyle() const { return m_bHCMLabelStyle; }
  void SetHCMShowBkImage(bool show) { m_bHCMShowBkImage = show; }
  bool IsHCMShowBkImage() const { return m_bHCMShowBkImage; }
  void SetHCMSelectedState(bool selected);
  bool GetHCMSelectedState() const { return m_bHCMSelectedState; }
  void SetHCMToolButton(bool toolButton);
  bool IsHCMToolButton() const { return m_bHCMToolButton; }

 protected:
  // A tool button's frame shows only while hot, pushed or selected.
  bool ChooseHighContrastFrame(DWORD& color) override;
  void PaintButtonText(HDC hDC, DWORD color, int font);
  // Where the text goes: its padding's room, and under high contrast never
  // nearer the frame drawn round the button than a gap beside it (a text
  // aligned to the button's edge would touch it).
  RECT ButtonTextRect();

  bool m_bHCMLabelStyle = false;
  bool m_bHCMHotTextHighlight = true;
  bool m_bHCMShowBkImage = true;
  bool m_bHCMSelectedState = false;
  bool m_bHCMToolButton = false;
};

class CMultiImageButtonUI : public CButtonUI {
 public:
  ~CMultiImageButtonUI() override = default;

  void SetAttribute(LPCWSTR name, LPCWSTR value) override;
  void PaintStatusForeImage(HDC hDC) override;

  void SetForeImageGroup1(LPCWSTR normal, LPCWSTR hot, LPCWSTR pushed, LPCWSTR disabled);
  void SetForeImageGroup2(LPCWSTR normal, LPCWSTR hot, LPCWSTR pushed, LPCWSTR disabled);

 protected:
  // One layer: the first image that applies, disabled, hot, pushed, normal;
  // drawn without clearing it when it fails.
  void PaintForeImageGroup(HDC hDC, const CDuiString& normal, const CDuiString& hot, const CDuiString& pushed,
                           const CDuiString& disabled);

  CDuiString m_sGroup1[4];  // normal, hot, pushed, disabled
  CDuiString m_sGroup2[4];
};

}  // namespace DuiLib
