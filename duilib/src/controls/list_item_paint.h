// What the list elements, the container element and the header share: the
// background and text colours of an element's state from its owner's
// record, the background painting, the mouse input of a row, the repaint
// clipped to the scrolling parent and the alignment attribute.
#pragma once

#include <windows.h>

#include <cwchar>

#include "../core/attribute_values.h"
#include "duilib/controls/control_ui.h"
#include "duilib/controls/list_interfaces.h"

namespace DuiLib::list_item {

struct State {
  int index = -1;
  bool hot = false;
  bool selected = false;
  DWORD ownBkColor = 0;
};

// Background colour, state images, own or record background image and the
// bottom line. `lineAtWidth`: the line sits at bottom - its width (the
// container element) instead of bottom - 1.
void DrawBackground(CControlUI* element, HDC hDC, TListInfoUI& info, const State& state, bool lineAtWidth);

// The text colour of the element's state; `highContrast` false keeps the
// record's colours even while high contrast is in use.
DWORD TextColor(CControlUI* element, const TListInfoUI& info, const State& state, bool faceMode,
                bool highContrast = true);

// Whether the element's parent container scrolls by touch.
bool ParentTouchScrolls(CControlUI* element);

// A tap in touch-scroll mode: pressed less than 200 ms ago.
bool IsTap(DWORD downTick);

// The mouse input every selectable row handles alike: hover (kept in a
// combo box's drop list when the pointer leaves), and a click, or in a
// touch-scrolled parent a tap of less than 200 ms, that sends "itemclick"
// and selects the row. True when the event was one of these.
bool HandleRowMouse(CControlUI* element, IListItemUI* item, const TEventUI& event, DWORD& downTick);

// "left", "center" and "right" in an alignment text, tested in that order.
void ApplyAlign(UINT& style, LPCWSTR value);

// The item appearance attributes that a list and a combo box take alike
// ("itemtextpadding" to "itemshowhtml"), each through the owner's setter of
// the same name. False for any other attribute.
template <class Owner>
bool ApplyItemAppearance(Owner& owner, LPCWSTR name, LPCWSTR value) {
  using attribute_values::ReadBool;
  using attribute_values::ReadColor;
  using attribute_values::ReadRect;
  struct ColorAttribute {
    LPCWSTR name;
    void (Owner::*set)(DWORD);
  };
  static const ColorAttribute kColors[] = {
      {L"itemtextcolor", &Owner::SetItemTextColor},
      {L"itembkcolor", &Owner::SetItemBkColor},
      {L"itemselectedtextcolor", &Owner::SetSelectedItemTextColor},
      {L"itemselectedbkcolor", &Owner::SetSelectedItemBkColor},
      {L"itemhottextcolor", &Owner::SetHotItemTextColor},
      {L"itemhotbkcolor", &Owner::SetHotItemBkColor},
      {L"itemdisabledtextcolor", &Owner::SetDisabledItemTextColor},
      {L"itemdisabledbkcolor", &Owner::SetDisabledItemBkColor},
      {L"itemlinecolor", &Owner::SetItemLineColor},
  };
  for (const ColorAttribute& color : kColors) {
    if (wcscmp(name, color.name) != 0) continue;
    (owner.*color.set)(ReadColor(value));
    return true;
  }
  struct ImageAttribute {
    LPCWSTR name;
    void (Owner::*set)(LPCWSTR);
  };
  static const ImageAttribute kImages[] = {
      {L"itembkimage", &Owner::SetItemBkImage},
      {L"itemselectedimage", &Owner::SetSelectedItemImage},
      {L"itemhotimage", &Owner::SetHotItemImage},
      {L"itemdisabledimage", &Owner::SetDisabledItemImage},
  };
  for (const ImageAttribute& image : kImages) {
    if (wcscmp(name, image.name) != 0) continue;
    (owner.*image.set)(value);
    return true;
  }
  if (wcscmp(name, L"itemtextpadding") == 0) {
    owner.SetItemTextPadding(ReadRect(value));
  } else if (wcscmp(name, L"itemaltbk") == 0) {
    owner.SetAlternateBk(ReadBool(value));
  } else if (wcscmp(name, L"itemshowhtml") == 0) {
    owner.SetItemShowHtml(ReadBool(value));
  } else {
    return false;
  }
  return true;
}

// The element's rectangle clipped to what its parent container shows
// (less the inset and visible scroll bars); empty when nothing shows.
RECT VisibleRect(CControlUI* element, const RECT& rcItem);

}  // namespace DuiLib::list_item
