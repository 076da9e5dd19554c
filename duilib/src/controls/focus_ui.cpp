/*
 * Draws a focus frame as a floating control, hidden at first and closed to the mouse, whose colour
 * is chosen at each paint depending on high contrast.
 */
#include "duilib/controls/focus_ui.h"

#include <cwchar>

#include "duilib/drawing/render_engine.h"

namespace DuiLib {

CFocusUI::CFocusUI() {
  SetFloat(true);
  SetVisible(false);
  SetMouseEnabled(false);
}

LPVOID CFocusUI::GetInterface(LPCWSTR name) {
  if (name != nullptr && wcscmp(name, L"Focus") == 0) return this;
  return CControlUI::GetInterface(name);
}

void CFocusUI::PaintBorder(HDC hDC) {
  const DWORD color = HighContrastIsUsing() ? GetHighContrastFocusFrameColor() : GetFocusFrameColor();
  CRenderEngine::DrawFocusIndicator(hDC, m_rcItem, 0, 0, color, this);
}

}  // namespace DuiLib
