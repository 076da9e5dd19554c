// CPopupWindow: a borderless tool window that points at a rectangle of the
// screen (the anchor) with an arrow on one of its edges. It picks the side
// on which it fits into the work area of the anchor's monitor, trying the
// preferred side first, slides along the anchor to stay inside while the
// arrow keeps pointing at the anchor's centre line, and paints its frame
// from one image ("popup.png" of the resource module, stored with the arrow
// on the bottom edge pointing down) rotated for the chosen side.
//
// The frame layout (GetSkinId) holds a "TransparentContainer" with the
// container "all", into which the content layout is built. Subclasses build
// the frame on WM_CREATE as CKUIWindowBaseImpl describes, then call
// InitPopupContent. Sizes are logical (96-dpi) until they meet the screen.
#pragma once

#include <windows.h>

#include <string>

#include "brm/text/cstring.h"
#include "duilib/layouts/vertical_layout_ui.h"
#include "duilib/window/paint_manager_ui.h"
#include "meetplanner/windows/window_base.h"
#include "platform/unique_handle.h"

namespace DuiLib {
class CContainerUI;
}

// Paints the background of a popup's frame.
class ITransParentWnd {
 public:
  virtual void DrawBackground(HDC dc, const RECT& paint) = 0;

 protected:
  ~ITransParentWnd() = default;
};

// "TransparentContainer": a vertical layout whose background is the owning
// window's frame. Under high contrast it paints as a plain container.
class CTransparentBkContainer : public DuiLib::CVerticalLayoutUI {
 public:
  explicit CTransparentBkContainer(ITransParentWnd* owner) : owner_(owner) {}
  ~CTransparentBkContainer() override = default;

  void DoPaint(HDC dc, const RECT& paint) override;
  void PaintBkColor(HDC dc) override;
  void PaintBkImage(HDC dc) override;
  void PaintStatusImage(HDC dc) override;
  void PaintText(HDC dc) override;
  void PaintBorder(HDC dc) override;

 private:
  ITransParentWnd* owner_;
  RECT paint_ = {};
};

// Sides of the anchor the popup may lie on; the arrow is on the opposite edge.
enum PopupSide : int { kPopupRight = 0, kPopupBelow = 1, kPopupLeft = 2, kPopupAbove = 3 };

class CPopupWindow : public CKUIWindowBaseImpl, public ITransParentWnd {
 public:
  CPopupWindow(bool arrowEnabled, UINT contentLayout);
  CPopupWindow(const wchar_t* imageName, const RECT& margins, const RECT& arrowBand, bool arrowEnabled,
               UINT contentLayout);
  ~CPopupWindow() override;

  virtual HWND CreatePopup(HWND owner, const wchar_t* name, UINT scale);
  virtual UINT GetSkinId() const { return 507; }
  // `anchor` in screen pixels, `gap` logical; the ratio is clamped to [0, 1].
  virtual bool ShowAt(const RECT* anchor, int side, float ratio, int gap, bool noShow);
  virtual bool ShowCentered(HWND relative, bool noShow);
  virtual bool HidePopup();
  virtual bool Reposition();
  virtual void UpdateContent();
  virtual void SetCustomImage(const Brm::CStringT<wchar_t>& name);
  virtual void UseCustomImage(bool use);
  virtual void OnInitContent() = 0;
  // The content's size in pixels.
  virtual SIZE GetContentSize() = 0;
  // The window's rectangle in screen pixels for the stored anchor.
  virtual RECT CalcWindowRect();

  DuiLib::CControlUI* CreateControl(LPCWSTR className) override;
  void DrawBackground(HDC dc, const RECT& paint) override;

  bool IsArrowShown() const { return arrowShown_; }
  int GetSide() const { return side_; }
  float GetArrowRatio() const { return ratio_; }

 protected:
  // Builds the content layout into "all", then OnInitContent.
  void InitPopupContent();
  // Builds the frame layout as the base describes, then InitPopupContent.
  void BuildFrame();
  // The content goes with the window's tree.
  void OnFinalMessage(HWND hwnd) override;

 private:
  const wchar_t* FrameImageName() const;
  void PrepareArrowBitmap();
  void FreeArrowBitmap();

  bool arrowEnabled_;
  bool arrowShown_;
  RECT anchor_ = {};
  int side_ = kPopupAbove;
  float ratio_ = 0.5f;
  int gap_ = 0;
  UINT contentLayout_;
  std::wstring imageName_ = L"popup.png";
  std::wstring customImageName_;
  bool useCustomImage_ = false;
  RECT margins_ = {20, 15, 20, 25};
  int bandStart_ = 125;
  int bandEnd_ = 150;
  platform::UniqueBitmap arrowBitmap_;
  int arrowBitmapWidth_ = 0;
  int arrowBitmapHeight_ = 0;
  RECT corners_ = {};
  DuiLib::CContainerUI* content_ = nullptr;
};

// Moves a window by dragging it with the left button and, when asked, gives
// it resize borders of the given widths (pixels) on its client area.
class CMouseDragHandler : public DuiLib::IMessageFilterUI {
 public:
  CMouseDragHandler(bool resizeBorders, int left, int top, int right, int bottom);
  ~CMouseDragHandler();
  CMouseDragHandler(const CMouseDragHandler&) = delete;
  CMouseDragHandler& operator=(const CMouseDragHandler&) = delete;

  void Attach(HWND window, DuiLib::CPaintManagerUI* manager);
  void Detach();
  LRESULT MessageHandler(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override;

 private:
  HWND window_ = nullptr;
  DuiLib::CPaintManagerUI* manager_ = nullptr;
  bool resizeBorders_;
  RECT borders_ = {};
  bool dragging_ = false;
  POINT start_ = {};
};
