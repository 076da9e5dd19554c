// The system edit window that the single-line edits (CNativeEditHostUI and
// its CEditUI and CMeetingNumberEditUI) place over their text area while they
// have the focus, and the clipboard and text helpers of its derived windows.
//
// CNativeEditWnd is a superclassed system "Edit" child of the paint window.
// It is created on the owner's first focus, hidden (not destroyed) when it
// loses the focus, and deletes itself when its window is destroyed, telling
// the owner first.
#pragma once

#include <windows.h>

#include "duilib/core/dui_string.h"
#include "duilib/window/window_wnd.h"
#include "platform/unique_handle.h"

namespace DuiLib {

class CLabelUI;
class CNativeEditHostUI;

class CNativeEditWnd : public CWindowWnd {
 public:
  explicit CNativeEditWnd(CNativeEditHostUI* owner) : m_pOwner(owner) {}

  // Places the window over the owner's text area (creating it the first
  // time), applies the owner's settings and gives it the keyboard focus.
  void Init();
  // The owner's text area in pixels: the control's rectangle less its text
  // padding, cut to the font's height and centred when that is smaller.
  static RECT NativeRect(CLabelUI* control);
  bool IsInitialised() const { return m_bInit; }
  // The owner is being destroyed: forgets it, then destroys the window (the
  // object deletes itself with it), or the object alone when its window was
  // never made.
  void Dispose();

 protected:
  ~CNativeEditWnd() override;
  const wchar_t* GetSuperClassName() const override { return L"Edit"; }
  void OnFinalMessage(HWND hwnd) override;

  // While there is an owner: the derived window's own handling first, then
  // what both edits handle alike; everything else goes to the system edit.
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) final;
  // The derived window's own handling of `message` (the owner exists); true
  // when it is handled, with `result` the answer. A handler that deleted the
  // owner (and so this window) must answer true.
  virtual bool HandleOwnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) = 0;
  // Called after the window lost the focus and was hidden.
  virtual void OnFocusLost() {}
  // Sends `type` from the owner; false when a handler deleted the owner.
  bool Notify(LPCWSTR type);
  // Once initialised, gives the owner the window's text to keep and report.
  void ReportText();

  CNativeEditHostUI* m_pOwner;  // not owned; null once the owner is gone
  bool m_bInit = false;

 private:
  // The messages both edits handle alike; true when `message` was handled.
  bool HandleCommon(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
  // Hides the window after it lost the focus and gives the owner its
  // kill-focus event when the focus left the owner's window.
  void OnKillFocus(HWND gaining);
  // Paints the edit, then the prompt over it while the text is empty.
  void PaintWithPrompt();
  // The native font for the owner.
  HFONT OwnerFont();

  platform::UniqueBrush m_hBkBrush;  // the background handed out at the last colour message
};

namespace native_edit {

// The text of the clipboard, at most `maxChars` characters (the clipboard
// block's size bounds the read); false when no text can be had.
bool ReadClipboardText(HWND owner, size_t maxChars, CDuiString& text);

// Whether every character of `text` is one of `valid`.
bool AllValid(const CDuiString& text, const CDuiString& valid);

// The window's whole text.
CDuiString WindowText(HWND hwnd);

}  // namespace native_edit

}  // namespace DuiLib
