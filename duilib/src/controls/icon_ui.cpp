// CIconUI: an icon at its natural size (twice its hotspot, scaled), aligned
// in the control, or stretched over it.
#include "duilib/controls/icon_ui.h"

#include <cwchar>

#include "duilib/core/high_dpi.h"
#include "platform/unique_handle.h"

namespace DuiLib {

// Draws an icon handle inside the control's rectangle. SetAttribute turns the text of the
// attributes into two alignment codes and a stretch flag, and DoPaint reads these on each paint,
// after the base class has painted, to work out the rectangle for the icon. The codes of both axes
// come from one numbering: 0 left, 1 centre on either axis, 2 right, 3 top, 4 bottom.
LPCWSTR CIconUI::GetClass() const {
  return L"IconUI";
}

LPVOID CIconUI::GetInterface(LPCWSTR name) {
  if (name != nullptr && wcscmp(name, L"Icon") == 0) return this;
  return CControlUI::GetInterface(name);
}

void CIconUI::SetAttribute(LPCWSTR name, LPCWSTR value) {
  if (wcscmp(name, L"align") == 0) {
    // The words are looked for one after another, so the last match wins, and a value with none of
    // them keeps the alignment as it was.
    if (wcsstr(value, L"left") != nullptr) m_nHAlign = 0;
    if (wcsstr(value, L"center") != nullptr) m_nHAlign = 1;
    if (wcsstr(value, L"right") != nullptr) m_nHAlign = 2;
  } else if (wcscmp(name, L"valign") == 0) {
    if (wcsstr(value, L"top") != nullptr) m_nVAlign = 3;
    if (wcsstr(value, L"center") != nullptr) m_nVAlign = 1;
    if (wcsstr(value, L"bottom") != nullptr) m_nVAlign = 4;
  } else if (wcscmp(name, L"stretch") == 0) {
    m_bStretch = wcscmp(value, L"true") == 0;
  } else {
    CControlUI::SetAttribute(name, value);
  }
}

void CIconUI::DoPaint(HDC hDC, const RECT& rcPaint) {
  CControlUI::DoPaint(hDC, rcPaint);
  RECT visible;
  if (!::IntersectRect(&visible, &rcPaint, &m_rcItem) || m_hIcon == nullptr) return;
  ICONINFO info = {};
  if (!::GetIconInfo(m_hIcon, &info)) return;
  // GetIconInfo hands over copies of the icon's bitmaps.
  const platform::UniqueBitmap mask(info.hbmMask);
  const platform::UniqueBitmap colour(info.hbmColor);
  // Windows reports the centre of an icon as its hotspot, so a 32 x 32 icon gives 16 and 16 * 2 =
  // 32.
  const int width = CHighDpi::ToPixel(static_cast<int>(info.xHotspot) * 2, this);
  const int height = CHighDpi::ToPixel(static_cast<int>(info.yHotspot) * 2, this);
  RECT dest = m_rcItem;
  if (!m_bStretch) {
    // Left and top need no branch, as dest starts at that corner. Centring 32 pixels between 10
    // and 110 gives (10 + 110 - 32) / 2 = 44.
    if (m_nHAlign == 1) dest.left = (m_rcItem.left + m_rcItem.right - width) / 2;
    if (m_nHAlign == 2) dest.left = m_rcItem.right - width;
    if (m_nVAlign == 1) dest.top = (m_rcItem.top + m_rcItem.bottom - height) / 2;
    if (m_nVAlign == 4) dest.top = m_rcItem.bottom - height;
    dest.right = dest.left + width;
    dest.bottom = dest.top + height;
  }
  ::DrawIconEx(hDC, dest.left, dest.top, m_hIcon, dest.right - dest.left, dest.bottom - dest.top, 0, nullptr,
               DI_NORMAL);
}

}  // namespace DuiLib
