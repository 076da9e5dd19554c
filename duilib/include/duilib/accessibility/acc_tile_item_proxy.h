// CAccTileItemProxy: a tile (a cell of a tile layout, such as a day of the
// calendar's drop-down) for screen readers: a list item, selected and
// focused while the tile is selected, named by the display name its owner
// gives it. CAccTileLayoutProxy: the tile layout itself, a list of its
// tiles.
#pragma once

#include "duilib/accessibility/acc_container_proxy.h"

namespace DuiLib {

class CAccTileItemProxy : public CAccContainerProxy {
 public:
  STDMETHODIMP get_accRole(VARIANT child, VARIANT* role) override;
  // Replaces the base state: SELECTED and FOCUSED while the tile is
  // selected, INVISIBLE, UNAVAILABLE.
  DWORD GetControlStatus(CControlUI* control) override;
  // A tile has no text of its own to be named by: only its display name.
  CDuiString GetControlText() override { return CDuiString(); }
};

class CAccTileLayoutProxy : public CAccContainerProxy {
 public:
  STDMETHODIMP get_accRole(VARIANT child, VARIANT* role) override;
};

}  // namespace DuiLib
