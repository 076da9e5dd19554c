// What the two single-line edits (CEditUI and CMeetingNumberEditUI) share:
// the system edit window they place over their text area while they have the
// focus, and the painting of their state images and text while they do not.
//
// CNativeEditWnd is a superclassed system "Edit" child of the paint window.
// It is created on the owner's first focus, hidden (not destroyed) when it
// loses the focus, and deletes itself when its window is destroyed, telling
// the owner first. The owner is reached through INativeEditOwner.
#pragma once

#include <windows.h>

#include <functional>

#include "duilib/controls/control_ui.h"
#include "duilib/core/dui_string.h"
#include "duilib/window/window_wnd.h"

namespace DuiLib {

class CLabelUI;

// What the native window needs of the control that owns it.
class INativeEditOwner {
 public:
  virtual CLabelUI* EditControl() = 0;
  virtual UINT EditMaxChar() const = 0;
  virtual bool EditReadOnly() const = 0;
  virtual bool EditPasswordMode() const = 0;
  virtual wchar_t EditPasswordChar() const = 0;
  virtual DWORD EditNativeBkColor() const = 0;
  virtual UINT EditWindowStyles() const = 0;
  virtual CDuiString EditPromptText() const = 0;
  // Whether the native window paints the prompt while its text is empty.
  virtual bool EditPromptWhileFocused() const = 0;
  virtual DWORD EditPromptColor() const = 0;
  // The font to use when the label's own font does not exist.
  virtual HFONT EditFallbackFont() = 0;
  // The native window's text changed; the owner keeps it and reports it.
  virtual void EditNativeTextChanged(const CDuiString& text) = 0;
  // The native window is being destroyed: the owner forgets it.
  virtual void EditNativeWindowGone() = 0;

 protected:
  ~INativeEditOwner() = default;
};

class CNativeEditWnd : public CWindowWnd {
 public:
  CNativeEditWnd() = default;

  // Places the window over the owner's text area (creating it the first
  // time), applies the owner's settings and gives it the keyboard focus.
  void Init(INativeEditOwner* owner);
  // The owner's text area in pixels: the control's rectangle less its text
  // padding, cut to the font's height and centred when that is smaller.
  static RECT NativeRect(CLabelUI* control);
  bool IsInitialised() const { return m_bInit; }
  // Destroys the window (the object deletes itself with it), or the object
  // alone when its window was never made.
  void Dispose();

 protected:
  ~CNativeEditWnd() override;
  const wchar_t* GetSuperClassName() const override { return L"Edit"; }
  void OnFinalMessage(HWND hwnd) override;

  // The messages both edits handle alike; true when `message` was handled.
  bool HandleCommon(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
  // Hides the window after it lost the focus and gives the owner its
  // kill-focus event when the focus left the owner's window.
  void OnKillFocus(HWND gaining);
  // Paints the edit, then the prompt over it while the text is empty.
  void PaintWithPrompt();
  // The native font for the owner.
  HFONT OwnerFont();

  INativeEditOwner* m_pOwner = nullptr;  // not owned
  HBRUSH m_hBkBrush = nullptr;           // owned
  bool m_bInit = false;
};

namespace native_edit {

// The text of the clipboard, at most `maxChars` characters (the clipboard
// block's size bounds the read); false when no text can be had.
bool ReadClipboardText(HWND owner, size_t maxChars, CDuiString& text);

// Whether every character of `text` is one of `valid`.
bool AllValid(const CDuiString& text, const CDuiString& valid);

// The window's whole text.
CDuiString WindowText(HWND hwnd);

// The control events both edits handle alike (cursor, size, wheel, focus,
// hover, clicks); true when `event` was handled. `show` creates or
// initialises the native window, `native` returns it (null while none).
bool HandleEditEvent(CLabelUI* control, TEventUI& event, UINT& state, bool hasWindow,
                     const std::function<void()>& show, const std::function<HWND()>& native);

// The state images of an edit: disabled, else focused (or hot when no
// focused image), else hot; the normal image when that is empty or fails.
// Images that fail to draw are emptied. `state` holds the focused 0x01,
// disabled 0x04 and hot 0x08 bits.
void PaintStateImages(CLabelUI* control, HDC hDC, UINT& state, CDuiString& normal, CDuiString& hot,
                      CDuiString& focused, CDuiString& disabled, bool hotWhenFocused);

// The text of an edit while it has no native window: the prompt while the
// text is empty, else the text or one password character per character.
void PaintEditText(CLabelUI* control, HDC hDC, const CDuiString& prompt, DWORD promptColor, bool password,
                   wchar_t passwordChar);

}  // namespace native_edit

}  // namespace DuiLib
