// CTextUI: a label for running text. It wraps by default and, while it shows
// inline markup, keeps the rectangles and targets of its links where it was
// last laid out or drawn (at most kMaxLinks), lets the user click them or activate them
// all with Space or Enter, and sends "link" with the link's index (a link
// drawn over several lines once, by its first piece). Enter on a focused
// text with links is its own: it does not confirm the window.
//
// A window that opens a link passes it to OpenLink, which goes through the
// toolkit's link opener (http and https only).
#pragma once

#include "duilib/controls/label_ui.h"

namespace DuiLib {

class CTextUI : public CLabelUI {
 public:
  static constexpr int kMaxLinks = 128;

  CTextUI();
  ~CTextUI() override = default;

  LPCWSTR GetClass() const override;
  LPVOID GetInterface(LPCWSTR name) override;
  UINT GetControlFlags() const override;
  void SetPos(RECT rc, bool pixels = false) override;
  bool IsMsgFocusControlWant(UINT message, WPARAM wParam, LPARAM lParam) override;
  void DoEvent(TEventUI& event) override;
  void SetAttribute(LPCWSTR name, LPCWSTR value) override;
  SIZE EstimateSize(SIZE szAvailable, bool pixels = false) override;
  void PaintText(HDC hDC) override;
  void PaintBorder(HDC hDC) override;
  CAccProxyObject* GetAccProxyObject() override;

  // The target of link `index` as laid out or drawn last; valid until the
  // next layout or paint. Null outside 0 .. GetLinkItemCount() - 1.
  CDuiString* GetLinkContent(int index);
  int GetLinkItemCount() const { return m_nLinks; }
  // The rectangle (pixels) link `index` was laid out or drawn in last;
  // empty outside 0 .. GetLinkItemCount() - 1.
  RECT GetLinkRect(int index) const { return index >= 0 && index < m_nLinks ? m_rcLinks[index] : RECT{}; }
  void SetEstimateSizeFlag(bool byFixedSize) { m_bEstimateByFixedSize = byFixedSize; }
  // Opens link `index` through the toolkit's link opener; false when there
  // is no such link or the opener refuses it.
  bool OpenLink(int index);

 protected:
  // The index of the link whose rectangle holds `pt`, else -1.
  int LinkAt(POINT pt) const;
  // The links' rectangles and targets where the text lies now.
  void MeasureLinks();
  // Space and Enter follow the links while the control has some and takes
  // the keyboard.
  bool TakesLinkKey(WPARAM key) const;

  int m_nLinks = 0;
  RECT m_rcLinks[kMaxLinks] = {};
  CDuiString m_sLinks[kMaxLinks];
  int m_nHoverLink = -1;
  bool m_bEstimateByFixedSize = false;
};

}  // namespace DuiLib
