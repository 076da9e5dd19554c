// CControlUI: colours, border and focus setters, the floating label, the
// accessibility role names and the attribute table of layout markup.
#include <cwchar>
#include <cwctype>

#include "../core/attribute_values.h"
#include "duilib/controls/control_ui.h"
#include "duilib/core/value_parsers.h"

namespace DuiLib {

using namespace attribute_values;

// A name's index is the role number that SetCustomizeAccRole stores, and the order follows the
// ROLE_SYSTEM_ constants of Windows, so entries must not be moved or sorted. For example,
// "pushbutton" sits at index 43, which is ROLE_SYSTEM_PUSHBUTTON (0x2B). The size 65 is repeated
// as the loop bound in SetCustomizeAccRole and has to change with it.
const LPCWSTR CControlUI::kAccRoleNames[65] = {
    L"__unknown_",
    L"titlebar",
    L"menubar",
    L"scrollbar",
    L"grip",
    L"sound",
    L"cursor",
    L"caret",
    L"alert",
    L"window",
    L"client",
    L"menupopup",
    L"menuitem",
    L"tooltip",
    L"application",
    L"document",
    L"pane",
    L"chart",
    L"dialog",
    L"border",
    L"grouping",
    L"separator",
    L"toolbar",
    L"statusbar",
    L"table",
    L"columnheader",
    L"rowheader",
    L"column",
    L"row",
    L"cell",
    L"link",
    L"helpballoon",
    L"character",
    L"list",
    L"listitem",
    L"outline",
    L"outlineitem",
    L"pagetab",
    L"propertypage",
    L"indicator",
    L"graphic",
    L"statictext",
    L"text",
    L"pushbutton",
    L"checkbutton",
    L"radiobutton",
    L"combobox",
    L"droplist",
    L"progressbar",
    L"dial",
    L"hotkeyfield",
    L"slider",
    L"spinbutton",
    L"diagram",
    L"animation",
    L"equation",
    L"button_dropdown",
    L"buttonmenu",
    L"button_dropdown_grid",
    L"whitespace",
    L"pagetab_list",
    L"clock",
    L"splitbutton",
    L"ipaddress",
    L"outlinebutton",
};

// Looks the name up without regard to case and keeps its index. The field is cleared first, so a
// null or unknown name also removes a role set earlier and leaves 0.
void CControlUI::SetCustomizeAccRole(LPCWSTR role) {
  m_nCustomizeAccRole = 0;
  if (role == nullptr) return;
  // Starts at 1 because index 0 is the placeholder that stands for no custom role.
  for (int i = 1; i < 65; ++i) {
    if (IsEqualNoCase(role, kAccRoleNames[i])) {
      m_nCustomizeAccRole = i;
      return;
    }
  }
}

// Colours and border ----------------------------------------------------------

#define DUI_COLOR_ACCESSORS(Getter, Setter, field) \
  DWORD CControlUI::Getter() const {               \
    return field;                                  \
  }                                                \
  void CControlUI::Setter(DWORD color) {           \
    if (field == color) return;                    \
    field = color;                                 \
    Invalidate();                                  \
  }

// Each line expands to a getter and a setter. The setter returns early when the colour is
// unchanged, which spares a repaint. Colours are stored as given; the paint code passes them
// through GetAdjustColor when it draws, so the getters return the unadjusted value.
DUI_COLOR_ACCESSORS(GetBkColor, SetBkColor, m_dwBackColor)
DUI_COLOR_ACCESSORS(GetBkColor2, SetBkColor2, m_dwBackColor2)
DUI_COLOR_ACCESSORS(GetBkColor3, SetBkColor3, m_dwBackColor3)
DUI_COLOR_ACCESSORS(GetBorderColor, SetBorderColor, m_dwBorderColor)
DUI_COLOR_ACCESSORS(GetFocusBorderColor, SetFocusBorderColor, m_dwFocusBorderColor)
#undef DUI_COLOR_ACCESSORS

bool CControlUI::IsColorHSL() const {
  return m_bColorHSL;
}

void CControlUI::SetColorHSL(bool colorHSL) {
  if (m_bColorHSL == colorHSL) return;
  m_bColorHSL = colorHSL;
  Invalidate();
}

LPCWSTR CControlUI::GetBkImage() {
  return m_sBkImage.GetData();
}

void CControlUI::SetBkImage(LPCWSTR image) {
  // PaintBkImage empties this string when drawing fails. Setting the same image again after such a
  // failure therefore gets past this test and leads to another attempt, while repeating a name
  // that is still held does nothing.
  if (m_sBkImage == image) return;
  m_sBkImage = image;
  Invalidate();
}

LPCWSTR CControlUI::GetForeImage() const {
  return m_sForeImage.GetData();
}

void CControlUI::SetForeImage(LPCWSTR image) {
  if (m_sForeImage == image) return;
  m_sForeImage = image;
  Invalidate();
}

// The field holds what ToPixels returned in the setter, and the getter converts it back through
// ToLogical. Pass the same pixels flag to both to get comparable values.
int CControlUI::GetBorderSize(bool pixels) {
  return ToLogical(m_nBorderSize, pixels);
}

void CControlUI::SetBorderSize(int size, bool pixels) {
  // Converts before comparing, because the field is already in pixels. Comparing the raw argument
  // would mix units and could miss a change or repaint for none.
  size = ToPixels(size, pixels);
  if (m_nBorderSize == size) return;
  m_nBorderSize = size;
  Invalidate();
}

// Sets the four side widths, which are kept apart from the single width of the overload above.
// Neither overload clears the other's field; PaintBorder decides which of the two is drawn.
void CControlUI::SetBorderSize(RECT rc, bool pixels) {
  rc = ToPixels(rc, pixels);
  if (::EqualRect(&rc, &m_rcBorderSize)) return;
  m_rcBorderSize = rc;
  Invalidate();
}

RECT CControlUI::GetBorderSizes(bool pixels) {
  return ToLogical(m_rcBorderSize, pixels);
}

// Each pair reads or writes one side of m_rcBorderSize and leaves the other three alone. The cast
// in the getter turns the LONG member of RECT into an int before the conversion.
#define DUI_SIDE_ACCESSORS(Getter, Setter, field)      \
  int CControlUI::Getter(bool pixels) {                \
    return ToLogical(static_cast<int>(field), pixels); \
  }                                                    \
  void CControlUI::Setter(int size, bool pixels) {     \
    size = ToPixels(size, pixels);                     \
    if (field == size) return;                         \
    field = size;                                      \
    Invalidate();                                      \
  }

DUI_SIDE_ACCESSORS(GetLeftBorderSize, SetLeftBorderSize, m_rcBorderSize.left)
DUI_SIDE_ACCESSORS(GetTopBorderSize, SetTopBorderSize, m_rcBorderSize.top)
DUI_SIDE_ACCESSORS(GetRightBorderSize, SetRightBorderSize, m_rcBorderSize.right)
DUI_SIDE_ACCESSORS(GetBottomBorderSize, SetBottomBorderSize, m_rcBorderSize.bottom)
#undef DUI_SIDE_ACCESSORS

SIZE CControlUI::GetBorderRound(bool pixels) {
  return ToLogical(m_cxyBorderRound, pixels);
}

// Apart from shaping the border, a positive cx or cy makes DoPaint clip the whole control to
// rounded corners, so the change affects background and images too.
void CControlUI::SetBorderRound(SIZE round, bool pixels) {
  round = ToPixels(round, pixels);
  if (round.cx == m_cxyBorderRound.cx && round.cy == m_cxyBorderRound.cy) return;
  m_cxyBorderRound = round;
  Invalidate();
}

int CControlUI::GetBorderStyle() const {
  return m_nBorderStyle;
}

// Has no check for an unchanged value, so every call asks for a repaint. PaintBorder uses the
// style only for the separate side lines, not for the rectangle borders.
void CControlUI::SetBorderStyle(int style) {
  m_nBorderStyle = style;
  Invalidate();
}

RECT CControlUI::GetFocusPadding(bool pixels) {
  return ToLogical(m_rcFocusPadding, pixels);
}
// Like the other focus frame setters below, this one only stores the value and does not call
// Invalidate. The new setting shows when the control is next painted.
void CControlUI::SetFocusPadding(RECT padding, bool pixels) {
  m_rcFocusPadding = ToPixels(padding, pixels);
}
SIZE CControlUI::GetFocusRound(bool pixels) {
  return ToLogical(m_szFocusRound, pixels);
}
void CControlUI::SetFocusRound(SIZE round, bool pixels) {
  m_szFocusRound = ToPixels(round, pixels);
}
DWORD CControlUI::GetFocusFrameColor() const {
  return m_dwFocusFrameColor;
}
void CControlUI::SetFocusFrameColor(DWORD color) {
  m_dwFocusFrameColor = color;
}

// Floating label ------------------------------------------------------------------

void CControlUI::SetFloatingLabelMode(bool mode) {
  if (m_bFloatingLabelMode == mode) return;
  m_bFloatingLabelMode = mode;
  Invalidate();
}

void CControlUI::SetFloatingLabelText(LPCWSTR text) {
  if (m_sFloatingLabelText == text) return;
  m_sFloatingLabelText = text;
  Invalidate();
}

void CControlUI::SetFloatingLabelFont(int font) {
  if (m_nFloatingLabelFont == font) return;
  m_nFloatingLabelFont = font;
  Invalidate();
}

// The radius is kept as passed, without ToPixels; PaintBorderInFloatingLabelMode scales it on each
// paint.
void CControlUI::SetFloatingLabelRound(int round) {
  if (m_nFloatingLabelRound == round) return;
  m_nFloatingLabelRound = round;
  Invalidate();
}

// The mode, the focus and a non-empty text must all hold. When one is missing, the floating label
// mode still draws its outline, but closed and without the label.
bool CControlUI::NeedShowFloatingLabel() {
  return m_bFloatingLabelMode && IsFocused() && !GetText().IsEmpty();
}

// Attributes ----------------------------------------------------------------------

void CControlUI::SetAttribute(LPCWSTR name, LPCWSTR value) {
  // A null name or value is ignored, and a name that matches no branch is dropped silently. Names
  // are compared with exact case up to the floating label entries at the end of the chain.
  if (name == nullptr || value == nullptr) return;
  if (wcscmp(name, L"pos") == 0) {
    RECT rc = ReadRect(value);
    // A negative left or top selects the right or bottom value as the position, while the size is
    // still the difference of the edges. "10,20,110,50" gives position 10,20 and size 100 by 30.
    // With left -110 and right -10 the x position becomes -10 and the width is again 100.
    SIZE xy = {rc.left >= 0 ? rc.left : rc.right, rc.top >= 0 ? rc.top : rc.bottom};
    SetFixedXY(xy);
    SetFixedWidth(rc.right - rc.left);
    SetFixedHeight(rc.bottom - rc.top);
  } else if (wcscmp(name, L"relativepos") == 0) {
    RECT rc = ReadRect(value);
    // The four numbers are not a rectangle here: the first two form one SIZE and the last two the
    // other.
    SetRelativePos(SIZE{rc.left, rc.top}, SIZE{rc.right, rc.bottom});
  } else if (wcscmp(name, L"padding") == 0) {
    SetPadding(ReadRect(value));
  } else if (wcscmp(name, L"bkcolor") == 0 || wcscmp(name, L"bkcolor1") == 0) {
    SetBkColor(ReadColor(value));
  } else if (wcscmp(name, L"bkcolor2") == 0) {
    SetBkColor2(ReadColor(value));
  } else if (wcscmp(name, L"bkcolor3") == 0) {
    SetBkColor3(ReadColor(value));
  } else if (wcscmp(name, L"bordercolor") == 0) {
    SetBorderColor(ToColor(value));
  } else if (wcscmp(name, L"focusbordercolor") == 0) {
    SetFocusBorderColor(ToColor(value));
  } else if (wcscmp(name, L"colorhsl") == 0) {
    SetColorHSL(ReadBool(value));
  } else if (wcscmp(name, L"bordersize") == 0) {
    // A comma tells the two forms apart. "2" sets the single width, while "1,0,1,0" sets the left
    // and right sides to 1 and the others to 0.
    if (wcschr(value, L',') == nullptr) {
      SetBorderSize(ReadInt(value));
      // Clears the side widths, since PaintBorder tests them before the plain rectangle. Left over
      // from an earlier value, they would hide the single width on an unfocused control with
      // square corners.
      SetBorderSize(RECT{0, 0, 0, 0});
    } else {
      // Only the side widths change here. A single width set earlier remains and still wins when
      // the corners are rounded, or when the control has focus and a focus border colour.
      SetBorderSize(ReadRect(value));
    }
  } else if (wcscmp(name, L"leftbordersize") == 0) {
    SetLeftBorderSize(ReadInt(value));
  } else if (wcscmp(name, L"topbordersize") == 0) {
    SetTopBorderSize(ReadInt(value));
  } else if (wcscmp(name, L"rightbordersize") == 0) {
    SetRightBorderSize(ReadInt(value));
  } else if (wcscmp(name, L"bottombordersize") == 0) {
    SetBottomBorderSize(ReadInt(value));
  } else if (wcscmp(name, L"borderstyle") == 0) {
    SetBorderStyle(ReadInt(value));
  } else if (wcscmp(name, L"borderround") == 0) {
    SetBorderRound(ReadSize(value));
  } else if (wcscmp(name, L"bkimage") == 0) {
    SetBkImage(value);
  } else if (wcscmp(name, L"width") == 0) {
    SetFixedWidth(ReadInt(value));
  } else if (wcscmp(name, L"height") == 0) {
    SetFixedHeight(ReadInt(value));
  } else if (wcscmp(name, L"minwidth") == 0) {
    SetMinWidth(ReadInt(value));
  } else if (wcscmp(name, L"minheight") == 0) {
    SetMinHeight(ReadInt(value));
  } else if (wcscmp(name, L"maxwidth") == 0) {
    SetMaxWidth(ReadInt(value));
  } else if (wcscmp(name, L"maxheight") == 0) {
    SetMaxHeight(ReadInt(value));
  } else if (wcscmp(name, L"name") == 0) {
    SetName(value);
  } else if (wcscmp(name, L"text") == 0) {
    SetText(value);
  } else if (wcscmp(name, L"tooltip") == 0) {
    SetToolTip(value);
  } else if (wcscmp(name, L"userdata") == 0) {
    SetUserData(value);
  } else if (wcscmp(name, L"enabled") == 0) {
    SetEnabled(ReadBool(value));
  } else if (wcscmp(name, L"mouse") == 0) {
    SetMouseEnabled(ReadBool(value));
  } else if (wcscmp(name, L"keyboard") == 0) {
    SetKeyboardEnabled(ReadBool(value));
  } else if (wcscmp(name, L"visible") == 0) {
    SetVisible(ReadBool(value));
  } else if (wcscmp(name, L"showvirtualkeyboard") == 0) {
    SetShowVirtualKeyboard(ReadBool(value));
  } else if (wcscmp(name, L"float") == 0) {
    SetFloat(ReadBool(value));
  } else if (wcscmp(name, L"shortcut") == 0) {
    // Only the first character counts. An empty value passes the terminating zero.
    SetShortcut(value[0]);
  } else if (wcscmp(name, L"menu") == 0) {
    SetContextMenuUsed(ReadBool(value));
  } else if (wcscmp(name, L"virtualwnd") == 0) {
    SetVirtualWnd(value);
  } else if (wcscmp(name, L"focuspadding") == 0) {
    SetFocusPadding(ReadRect(value));
  } else if (wcscmp(name, L"focusround") == 0) {
    SetFocusRound(ReadSize(value));
  } else if (wcscmp(name, L"focuscolor") == 0) {
    SetFocusFrameColor(ReadColor(value));
  } else if (wcscmp(name, L"transparent") == 0) {
    SetTransparent(ReadBool(value));
  } else if (wcscmp(name, L"tabstop") == 0) {
    SetSupportTabStop(ReadBool(value));
  } else if (wcscmp(name, L"customize_acc_role") == 0) {
    // A name missing from kAccRoleNames resets the role to 0 instead of keeping the previous one.
    SetCustomizeAccRole(value);
  } else if (wcscmp(name, L"highcontrast_showimage") == 0) {
    SetHCMShowImage(ReadBool(value));
  } else if (wcscmp(name, L"highcontrast_showborder") == 0) {
    SetHCMShowBorder(ReadBool(value));
  } else if (wcscmp(name, L"highcontrast_exception") == 0) {
    SetHCMException(ReadBool(value));
  } else if (wcscmp(name, L"highcontrast_forcebkcolor") == 0) {
    SetHCMForceBkColor(ReadBool(value));
  } else if (wcscmp(name, L"highcontrast_narrowseparate") == 0) {
    SetHCMNarrowSeparate(ReadBool(value));
  } else if (wcscmp(name, L"highcontrast_bordersize") == 0) {
    SetHCMBorderSize(ReadInt(value));
  } else if (IsEqualNoCase(name, L"floating_label_mode")) {
    // From here on names match in any case, and this switch is read with IsTrueValue instead of
    // the ReadBool used for the flags above.
    SetFloatingLabelMode(IsTrueValue(value));
  } else if (IsEqualNoCase(name, L"floating_label_text")) {
    SetFloatingLabelText(value);
  } else if (IsEqualNoCase(name, L"floating_label_font")) {
    SetFloatingLabelFont(ReadInt(value));
  } else if (IsEqualNoCase(name, L"floating_label_round")) {
    SetFloatingLabelRound(ReadInt(value));
  }
}

}  // namespace DuiLib
