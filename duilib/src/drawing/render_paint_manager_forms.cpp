// The paint-manager forms of image loading and image drawing.
#include "duilib/drawing/render_engine.h"
#include "duilib/window/paint_manager_ui.h"

namespace DuiLib {

// Adapts calls that carry a paint manager: loading prefers the manager's private resource instance
// over the shared resource DLL, and drawing passes the manager on as the image host, with no
// high-contrast settings.
TImageInfo* CRenderEngine::LoadImageW(STRINGorID image, LPCWSTR type, DWORD mask, CPaintManagerUI* manager) {
  HINSTANCE instance = CPaintManagerUI::GetResourceDll();
  if (manager != nullptr && manager->GetPrivateResInstance() != nullptr)
    instance = manager->GetPrivateResInstance();
  return LoadImageW(instance, image, type, mask);
}

bool CRenderEngine::DrawImageString(HDC hdc, CPaintManagerUI* manager, const RECT& item, const RECT& paint,
                                    LPCWSTR image, LPCWSTR modify, IScalable* scale) {
  return DrawImageString(hdc, manager, item, paint, image, modify, scale, nullptr);
}

}  // namespace DuiLib
