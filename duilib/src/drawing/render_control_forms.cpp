// The render engine's forms for controls: image and inline-markup drawing
// that follow the control's high contrast, text measurement at a scale
// source, and rendering a control into a bitmap. Also the high-contrast
// text-colour providers' control walk.
#include <windows.h>

#include "duilib/controls/control_ui.h"
#include "duilib/core/high_dpi.h"
#include "duilib/core/scalable.h"
#include "duilib/drawing/global_font.h"
#include "duilib/drawing/high_contrast.h"
#include "duilib/drawing/render_engine.h"
#include "duilib/window/paint_manager_ui.h"
#include "platform/unique_handle.h"

namespace DuiLib {

namespace {

// A given scale source wins over the host; without one the host is dereferenced, so callers check
// it for null first.
UINT ScaleFactorOf(ITextDrawHost* host, IScalable* scale) {
  return scale != nullptr ? scale->GetScaleFactor() : host->GetScaleFactor();
}

}  // namespace

bool CRenderEngine::DrawImageString(HDC hdc, CPaintManagerUI* manager, const RECT& item, const RECT& paint,
                                    LPCWSTR image, LPCWSTR modify, CControlUI* control) {
  // The struct is passed on in either case; with no control, or one not using high contrast, it
  // keeps its initial values.
  stHighContrastDrawInfo highContrast;
  if (control != nullptr && control->HighContrastIsUsing()) {
    highContrast.bUse = true;
    highContrast.bShow = true;
    highContrast.dwColor = control->GetHighContrastAdapterBkColor();
  }
  return DrawImageString(hdc, static_cast<IImageDrawHost*>(manager), item, paint, image, modify,
                         static_cast<IScalable*>(control), &highContrast);
}

void CRenderEngine::DrawHtmlText(HDC hdc, CPaintManagerUI* manager, RECT& rc, LPCWSTR text, DWORD color,
                                 RECT* links, CDuiString* linkTexts, int& linkCount, UINT style,
                                 CControlUI* control) {
  IHtmlTextHost* host = manager;
  if (control == nullptr) {
    DrawHtmlText(hdc, host, rc, text, color, links, linkTexts, linkCount, style, nullptr, false);
    return;
  }
  // The layout asks the host for its link colours at each <a> tag, so the exchange has to surround
  // the whole call. Link and hover both get the system's hyperlink colour, and the old pair goes
  // back afterwards.
  DWORD hyperlink = HighContrastGetColor(kHCCHyperlink);
  DWORD oldLink = 0;
  DWORD oldHover = 0;
  control->HighContrastSaveLinkColors(hyperlink, hyperlink, oldLink, oldHover);
  DrawHtmlText(hdc, host, rc, text, color, links, linkTexts, linkCount, style, control,
               control->HighContrastIsUsing());
  control->HighContrastRestoreLinkColors(oldLink, oldHover);
}

// Measures the text as one line, without breaking at line feeds. The scale factor that picks the
// font also converts the result to logical units unless pixels are asked for, so the two must stay
// the same value.
SIZE CRenderEngine::GetTextSize(HDC hdc, ITextDrawHost* host, LPCWSTR text, int font, UINT /*style*/,
                                bool pixels, IScalable* scale) {
  SIZE size = {0, 0};
  if (text == nullptr || host == nullptr) return size;
  UINT scaleFactor = ScaleFactorOf(host, scale);
  HGDIOBJ old = ::SelectObject(hdc, host->GetFont(font, scaleFactor));
  ::GetTextExtentPoint32W(hdc, text, static_cast<int>(wcslen(text)), &size);
  ::SelectObject(hdc, old);
  return pixels ? size : CHighDpi::ToLogic(size, scaleFactor);
}

// Lets DrawTextW work out the rectangle, so rc's width matters when the format wraps words. With a
// null text or no font nothing is measured and the size of rc itself comes back; a null host gives
// zero.
SIZE CRenderEngine::GetTextSizeGDI(HDC hdc, IHtmlTextHost* host, LPCWSTR text, int font, UINT format,
                                   const RECT& rc, bool pixels, IScalable* scale) {
  SIZE size = {0, 0};
  if (host == nullptr) return size;
  UINT scaleFactor = ScaleFactorOf(host, scale);
  RECT measured = rc;
  CGlobalFont* fontInfo = host->GetFontInfo(font, scaleFactor);
  if (fontInfo != nullptr && text != nullptr) {
    HGDIOBJ old = ::SelectObject(hdc, fontInfo->GetHFont());
    ::DrawTextW(hdc, text, -1, &measured, format | DT_CALCRECT);
    ::SelectObject(hdc, old);
  }
  size.cx = measured.right - measured.left;
  size.cy = measured.bottom - measured.top;
  return pixels ? size : CHighDpi::ToLogic(size, scaleFactor);
}

SIZE CScalable::GetTextSizeGDI(HDC hdc, IHtmlTextHost* host, LPCWSTR text, int font, UINT format,
                               const RECT& rc, bool pixels) {
  return CRenderEngine::GetTextSizeGDI(hdc, host, text, font, format, rc, pixels, this);
}

// Paints the control off screen and returns its area as a 32-bit bitmap that the caller owns and
// must delete, or nullptr on failure.
HBITMAP CRenderEngine::GenerateBitmap(CPaintManagerUI* manager, CControlUI* control, RECT rc) {
  if (manager == nullptr || control == nullptr) return nullptr;
  int width = rc.right - rc.left;
  int height = rc.bottom - rc.top;
  // The canvas reaches from the origin to rc.right and rc.bottom, so the control can paint at its
  // own coordinates. For rc (10, 20, 110, 70) the canvas is 110 by 70, and the 100 by 50 result is
  // copied from (10, 20).
  if (width <= 0 || height <= 0 || rc.right <= 0 || rc.bottom <= 0) return nullptr;

  HDC paintDC = manager->GetPaintDC();
  const platform::UniqueDC canvasDC(::CreateCompatibleDC(paintDC));
  const platform::UniqueBitmap canvas(::CreateCompatibleBitmap(paintDC, rc.right, rc.bottom));
  const platform::UniqueDC copyDC(::CreateCompatibleDC(paintDC));
  if (!canvasDC || !canvas || !copyDC) return nullptr;
  // Locals are destroyed in reverse order, canvas before canvasDC, and GDI does not delete a
  // bitmap that is still selected. The old one must therefore be selected back before returning,
  // also when the DIB section fails.
  HGDIOBJ oldCanvas = ::SelectObject(canvasDC.get(), canvas.get());
  control->DoPaint(canvasDC.get(), rc);

  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;  // bottom-up
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP result = ::CreateDIBSection(paintDC, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (result != nullptr) {
    // The result has to leave copyDC before it is handed out, because a bitmap can be selected
    // into one DC at a time.
    HGDIOBJ oldCopy = ::SelectObject(copyDC.get(), result);
    ::BitBlt(copyDC.get(), 0, 0, width, height, canvasDC.get(), rc.left, rc.top, SRCCOPY);
    ::SelectObject(copyDC.get(), oldCopy);
  }
  ::SelectObject(canvasDC.get(), oldCanvas);
  return result;
}

// High-contrast text colour providers -------------------------------------------------

CControlUI* CALLBACK CHighContrastStateProvider::__FindAllText(CControlUI* control, LPVOID provider) {
  if (control == nullptr || provider == nullptr) return nullptr;
  auto* stateProvider = static_cast<CHighContrastStateProvider*>(provider);
  // Labels and rich edits are colour users; the interface name says which
  // controls are, the object itself is the colour user.
  if (control->GetInterface(L"Label") != nullptr || control->GetInterface(L"RichEdit") != nullptr) {
    // The cast is checked at run time, so a control that answers to the interface name without
    // being a colour user is passed over.
    auto* user = dynamic_cast<CHighContrastStateColorUser*>(control);
    if (user != nullptr) user->SetHighContrastStateProvider(stateProvider);
  }
  // A control that took the provider also yields nullptr, so a walk that stops at the first result
  // goes on to the rest.
  return nullptr;
}

void CHighContrastStateColorUser::UseProviderSelectColor(CControlUI* control, DWORD& color) {
  // The colour stays as the caller set it unless the control uses high contrast and its provider
  // is selected. Type 0 then gives the selected text colour and type 1 the selected background;
  // other types change nothing.
  if (control == nullptr || !control->HighContrastIsUsing() || m_pProvider == nullptr ||
      !m_pProvider->hcsIsSelected()) {
    return;
  }
  switch (m_pProvider->hcsType()) {
    case 0:
      color = HighContrastGetColor(kHCCSelectedText);
      break;
    case 1:
      color = HighContrastGetColor(kHCCSelectedBack);
      break;
    default:
      break;
  }
}

}  // namespace DuiLib
