// The badge's settings that the bubble button and the bubble option share.
#include "duilib/controls/bubble_badge_owner_ui.h"

#include <cwchar>

#include "../core/attribute_values.h"
#include "duilib/controls/button_ui.h"
#include "duilib/controls/option_ui.h"
#include "duilib/core/high_dpi.h"
#include "duilib/drawing/res_manager.h"

namespace DuiLib {

template <class Base>
void CBubbleBadgeOwnerUI<Base>::SetBubbleText(LPCWSTR text) {
  m_sBubbleText = text;
  // Base is a template parameter, so its members are found only through this->.
  this->Invalidate();
}

template <class Base>
void CBubbleBadgeOwnerUI<Base>::SetBubbleTextColor(DWORD color) {
  m_dwBubbleTextColor = color;
  this->Invalidate();
}

template <class Base>
void CBubbleBadgeOwnerUI<Base>::SetBubbleFont(int font) {
  m_iBubbleFont = font;
  this->Invalidate();
}

template <class Base>
void CBubbleBadgeOwnerUI<Base>::SetGlobalBubbleFont(LPCWSTR name) {
  // The name is resolved once, here; only the resulting index is kept.
  SetBubbleFont(CResManager::GetFontIndex(name));
}

template <class Base>
void CBubbleBadgeOwnerUI<Base>::SetBubbleBkImage(LPCWSTR image) {
  m_sBubbleBkImage = image;
  this->Invalidate();
}

template <class Base>
void CBubbleBadgeOwnerUI<Base>::SetBubbleRect(RECT rc, bool pixels) {
  // m_rcBubble is kept in pixels. Converting first means the comparison below is made in one unit,
  // and setting the same rectangle again causes no repaint.
  rc = this->ToPixels(rc, pixels);
  if (::EqualRect(&rc, &m_rcBubble)) return;
  m_rcBubble = rc;
  this->Invalidate();
}

template <class Base>
RECT CBubbleBadgeOwnerUI<Base>::GetBubbleRect(bool pixels) {
  return this->ToLogical(m_rcBubble, pixels);
}

template <class Base>
void CBubbleBadgeOwnerUI<Base>::ReLayout(UINT oldDpi, UINT newDpi) {
  Base::ReLayout(oldDpi, newDpi);
  // The stored pixels belong to the old DPI and must be rescaled: a left of 10 at 96 DPI becomes
  // 20 at 192.
  m_rcBubble = CHighDpi::ConvertPixel(m_rcBubble, oldDpi, newDpi);
}

template <class Base>
void CBubbleBadgeOwnerUI<Base>::SetAttribute(LPCWSTR name, LPCWSTR value) {
  using namespace attribute_values;
  // A null name or value is dropped here and does not reach Base.
  if (name == nullptr || value == nullptr) return;
  if (wcscmp(name, L"bubbletext") == 0) {
    SetBubbleText(value);
  } else if (wcscmp(name, L"bubbletextcolor") == 0) {
    SetBubbleTextColor(ReadColor(value));
  } else if (wcscmp(name, L"bubbletextfont") == 0) {
    SetBubbleFont(ReadInt(value));
  } else if (wcscmp(name, L"global_bubbletextfont") == 0) {
    SetGlobalBubbleFont(value);
  } else if (wcscmp(name, L"bubblebkimage") == 0) {
    SetBubbleBkImage(value);
  } else if (wcscmp(name, L"bubblepos") == 0) {
    SetBubbleRect(ReadRect(value));
  } else {
    // Names are matched with exact case; those not matched above are left to Base.
    Base::SetAttribute(name, value);
  }
}

// The method bodies are in this source file, so other files can link only against the
// instantiations listed here. A badge on a further base class needs its own line.
template class CBubbleBadgeOwnerUI<CButtonUI>;
template class CBubbleBadgeOwnerUI<COptionUI>;

}  // namespace DuiLib
