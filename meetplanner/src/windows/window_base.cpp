/*
 * Gives a DuiLib window its common plumbing: a paint manager, message and dialog routing, icons,
 * and sizing to content. The paint manager is the state the rest leans on: CreatePaintManager
 * makes it once the window handle exists, and the final window message or the destructor drops it,
 * so the methods that use it check for null first. Messages reach it before the default handling.
 * The measuring methods calculate in device pixels and return logical units.
 */
#include "meetplanner/windows/window_base.h"

#include <algorithm>
#include <cwchar>

#include <gdiplus.h>

#include "duilib/core/high_dpi.h"
#include "duilib/drawing/global_font.h"
#include "duilib/layouts/vertical_layout_ui.h"
#include "meetplanner/state/global_info.h"
#include "meetplanner/windows/dui_lib_utils.h"
#include "meetplanner/windows/monitor_table.h"
#include "meetplanner/windows/window_utils.h"

namespace {

constexpr UINT kSmallIcon = 123;
constexpr UINT kBigIcon = 124;

}  // namespace

CKUIWindowBaseImpl::~CKUIWindowBaseImpl() {
  DestroyWindowIcons();
  paintManager_.reset();
}

void CKUIWindowBaseImpl::Notify(DuiLib::TNotifyUI& msg) {
  if (msg.sType == L"dialogidok") {
    OnDialogOK();
  } else if (msg.sType == L"dialogidcancel") {
    OnDialogCancel();
  } else {
    OnNotify(msg);
  }
}

DuiLib::CControlUI* CKUIWindowBaseImpl::CreateControl(LPCWSTR) {
  return nullptr;
}

void CKUIWindowBaseImpl::SetWindowIcons() {
  CGlobalInfo* global = CGlobalInfo::Get();
  // With no global state the module is null, and Set then drops the old icons and loads none.
  icons_.Set(GetHWND(), global != nullptr ? global->GetResourceModule() : nullptr, kSmallIcon, kBigIcon);
}

void CKUIWindowBaseImpl::DestroyWindowIcons() {
  icons_.Destroy();
}

void CKUIWindowBaseImpl::ApplyUIFontFace() {
  ::ApplyUIFontFace(paintManager_.get());
}

void ApplyUIFontFace(DuiLib::CPaintManagerUI* manager) {
  // This call must come first: it runs the one-time font check whose outcome IsUIFontInstalled
  // merely reads. In the other order, the first caller would be told that an installed font is
  // missing.
  const Brm::CStringT<wchar_t> face = GetUIFontFace();
  if (IsUIFontInstalled() || manager == nullptr) return;
  manager->ReplaceFontFamily(PreferredUIFontFace(), face.c_str());
}

DuiLib::CPaintManagerUI* CKUIWindowBaseImpl::CreatePaintManager() {
  // The old manager is destroyed before the new one is built, so two never serve this window at
  // once. Pointers returned by an earlier call dangle from here on; the object keeps ownership of
  // the new one.
  paintManager_.reset();
  paintManager_ = std::make_unique<DuiLib::CPaintManagerUI>();
  paintManager_->Init(GetHWND());
  return paintManager_.get();
}

LRESULT CKUIWindowBaseImpl::RouteMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (paintManager_ != nullptr && paintManager_->MessageHandler(message, wParam, lParam, result))
    return result;
  return CWindowWnd::HandleMessage(message, wParam, lParam);
}

void CKUIWindowBaseImpl::OnFinalMessage(HWND) {
  paintManager_.reset();
}

int CKUIWindowBaseImpl::MeasureLabelTextWidth(DuiLib::CLabelUI* label, bool allowPrefix) {
  // A label attached to another manager yields 0, because its font index is looked up in this
  // window's manager.
  if (paintManager_ == nullptr || label == nullptr || label->GetManager() != paintManager_.get()) return 0;
  DuiLib::CGlobalFont* font = paintManager_->GetFontInfo(label->GetFont(), label->GetScaleFactor());
  if (font == nullptr) return 0;
  HDC dc = paintManager_->GetPaintDC();
  const HGDIOBJ previous = ::SelectObject(dc, font->GetHFont());
  RECT rc = {0, 0, label->GetFixedWidth(true), label->GetFixedHeight(true)};
  // With DT_CALCRECT and a single line, DrawText draws nothing and moves the right edge to the end
  // of the text, so the label's fixed width does not cap the result. DT_NOPREFIX makes an
  // ampersand count as a visible character.
  const UINT format = DT_CALCRECT | DT_SINGLELINE | (allowPrefix ? 0u : static_cast<UINT>(DT_NOPREFIX));
  ::DrawTextW(dc, label->GetText().GetData(), -1, &rc, format);
  ::SelectObject(dc, previous);
  return DuiLib::CHighDpi::ToLogic(static_cast<int>(rc.right - rc.left),
                                   static_cast<DuiLib::IScalable*>(this));
}

int CKUIWindowBaseImpl::MeasureLabelTextHeight(DuiLib::CLabelUI* label, int minWidth, bool allowPrefix) {
  if (paintManager_ == nullptr || label == nullptr || label->GetManager() != paintManager_.get()) return 0;
  DuiLib::IScalable* scale = this;
  const RECT padding = label->GetTextPadding(true);
  // The wrapping width is the larger of the two widths, less the side padding, all in pixels. At
  // 150% scaling, a minWidth of 200 becomes 300; against a fixed width of 240 and padding of 10 on
  // each side, the text wraps at 280.
  const int width = std::max(DuiLib::CHighDpi::ToPixel(minWidth, scale), label->GetFixedWidth(true)) -
                    padding.left - padding.right;
  RECT rc = {0, 0, width, 9999};
  DuiLib::CGlobalFont* font = paintManager_->GetFontInfo(label->GetFont(), label->GetScaleFactor());
  const Brm::CStringT<wchar_t> text(label->GetText().GetData());
  bool measured = false;
  if (font != nullptr && paintManager_->IsBackgroundTransparent()) {
    // GDI text would lose the layered window's alpha: GDI+ lays it out
    // where it knows the face; otherwise GDI measures as for any window.
    const Gdiplus::Font gdiplusFont(
        font->GetFontName().GetData(), static_cast<Gdiplus::REAL>(font->GetFontSize()),
        font->IsBold() ? Gdiplus::FontStyleBold : Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
    // GDI+ cannot build every font that GDI can; on failure, measured stays false and the GDI
    // branch below takes over.
    if (gdiplusFont.GetLastStatus() == Gdiplus::Ok) {
      Gdiplus::StringFormat format;
      format.SetAlignment(Gdiplus::StringAlignmentNear);
      format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
      const Gdiplus::SizeF size = MeasureWrappedTextHeight(gdiplusFont, &format, text, width);
      // The cast truncates, so adding 1 first keeps a fractional height from being cut: 35.2 gives
      // 36.
      rc.bottom = static_cast<LONG>(rc.top + size.Height + 1);
      measured = true;
    }
  }
  if (font != nullptr && !measured) {
    HDC dc = paintManager_->GetPaintDC();
    const HGDIOBJ previous = ::SelectObject(dc, font->GetHFont());
    // DT_WORDBREAK keeps the given width and moves the bottom edge to fit the wrapped lines. The
    // allowPrefix choice has effect on this GDI path only.
    const UINT format = DT_CALCRECT | DT_WORDBREAK | (allowPrefix ? 0u : static_cast<UINT>(DT_NOPREFIX));
    ::DrawTextW(dc, text.c_str(), -1, &rc, format);
    ::SelectObject(dc, previous);
  }
  return DuiLib::CHighDpi::ToLogic(static_cast<int>(rc.bottom - rc.top + padding.top + padding.bottom),
                                   scale);
}

void CKUIWindowBaseImpl::FitWidthToRoot() {
  DuiLib::CControlUI* root = paintManager_ != nullptr ? paintManager_->GetRoot() : nullptr;
  if (root == nullptr) return;
  CDuiLibUtils utils;
  int needed = 0;
  // The vertical layout is tested first because it is a container too and would otherwise get the
  // general width calculation.
  if (auto* vertical = dynamic_cast<DuiLib::CVerticalLayoutUI*>(root)) {
    needed = utils.GetVerticalLayoutWidth(vertical);
  } else if (auto* container = dynamic_cast<DuiLib::CContainerUI*>(root)) {
    needed = utils.GetContainerWidth(container);
  } else {
    return;
  }
  DuiLib::IScalable* scale = this;
  RECT client = {};
  ::GetClientRect(GetHWND(), &client);
  const int clientWidth = DuiLib::CHighDpi::ToLogic(static_cast<int>(client.right - client.left), scale);
  // The window only ever grows here; content that already fits leaves its size and position alone.
  if (needed <= 0 || needed <= clientWidth) return;
  RECT window = {};
  ::GetWindowRect(GetHWND(), &window);
  RECT logical = DuiLib::CHighDpi::ToLogic(window, scale);
  // Adding the client shortfall to the outer rectangle leaves the frame thickness as it was:
  // content of 520 in a client width of 480 widens the window by 40 logical units, which is 60
  // pixels at 150%.
  logical.right += needed - clientWidth;
  CMonitorTable::Instance().KeepRectOnScreen(&logical, TRUE, FALSE, scale);
  const RECT rc = DuiLib::CHighDpi::ToPixel(logical, scale);
  ::MoveWindow(GetHWND(), rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, TRUE);
}
