#include "meetplanner/windows/popup_window.h"

#include <algorithm>
#include <utility>

#include "duilib/core/high_dpi.h"
#include "duilib/drawing/high_contrast.h"
#include "duilib/drawing/image_info.h"
#include "duilib/drawing/render_clip.h"
#include "duilib/drawing/render_engine.h"
#include "duilib/layouts/container_ui.h"
#include "duilib/window/paint_manager_ui.h"
#include "meetplanner/state/global_info.h"
#include "meetplanner/windows/gdiplus_image.h"
#include "meetplanner/windows/monitor_table.h"
#include "meetplanner/windows/window_utils.h"
#include "wlog/wlog.h"

namespace {

constexpr wchar_t kImageType[] = L"KPIMGRES";
// The gap a high-contrast frame needs to stay clear of the anchor (logical).
constexpr int kHighContrastGap = 4;

// A popup shown without an arrow sits in the middle of the relative
// window's monitor.
bool CenterPopupOnMonitor(HWND popup, HWND relative) {
  return CenterWindowOnMonitor(popup, relative) != FALSE;
}

// The frame's margins as they lie once the image is turned for `side`.
RECT CornersFor(int side, const RECT& m) {
  switch (side) {
    case kPopupRight:
      return RECT{m.bottom, m.left, m.top, m.right};
    case kPopupBelow:
      return RECT{m.right, m.bottom, m.left, m.top};
    case kPopupLeft:
      return RECT{m.top, m.right, m.bottom, m.left};
    default:
      return m;
  }
}

bool RotationFor(int side, Gdiplus::RotateFlipType* type) {
  switch (side) {
    case kPopupRight:
      *type = Gdiplus::Rotate90FlipNone;
      return true;
    case kPopupBelow:
      *type = Gdiplus::Rotate180FlipNone;
      return true;
    case kPopupLeft:
      *type = Gdiplus::Rotate270FlipNone;
      return true;
    case kPopupAbove:
      *type = Gdiplus::RotateNoneFlipNone;
      return true;
    default:
      return false;
  }
}

// Where the arrow's band lies along the edge that carries it once the frame
// image is turned for `side`: half turns (below) and three-quarter turns
// (left) put it at the far end, measured from the image's other edge.
void BandFor(int side, int length, int bandStart, int bandEnd, int* start, int* end) {
  if (side == kPopupBelow || side == kPopupLeft) {
    *start = length - bandEnd;
    *end = length - bandStart;
  } else {
    *start = bandStart;
    *end = bandEnd;
  }
}

void DrawPart(HDC dc, HBITMAP bitmap, const RECT& dest, const RECT& paint, const RECT& source,
              const RECT& corners, DuiLib::IScalable* scale) {
  DuiLib::CRenderEngine::DrawImage(dc, bitmap, dest, paint, source, corners, RECT{}, true, 255, false, false,
                                   false, L"", L"", true, false, scale);
}

}  // namespace

void CTransparentBkContainer::DoPaint(HDC dc, const RECT& paint) {
  RECT area;
  if (!::IntersectRect(&area, &paint, &m_rcItem)) return;
  paint_ = paint;
  CVerticalLayoutUI::DoPaint(dc, paint);
}

void CTransparentBkContainer::PaintBkColor(HDC dc) {
  if (DuiLib::HighContrastSupportAndModeON() || owner_ == nullptr) {
    CVerticalLayoutUI::PaintBkColor(dc);
    return;
  }
  owner_->DrawBackground(dc, paint_);
}

void CTransparentBkContainer::PaintBkImage(HDC dc) {
  if (DuiLib::HighContrastSupportAndModeON() || owner_ == nullptr) CVerticalLayoutUI::PaintBkImage(dc);
}

void CTransparentBkContainer::PaintStatusImage(HDC dc) {
  if (DuiLib::HighContrastSupportAndModeON() || owner_ == nullptr) CVerticalLayoutUI::PaintStatusImage(dc);
}

void CTransparentBkContainer::PaintText(HDC dc) {
  if (DuiLib::HighContrastSupportAndModeON() || owner_ == nullptr) CVerticalLayoutUI::PaintText(dc);
}

void CTransparentBkContainer::PaintBorder(HDC dc) {
  if (DuiLib::HighContrastSupportAndModeON() || owner_ == nullptr) CVerticalLayoutUI::PaintBorder(dc);
}

CPopupWindow::CPopupWindow(bool arrowEnabled, UINT contentLayout)
    : arrowEnabled_(arrowEnabled), arrowShown_(arrowEnabled), contentLayout_(contentLayout) {}

CPopupWindow::CPopupWindow(const wchar_t* imageName, const RECT& margins, const RECT& arrowBand,
                           bool arrowEnabled, UINT contentLayout)
    : arrowEnabled_(arrowEnabled),
      arrowShown_(arrowEnabled),
      contentLayout_(contentLayout),
      imageName_(imageName != nullptr ? imageName : L"popup.png"),
      margins_(margins),
      bandStart_(arrowBand.left),
      bandEnd_(arrowBand.right) {}

CPopupWindow::~CPopupWindow() = default;

HWND CPopupWindow::CreatePopup(HWND owner, const wchar_t* name, UINT scale) {
  return Create(owner, name, WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                WS_EX_TOOLWINDOW | WS_EX_WINDOWEDGE, 0, 0, 0, 0, nullptr, scale, owner, false);
}

void CPopupWindow::BuildFrame() {
  SetWindowIcons();
  DuiLib::CPaintManagerUI* manager = CreatePaintManager();
  DuiLib::CControlUI* root = nullptr;
  if (CGlobalInfo* global = CGlobalInfo::Get()) {
    const Brm::CStringT<wchar_t> layout = global->LoadTextResource(GetSkinId(), "XML");
    if (!layout.IsEmpty()) {
      DuiLib::CDialogBuilder builder;
      root = builder.Create(DuiLib::STRINGorID(layout.c_str()), nullptr, this, manager);
    }
  }
  if (root == nullptr) {
    WLOG(0) << L"the popup's frame layout did not build";
  }
  manager->AttachDialog(root);
  manager->AddNotifier(this);
  ApplyUIFontFace();
  InitPopupContent();
}

void CPopupWindow::OnFinalMessage(HWND hwnd) {
  content_ = nullptr;
  CKUIWindowBaseImpl::OnFinalMessage(hwnd);
}

void CPopupWindow::InitPopupContent() {
  if (paintManager_ == nullptr) return;
  DuiLib::CControlUI* all = paintManager_->FindControl(L"all");
  content_ = all != nullptr ? static_cast<DuiLib::CContainerUI*>(all->GetInterface(L"Container")) : nullptr;
  if (content_ == nullptr) {
    ::OutputDebugStringW(L"Attach UI fails. Check XML please!!!\n");
  } else {
    content_->SetInset(margins_);
    DuiLib::CControlUI* built = nullptr;
    if (CGlobalInfo* global = CGlobalInfo::Get()) {
      const Brm::CStringT<wchar_t> layout = global->LoadTextResource(contentLayout_, "XML");
      if (!layout.IsEmpty()) {
        DuiLib::CDialogBuilder builder;
        built = builder.Create(DuiLib::STRINGorID(layout.c_str()), nullptr, this, paintManager_.get());
      }
    }
    if (built != nullptr) content_->Add(built);
  }
  OnInitContent();
}

DuiLib::CControlUI* CPopupWindow::CreateControl(LPCWSTR className) {
  if (className != nullptr && std::wcscmp(className, L"TransparentContainer") == 0)
    return new CTransparentBkContainer(this);
  return paintManager_ != nullptr && className != nullptr ? DuiLib::CPaintManagerUI::CreateControl(className)
                                                          : nullptr;
}

bool CPopupWindow::ShowAt(const RECT* anchor, int side, float ratio, int gap, bool noShow) {
  anchor_ = anchor != nullptr ? *anchor : RECT{};
  side_ = side;
  ratio_ = std::min(1.0f, std::max(0.0f, ratio));
  gap_ = DuiLib::CHighDpi::ToPixel(gap, static_cast<DuiLib::IScalable*>(this));
  HWND window = GetHWND();
  if (!::IsWindow(window)) return false;
  Reposition();
  if (noShow) return true;
  const LONG_PTR exStyle = ::GetWindowLongPtrW(window, GWL_EXSTYLE);
  ::ShowWindow(window, (exStyle & WS_EX_NOACTIVATE) != 0 ? SW_SHOWNOACTIVATE : SW_SHOW);
  return true;
}

bool CPopupWindow::ShowCentered(HWND relative, bool noShow) {
  anchor_ = RECT{};
  side_ = kPopupAbove;
  ratio_ = 0.5f;
  HWND window = GetHWND();
  if (!::IsWindow(window)) return false;
  Reposition();
  CenterPopupOnMonitor(window, relative);
  if (!noShow) ::ShowWindow(window, SW_SHOW);
  return true;
}

bool CPopupWindow::HidePopup() {
  if (!::IsWindow(GetHWND())) return false;
  ::ShowWindow(GetHWND(), SW_HIDE);
  return true;
}

bool CPopupWindow::Reposition() {
  HWND window = GetHWND();
  if (!::IsWindow(window)) return false;
  const RECT rc = CalcWindowRect();
  if (content_ != nullptr) {
    if (arrowShown_) {
      PrepareArrowBitmap();
      content_->SetInset(DuiLib::CHighDpi::ToPixel(corners_, static_cast<DuiLib::IScalable*>(this)), true);
    } else {
      content_->SetInset(DuiLib::CHighDpi::ToPixel(margins_, static_cast<DuiLib::IScalable*>(this)), true);
    }
  } else if (arrowShown_) {
    PrepareArrowBitmap();
  }
  return ::MoveWindow(window, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, FALSE) != FALSE;
}

void CPopupWindow::UpdateContent() {
  if (content_ != nullptr) content_->NeedUpdate();
}

void CPopupWindow::SetCustomImage(const Brm::CStringT<wchar_t>& name) {
  customImageName_ = name.c_str();
}

void CPopupWindow::UseCustomImage(bool use) {
  useCustomImage_ = use;
}

const wchar_t* CPopupWindow::FrameImageName() const {
  return useCustomImage_ ? customImageName_.c_str() : imageName_.c_str();
}

RECT CPopupWindow::CalcWindowRect() {
  DuiLib::IScalable* scale = this;
  const SIZE content = GetContentSize();
  const int cx = content.cx, cy = content.cy;
  const RECT m = DuiLib::CHighDpi::ToPixel(margins_, scale);
  const RECT plain = {0, 0, cx + m.left + m.right, cy + m.top + m.bottom};
  if (::IsRectEmpty(&anchor_)) return plain;

  RECT work = {};
  GetMonitorRectOfRect(&anchor_, &work, TRUE);
  const int A = DuiLib::CHighDpi::ToPixel(bandEnd_ - bandStart_, scale);
  const int h = A / 2;
  int g = gap_;
  if (DuiLib::HighContrastSupportAndModeON()) g += DuiLib::CHighDpi::ToPixel(kHighContrastGap, scale);
  const RECT& an = anchor_;

  int order[4] = {side_, 0, 0, 0};
  for (int s = 0, n = 1; s < 4 && n < 4; ++s) {
    if (s != side_) order[n++] = s;
  }
  for (int side : order) {
    if (side < 0 || side > 3) continue;
    const RECT cornersLogical = CornersFor(side, margins_);
    const RECT c = DuiLib::CHighDpi::ToPixel(cornersLogical, scale);
    POINT p = {};
    int W = 0, H = 0;
    const bool horizontalEdge = side == kPopupAbove || side == kPopupBelow;
    if (horizontalEdge) {
      p.x = (an.left + an.right) >> 1;
      p.y = side == kPopupAbove ? an.top - g : an.bottom + g;
      W = cx + m.left + m.right;
      H = cy + m.top + m.bottom;
    } else {
      p.y = (an.top + an.bottom) >> 1;
      p.x = side == kPopupRight ? an.right + g : an.left - g;
      W = cx + m.top + m.bottom;
      H = cy + m.left + m.right;
    }
    bool fits = false;
    switch (side) {
      case kPopupAbove:
        fits = p.y - H >= work.top;
        break;
      case kPopupBelow:
        fits = p.y + H <= work.bottom;
        break;
      case kPopupRight:
        fits = p.x + W <= work.right;
        break;
      default:
        fits = p.x - W >= work.left;
        break;
    }
    if (horizontalEdge) {
      fits = fits && p.x - c.left - h >= work.left && p.x + c.right + h <= work.right;
    } else {
      fits = fits && p.y - c.top - h >= work.top && p.y + c.bottom + h <= work.bottom;
    }
    if (!fits) {
      // Only the first side tried keeps the caller's arrow position.
      ratio_ = 0.5f;
      continue;
    }
    const int L = horizontalEdge ? W : H;
    const int c1 = horizontalEdge ? c.left : c.top;
    const int c2 = horizontalEdge ? c.right : c.bottom;
    const int pos = horizontalEdge ? p.x : p.y;
    const int lo = horizontalEdge ? work.left : work.top;
    const int hi = horizontalEdge ? work.right : work.bottom;
    const int t0 = static_cast<int>((L - A) * ratio_ + h);
    int t = std::max(c1 + h, t0);
    t = std::min(L - c2 - h, t);
    t = std::max(t, std::max(0, pos + L - hi));
    t = std::min(t, pos - lo);
    if (t != t0 && L != A) ratio_ = static_cast<float>(t - h) / static_cast<float>(L - A);
    RECT rc = {};
    switch (side) {
      case kPopupAbove:
        rc = RECT{p.x - t, p.y - H, p.x - t + W, p.y};
        break;
      case kPopupBelow:
        rc = RECT{p.x - t, p.y, p.x - t + W, p.y + H};
        break;
      case kPopupRight:
        rc = RECT{p.x, p.y - t, p.x + W, p.y - t + H};
        break;
      default:
        rc = RECT{p.x - W, p.y - t, p.x, p.y - t + H};
        break;
    }
    corners_ = cornersLogical;
    side_ = side;
    arrowShown_ = arrowEnabled_;
    return rc;
  }
  RECT rc = plain;
  ::OffsetRect(&rc, an.left, an.top);
  arrowShown_ = false;
  RECT logical = DuiLib::CHighDpi::ToLogic(rc, scale);
  CMonitorTable::Instance().KeepRectOnScreen(&logical, TRUE, TRUE, scale);
  return DuiLib::CHighDpi::ToPixel(logical, scale);
}

void CPopupWindow::FreeArrowBitmap() {
  arrowBitmap_.reset();
  arrowBitmapWidth_ = arrowBitmapHeight_ = 0;
}

void CPopupWindow::PrepareArrowBitmap() {
  if (paintManager_ == nullptr || !arrowEnabled_) return;
  FreeArrowBitmap();
  CGlobalInfo* global = CGlobalInfo::Get();
  HMODULE resources = global != nullptr ? global->GetResourceModule() : nullptr;
  CGdiPlusImage image;
  if (resources == nullptr || !image.LoadFromResource(resources, FrameImageName(), kImageType)) return;
  Gdiplus::RotateFlipType rotation = Gdiplus::RotateNoneFlipNone;
  if (!RotationFor(side_, &rotation)) return;
  image.RotateFlip(rotation);
  const int w = image.GetWidth(), h = image.GetHeight();
  HDC paint = paintManager_->GetPaintDC();
  const platform::UniqueDC memory(::CreateCompatibleDC(paint));
  if (!memory) return;
  // A DIB section keeps the frame's alpha for the layered window.
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = -h;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  platform::UniqueBitmap bitmap(::CreateDIBSection(paint, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (bitmap) {
    const HGDIOBJ previous = ::SelectObject(memory.get(), bitmap.get());
    image.Draw(memory.get(),
               DuiLib::CHighDpi::ToLogic(RECT{0, 0, w, h}, static_cast<DuiLib::IScalable*>(this)), this);
    ::SelectObject(memory.get(), previous);
    arrowBitmap_ = std::move(bitmap);
    arrowBitmapWidth_ = w;
    arrowBitmapHeight_ = h;
  }
}

void CPopupWindow::DrawBackground(HDC dc, const RECT&) {
  if (paintManager_ == nullptr) return;
  RECT r = {};
  ::GetClientRect(GetHWND(), &r);
  const int rw = r.right - r.left, rh = r.bottom - r.top;
  const int A = DuiLib::CHighDpi::ToPixel(bandEnd_ - bandStart_, static_cast<DuiLib::IScalable*>(this));
  const RECT& c = corners_;
  if (arrowShown_ && arrowBitmap_) {
    const int bw = arrowBitmapWidth_, bh = arrowBitmapHeight_;
    // The frame image need not be symmetric: the band is cut where the
    // turn put it, so the arrow is drawn whole at the computed point.
    int b1 = 0, b2 = 0;
    if (side_ == kPopupAbove || side_ == kPopupBelow) {
      BandFor(side_, bw, bandStart_, bandEnd_, &b1, &b2);
      const int x1 = static_cast<int>((rw - A) * ratio_);
      DrawPart(dc, arrowBitmap_.get(), RECT{0, 0, x1, rh}, r, RECT{0, 0, b1, bh},
               RECT{c.left, c.top, 0, c.bottom}, this);
      DrawPart(dc, arrowBitmap_.get(), RECT{x1, 0, x1 + A, rh}, r, RECT{b1, 0, b2, bh},
               RECT{0, c.top, 0, c.bottom}, this);
      DrawPart(dc, arrowBitmap_.get(), RECT{x1 + A, 0, rw, rh}, r, RECT{b2, 0, bw, bh},
               RECT{0, c.top, c.right, c.bottom}, this);
    } else {
      BandFor(side_, bh, bandStart_, bandEnd_, &b1, &b2);
      const int y1 = static_cast<int>((rh - A) * ratio_);
      DrawPart(dc, arrowBitmap_.get(), RECT{0, 0, rw, y1}, r, RECT{0, 0, bw, b1},
               RECT{c.left, c.top, c.right, 0}, this);
      DrawPart(dc, arrowBitmap_.get(), RECT{0, y1, rw, y1 + A}, r, RECT{0, b1, bw, b2},
               RECT{c.left, 0, c.right, 0}, this);
      DrawPart(dc, arrowBitmap_.get(), RECT{0, y1 + A, rw, rh}, r, RECT{0, b2, bw, bh},
               RECT{c.left, 0, c.right, c.bottom}, this);
    }
    return;
  }
  DuiLib::TImageInfo* info = paintManager_->GetImageEx(FrameImageName(), kImageType);
  int iw = 0, ih = 0;
  HBITMAP bitmap = nullptr;
  if (info == nullptr || !info->PrepareDrawInfo(this, iw, ih, bitmap) || bitmap == nullptr) return;
  const RECT& m = margins_;
  DrawPart(dc, bitmap, RECT{0, 0, rw >> 1, rh}, r, RECT{0, 0, bandStart_, ih},
           RECT{m.left, m.top, 0, m.bottom}, this);
  DrawPart(dc, bitmap, RECT{rw >> 1, 0, rw, rh}, r, RECT{bandEnd_, 0, iw, ih},
           RECT{0, m.top, m.right, m.bottom}, this);
}

CMouseDragHandler::CMouseDragHandler(bool resizeBorders, int left, int top, int right, int bottom)
    : resizeBorders_(resizeBorders) {
  if (resizeBorders_) borders_ = RECT{left, top, right, bottom};
}

CMouseDragHandler::~CMouseDragHandler() {
  Detach();
}

void CMouseDragHandler::Attach(HWND window, DuiLib::CPaintManagerUI* manager) {
  Detach();
  window_ = window;
  manager_ = manager;
  if (manager_ != nullptr) manager_->AddMessageFilter(this);
}

void CMouseDragHandler::Detach() {
  if (manager_ != nullptr) manager_->RemoveMessageFilter(this);
  manager_ = nullptr;
  window_ = nullptr;
  dragging_ = false;
}

LRESULT CMouseDragHandler::MessageHandler(UINT message, WPARAM, LPARAM lParam, bool& handled) {
  handled = false;
  const POINT point = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  RECT client = {};
  switch (message) {
    case WM_SIZE:
      ::UpdateWindow(window_);
      break;
    case WM_NCHITTEST: {
      if (!resizeBorders_) return HTCLIENT;
      POINT p = point;
      ::ScreenToClient(window_, &p);
      if (::IsZoomed(window_)) return HTCLIENT;
      ::GetClientRect(window_, &client);
      const RECT& b = borders_;
      const bool left = p.x < client.left + b.left;
      const bool right = p.x > client.right - b.right;
      LRESULT hit = 0;
      if (p.y < client.top + b.top) {
        hit = left ? HTTOPLEFT : (right ? HTTOPRIGHT : HTTOP);
      } else if (p.y > client.bottom - b.bottom) {
        hit = left ? HTBOTTOMLEFT : (right ? HTBOTTOMRIGHT : HTBOTTOM);
      } else if (left) {
        hit = HTLEFT;
      } else if (right) {
        hit = HTRIGHT;
      }
      if (hit == 0) return HTCLIENT;
      handled = true;
      return hit;
    }
    case WM_LBUTTONDOWN: {
      ::GetClientRect(window_, &client);
      const RECT inner = {client.left + borders_.left, client.top + borders_.top,
                          client.right - borders_.right, client.bottom - borders_.bottom};
      if (::PtInRect(&inner, point)) {
        dragging_ = true;
        start_ = point;
      }
      break;
    }
    case WM_MOUSEMOVE:
      if (dragging_ && ::GetKeyState(VK_LBUTTON) < 0) {
        RECT rc = {};
        ::GetWindowRect(window_, &rc);
        ::OffsetRect(&rc, point.x - start_.x, point.y - start_.y);
        ::MoveWindow(window_, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, TRUE);
      }
      break;
    case WM_LBUTTONUP:
      dragging_ = false;
      break;
    default:
      break;
  }
  return 0;
}
