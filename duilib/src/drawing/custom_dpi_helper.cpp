// A control's own scale factor on top of its window's.
#include "duilib/controls/control_ui.h"
#include "duilib/core/high_dpi.h"
#include "duilib/drawing/res_manager.h"
#include "duilib/window/paint_manager_ui.h"

namespace DuiLib {

// Ignores a null control, an unchanged factor and values outside 50 to 400.
void CCustomDpiHelper::ChangeCustomScaleFactor(CControlUI* control, UINT scaleFactor) {
  if (control == nullptr || scaleFactor == control->GetCustomScaleFactor() || scaleFactor < 50 ||
      scaleFactor > 400) {
    return;
  }
  // Must be read before the new factor is set: both DPI values come from GetScaleFactor, and
  // ReLayout needs the one before and the one after the change.
  const UINT oldDpi = CHighDpi::CalculateDpi(control->GetScaleFactor());
  control->SetCustomScaleFactor(scaleFactor);
  const UINT newDpi = CHighDpi::CalculateDpi(control->GetScaleFactor());
  control->ReLayout(oldDpi, newDpi);
  control->NeedUpdate();
  CPaintManagerUI* manager = control->GetManager();
  if (manager != nullptr && manager->GetRoot() != nullptr) manager->GetRoot()->NeedUpdate();
}

}  // namespace DuiLib
