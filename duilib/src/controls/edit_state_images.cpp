// The state images of the edits.
#include "edit_state_images.h"

#include "duilib/controls/control_ui.h"

namespace DuiLib {

void PaintEditStateImages(CControlUI* control, HDC hDC, UINT& state, CDuiString& normal, CDuiString& hot,
                          CDuiString& focused, CDuiString& disabled, bool hotWhenFocused) {
  state = control->IsFocused() ? (state | 0x01) : (state & ~0x01u);
  state = control->IsEnabled() ? (state & ~0x04u) : (state | 0x04);
  CDuiString* chosen = nullptr;
  if ((state & 0x04) != 0) {
    // A disabled edit without a disabled image goes straight to the normal one; the focused and
    // hot images are not tried.
    chosen = &disabled;
  } else if ((state & 0x01) != 0) {
    chosen = (focused.IsEmpty() && hotWhenFocused) ? &hot : &focused;
  } else if ((state & 0x08) != 0) {
    chosen = &hot;
  }
  if (chosen != nullptr && !chosen->IsEmpty()) {
    if (control->DrawImage(hDC, chosen->GetData())) return;
    // The string belongs to the caller, so a bad image is tried once and later paints go straight
    // to the normal image.
    chosen->Empty();
  }
  if (!normal.IsEmpty() && !control->DrawImage(hDC, normal.GetData())) normal.Empty();
}

}  // namespace DuiLib
