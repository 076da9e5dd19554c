// CScrollBarUI: the drawn scroll bar: two arrow buttons, a thumb, a rail
// image centred on the thumb and a background, laid out along one axis.
// A scrolling container owns its bars: it sets their range and position,
// and a bar only reports to it what the user did (line, page or drag). A
// bar without an owner scrolls itself by its line size and its own length
// and tells the window with the "scroll" notification.
//
// Parts without images are drawn as frames; under high contrast the bar is
// drawn in the system's colours unless "highcontrast_showimage" is on.
#pragma once

#include <windows.h>

#include "duilib/controls/control_ui.h"

namespace DuiLib {

class CContainerUI;

class CScrollBarUI : public CControlUI {
 public:
  // The paint manager's timer of press-and-hold and of thumb dragging.
  static constexpr UINT kRepeatTimerId = 10;
  static constexpr UINT kRepeatPeriodMs = 30;

  CScrollBarUI();

  LPCWSTR GetClass() const override;
  LPVOID GetInterface(LPCWSTR name) override;
  void SetPos(RECT rc, bool pixels = false) override;
  void SetVisible(bool visible = true) override;
  void SetEnabled(bool enable = true) override;
  void SetFocus() override;
  void DoEvent(TEventUI& event) override;
  void SetAttribute(LPCWSTR name, LPCWSTR value) override;
  void DoPaint(HDC hDC, const RECT& rcPaint) override;
  void ReLayout(UINT oldDpi, UINT newDpi) override;

  CContainerUI* GetOwner() const { return m_pOwner; }
  void SetOwner(CContainerUI* owner) { m_pOwner = owner; }
  bool IsHorizontal() const { return m_bHorizontal; }
  void SetHorizontal(bool horizontal = true);
  int GetScrollRange(bool pixels = false);
  void SetScrollRange(int range, bool pixels = false);
  int GetScrollPos(bool pixels = false);
  void SetScrollPos(int pos, bool pixels = false);
  int GetLineSize(bool pixels = false);
  void SetLineSize(int size, bool pixels = false);
  bool GetShowButton1() const { return m_bShowButton1; }
  void SetShowButton1(bool show);
  bool GetShowButton2() const { return m_bShowButton2; }
  void SetShowButton2(bool show);
  void SetShow(bool show);
  bool IsShow() const { return m_bShow; }
  void SetNeed(bool need) { m_bNeed = need; }
  bool IsNeed() const { return m_bNeed; }
  void SetAbsoluteMode(bool absolute, float ratio);
  bool IsAbsoluteMode() const { return m_bAbsoluteMode; }

  LPCWSTR GetButton1NormalImage() const { return m_sButton1Images[kNormal].GetData(); }
  void SetButton1NormalImage(LPCWSTR image) { SetImage(m_sButton1Images[kNormal], image); }
  LPCWSTR GetButton1HotImage() const { return m_sButton1Images[kHot].GetData(); }
  void SetButton1HotImage(LPCWSTR image) { SetImage(m_sButton1Images[kHot], image); }
  LPCWSTR GetButton1PushedImage() const { return m_sButton1Images[kPushed].GetData(); }
  void SetButton1PushedImage(LPCWSTR image) { SetImage(m_sButton1Images[kPushed], image); }
  LPCWSTR GetButton1DisabledImage() const { return m_sButton1Images[kDisabled].GetData(); }
  void SetButton1DisabledImage(LPCWSTR image) { SetImage(m_sButton1Images[kDisabled], image); }
  LPCWSTR GetButton2NormalImage() const { return m_sButton2Images[kNormal].GetData(); }
  void SetButton2NormalImage(LPCWSTR image) { SetImage(m_sButton2Images[kNormal], image); }
  LPCWSTR GetButton2HotImage() const { return m_sButton2Images[kHot].GetData(); }
  void SetButton2HotImage(LPCWSTR image) { SetImage(m_sButton2Images[kHot], image); }
  LPCWSTR GetButton2PushedImage() const { return m_sButton2Images[kPushed].GetData(); }
  void SetButton2PushedImage(LPCWSTR image) { SetImage(m_sButton2Images[kPushed], image); }
  LPCWSTR GetButton2DisabledImage() const { return m_sButton2Images[kDisabled].GetData(); }
  void SetButton2DisabledImage(LPCWSTR image) { SetImage(m_sButton2Images[kDisabled], image); }
  LPCWSTR GetThumbNormalImage() const { return m_sThumbImages[kNormal].GetData(); }
  void SetThumbNormalImage(LPCWSTR image) { SetImage(m_sThumbImages[kNormal], image); }
  LPCWSTR GetThumbHotImage() const { return m_sThumbImages[kHot].GetData(); }
  void SetThumbHotImage(LPCWSTR image) { SetImage(m_sThumbImages[kHot], image); }
  LPCWSTR GetThumbPushedImage() const { return m_sThumbImages[kPushed].GetData(); }
  void SetThumbPushedImage(LPCWSTR image) { SetImage(m_sThumbImages[kPushed], image); }
  LPCWSTR GetThumbDisabledImage() const { return m_sThumbImages[kDisabled].GetData(); }
  void SetThumbDisabledImage(LPCWSTR image) { SetImage(m_sThumbImages[kDisabled], image); }
  LPCWSTR GetRailNormalImage() const { return m_sRailImages[kNormal].GetData(); }
  void SetRailNormalImage(LPCWSTR image) { SetImage(m_sRailImages[kNormal], image); }
  LPCWSTR GetRailHotImage() const { return m_sRailImages[kHot].GetData(); }
  void SetRailHotImage(LPCWSTR image) { SetImage(m_sRailImages[kHot], image); }
  LPCWSTR GetRailPushedImage() const { return m_sRailImages[kPushed].GetData(); }
  void SetRailPushedImage(LPCWSTR image) { SetImage(m_sRailImages[kPushed], image); }
  LPCWSTR GetRailDisabledImage() const { return m_sRailImages[kDisabled].GetData(); }
  void SetRailDisabledImage(LPCWSTR image) { SetImage(m_sRailImages[kDisabled], image); }
  LPCWSTR GetBkNormalImage() const { return m_sBkImages[kNormal].GetData(); }
  void SetBkNormalImage(LPCWSTR image) { SetImage(m_sBkImages[kNormal], image); }
  LPCWSTR GetBkHotImage() const { return m_sBkImages[kHot].GetData(); }
  void SetBkHotImage(LPCWSTR image) { SetImage(m_sBkImages[kHot], image); }
  LPCWSTR GetBkPushedImage() const { return m_sBkImages[kPushed].GetData(); }
  void SetBkPushedImage(LPCWSTR image) { SetImage(m_sBkImages[kPushed], image); }
  LPCWSTR GetBkDisabledImage() const { return m_sBkImages[kDisabled].GetData(); }
  void SetBkDisabledImage(LPCWSTR image) { SetImage(m_sBkImages[kDisabled], image); }

  // The parts computed by SetPos, in pixels; the thumb is all zero when
  // there is no room for one.
  RECT GetButton1Rect() const { return m_rcButton1; }
  RECT GetButton2Rect() const { return m_rcButton2; }
  RECT GetThumbRect() const { return m_rcThumb; }
  // Control state bits of the parts: hot 0x08, pushed 0x10, captured 0x40.
  UINT GetButton1State() const { return m_uButton1State; }
  UINT GetButton2State() const { return m_uButton2State; }
  UINT GetThumbState() const { return m_uThumbState; }

  void PaintBk(HDC hDC);
  void PaintButton1(HDC hDC);
  void PaintButton2(HDC hDC);
  void PaintThumb(HDC hDC);
  void PaintRail(HDC hDC);

 private:
  enum ImageState { kNormal = 0, kHot = 1, kPushed = 2, kDisabled = 3 };

  void SetImage(CDuiString& slot, LPCWSTR image);
  // The state image of `state` (disabled, else pushed, else hot) and then
  // the normal one, each emptied for good when it fails to draw; false when
  // none was drawn.
  bool DrawStateImages(HDC hDC, CDuiString* images, UINT state, const RECT& part);
  bool DrawPartImage(HDC hDC, CDuiString& image, const RECT& part);
  void PaintPartFrame(HDC hDC, const RECT& part);
  // Button 1 (first) or button 2: images, else a frame; an arrow under
  // high contrast.
  void PaintArrowButton(HDC hDC, bool first);
  void PaintHighContrastArrow(HDC hDC, const RECT& button, UINT state, bool first);
  bool UsesHighContrastColors();
  void ScrollLine(bool forward);
  void ScrollPage(bool forward);
  // Pages towards `pt` when it lies before the start or after the end of
  // `thumb`.
  void PageTowards(POINT pt, const RECT& thumb);
  void NotifyScroll();
  void HandleTimer();
  // Sets the position the thumb was dragged to (start plus the offset).
  void MoveThumbByDrag();

  bool m_bHorizontal = false;
  int m_nRange = 100;
  int m_nScrollPos = 0;
  int m_nLineSize = 8;
  CContainerUI* m_pOwner = nullptr;
  POINT m_ptLastMouse = {0, 0};
  int m_nLastScrollPos = 0;
  int m_nLastScrollOffset = 0;
  int m_nScrollRepeatDelay = 0;
  CDuiString m_sBkImages[4];
  bool m_bShowButton1 = true;
  RECT m_rcButton1 = {0, 0, 0, 0};
  UINT m_uButton1State = 0;
  CDuiString m_sButton1Images[4];
  bool m_bShowButton2 = true;
  RECT m_rcButton2 = {0, 0, 0, 0};
  UINT m_uButton2State = 0;
  CDuiString m_sButton2Images[4];
  RECT m_rcThumb = {0, 0, 0, 0};
  UINT m_uThumbState = 0;
  // The parts where the last paint drew them: what the user aims a press
  // at. Input is handled before the paint that follows a move, so the parts
  // may already lie elsewhere.
  bool m_bPartsShown = false;
  RECT m_rcButton1Shown = {0, 0, 0, 0};
  RECT m_rcButton2Shown = {0, 0, 0, 0};
  RECT m_rcThumbShown = {0, 0, 0, 0};
  CDuiString m_sThumbImages[4];
  CDuiString m_sRailImages[4];
  CDuiString m_sImageModify;
  bool m_bShow = true;
  bool m_bNeed = true;
  bool m_bAbsoluteMode = false;
  float m_fAbsoluteRatio = 0.01f;
};

}  // namespace DuiLib
