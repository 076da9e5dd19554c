/*
 * Lays out the root control over the window's client area, has the toolkit draw it into a bitmap,
 * and copies the pixels out top row first with their high byte cleared. Without a root, a client
 * area or a bitmap it returns false and leaves both outputs untouched.
 */
#include "test_support/toolkit_picture.h"

#include "duilib/controls/control_ui.h"
#include "duilib/drawing/render_engine.h"
#include "platform/unique_handle.h"

namespace test_support {

bool RenderClientPixels(DuiLib::CPaintManagerUI& manager, SIZE* size, std::vector<std::uint32_t>* pixels) {
  RECT client = {};
  DuiLib::CControlUI* root = manager.GetRoot();
  if (root == nullptr || !::GetClientRect(manager.GetPaintWindow(), &client) || client.right <= 0 ||
      client.bottom <= 0)
    return false;
  root->SetPos(client, true);
  const platform::UniqueBitmap bitmap(DuiLib::CRenderEngine::GenerateBitmap(&manager, root, client));
  DIBSECTION section = {};
  if (!bitmap || ::GetObjectW(bitmap.get(), sizeof(section), &section) == 0) return false;
  ::GdiFlush();
  // The section's rows run bottom-up.
  const auto* bits = static_cast<const std::uint32_t*>(section.dsBm.bmBits);
  pixels->assign(static_cast<std::size_t>(client.right) * client.bottom, 0);
  // With a height of 3, row 0 is read from the bitmap's row 2 and row 2 from its row 0.
  for (int row = 0; row < client.bottom; ++row) {
    for (int column = 0; column < client.right; ++column) {
      (*pixels)[static_cast<std::size_t>(row) * client.right + column] =
          bits[static_cast<std::size_t>(client.bottom - 1 - row) * client.right + column] & 0xFFFFFF;
    }
  }
  *size = SIZE{client.right, client.bottom};
  return true;
}

}  // namespace test_support
