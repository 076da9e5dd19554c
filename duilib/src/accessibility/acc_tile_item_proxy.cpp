/*
 * Answers role and state for tiles as list items and for their layout as a list. Both roles go
 * through AnswerKindRole, so a control's custom role still wins. Controls of another kind fall
 * back to the container proxy's answers.
 */
#include "duilib/accessibility/acc_tile_item_proxy.h"

#include "duilib/layouts/tile_layout_ui.h"

namespace DuiLib {

namespace {

CTileItemUI* AsTileItem(CControlUI* control) {
  return control != nullptr ? static_cast<CTileItemUI*>(control->GetInterface(L"TileItem")) : nullptr;
}

}  // namespace

STDMETHODIMP CAccTileItemProxy::get_accRole(VARIANT child, VARIANT* role) {
  return AnswerKindRole(child, role, ROLE_SYSTEM_LISTITEM);
}

DWORD CAccTileItemProxy::GetControlStatus(CControlUI* control) {
  CTileItemUI* item = AsTileItem(control);
  if (item == nullptr) return CAccContainerProxy::GetControlStatus(control);
  DWORD state = 0;
  // Selection is reported as focus too, so the selected tile counts as focused whatever IsFocused
  // says. The base's tab stop bit is not given here.
  if (item->IsTileItemSelected()) state |= STATE_SYSTEM_SELECTED | STATE_SYSTEM_FOCUSED;
  if (!item->IsVisible()) state |= STATE_SYSTEM_INVISIBLE;
  if (!item->IsEnabled()) state |= STATE_SYSTEM_UNAVAILABLE;
  return state;
}

STDMETHODIMP CAccTileLayoutProxy::get_accRole(VARIANT child, VARIANT* role) {
  // A control of another kind that took this proxy answers as a container.
  if (m_pControl != nullptr && m_pControl->GetInterface(L"TileLayout") == nullptr)
    return CAccContainerProxy::get_accRole(child, role);
  return AnswerKindRole(child, role, ROLE_SYSTEM_LIST);
}

}  // namespace DuiLib
