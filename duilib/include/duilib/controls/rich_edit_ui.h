// CRichEditUI: the toolkit's multi-line, optionally rich-text edit. It has
// no window of its own: it owns a text host over the system's windowless
// rich-edit text services, feeds it the paint window's messages through a
// message filter on its paint manager, draws it into the window's paint DC
// and maps its scroll bars onto the container's drawn bars. On top it adds a
// prompt shown while empty, a character filter, Enter-key policies with
// "return" notifications, link activation through the toolkit's link opener,
// a self-drawn caret for layered windows, state images and high-contrast
// colours. Markup class name "RichEdit".
//
// Notifications (synchronous): "textchanged" (only when the text really
// changed), "selectchanged", "richeditreqsize" (wParam: the requested
// RECT), "return" and "return_keyup", "richedit_link". A handler may delete
// the control: the control touches none of its members afterwards.
//
// Without text services (library missing, creation failed, or before
// DoInit) every operation that needs them does nothing and answers 0, false,
// an empty text or a zero point.
#pragma once

#include <windows.h>
#include <richedit.h>

#include <vector>

#include "duilib/core/dui_string.h"
#include "duilib/drawing/high_contrast.h"
#include "duilib/layouts/container_ui.h"
#include "duilib/window/paint_manager_ui.h"

struct ITextServices;
struct IDropTarget;

namespace DuiLib {

class CTxtWinHost;

// The toolkit's private message that opens a clicked link after the text
// services' notification has returned; wParam is the rich edit.
constexpr UINT WM_DUI_RICHEDIT_LINK = 0xBA98;

class CRichEditUI : public CContainerUI, public IMessageFilterUI, public CHighContrastStateColorUser {
 public:
  // Saves the selection of a rich edit and restores it when destroyed.
  class CSelectionBackup {
   public:
    explicit CSelectionBackup(CRichEditUI* edit);
    ~CSelectionBackup();
    CSelectionBackup(const CSelectionBackup& other) = default;
    CSelectionBackup& operator=(const CSelectionBackup& other) = default;

   private:
    CRichEditUI* m_edit;  // not owned; may be null
    long m_start = 0;
    long m_end = 0;
  };

  // The caret timer of the self-drawn caret.
  static constexpr UINT kCaretTimerId = 0x7F01;

  CRichEditUI();
  ~CRichEditUI() override;

  LPCWSTR GetClass() const override;
  LPVOID GetInterface(LPCWSTR name) override;
  UINT GetControlFlags() const override;

  // Options.
  void SetWantTab(bool want = true) { m_bWantTab = want; }
  bool IsWantTab() const { return m_bWantTab; }
  void SetWantReturn(bool want = true) { m_bWantReturn = want; }
  bool IsWantReturn() const { return m_bWantReturn; }
  void SetWantCtrlReturn(bool want = true) { m_bWantCtrlReturn = want; }
  bool IsWantCtrlReturn() const { return m_bWantCtrlReturn; }
  void SetRich(bool rich = true);
  bool IsRich() const { return m_bRich; }
  void SetReadOnly(bool readOnly = true);
  bool IsReadOnly() const { return m_bReadOnly; }
  void SetWordWrap(bool wordWrap = true);
  bool GetWordWrap() const { return m_bWordWrap; }
  void SetWinStyle(LONG style) { m_lTwhStyle = style; }
  LONG GetWinStyle() const { return m_lTwhStyle; }
  void SetLimitText(int chars);
  int GetLimitText() const { return m_iLimitText; }

  // Fonts and colours.
  void SetFont(int index);
  void SetGlobalFont(LPCWSTR name);
  void SetFont(LPCWSTR face, int size, bool bold, bool underline, bool italic);
  int GetFont() const { return m_iFont; }
  void SetTextColor(DWORD color);
  DWORD GetTextColor() const { return m_dwTextColor; }
  void SetFocusedTextColor(DWORD color);
  void SetPromptTextColor(DWORD color) { m_dwPromptTextColor = color; }
  DWORD GetPromptTextColor() const { return m_dwPromptTextColor; }
  DWORD GetCurrentTextColor(bool prompt);
  void ResetTextColor();

  void SetPromptText(LPCWSTR text);
  CDuiString GetPromptText() const { return m_sPromptText; }
  void SetValidChars(LPCWSTR chars) { m_sValidChars = chars != nullptr ? chars : L""; }
  CDuiString GetValidChars() const { return m_sValidChars; }

  void SetNormalImage(LPCWSTR image);
  LPCWSTR GetNormalImage() const { return m_sNormalImage.GetData(); }
  void SetHotImage(LPCWSTR image);
  LPCWSTR GetHotImage() const { return m_sHotImage.GetData(); }
  void SetFocusedImage(LPCWSTR image);
  LPCWSTR GetFocusedImage() const { return m_sFocusedImage.GetData(); }
  void SetDisabledImage(LPCWSTR image);
  LPCWSTR GetDisabledImage() const { return m_sDisabledImage.GetData(); }

  void SetCaretColor(DWORD color);
  DWORD GetCaretColor() const { return m_dwCaretColor; }
  void SetAlwaysShowCaret(bool show) { m_bAlwaysShowCaret = show; }
  bool IsAlwaysShowCaret() const { return m_bAlwaysShowCaret; }
  void SetHCMReadOnlyShowBorder(bool show) { m_bHCMReadOnlyShowBorder = show; }
  bool IsHCMReadOnlyShowBorder() const { return m_bHCMReadOnlyShowBorder; }
  void SetUseUIFonts(bool use) { m_bUseUIFonts = use; }
  bool IsUseUIFonts() const { return m_bUseUIFonts; }
  void SetAccumulateDBCMode(bool on) { m_bAccumulateDBCMode = on; }
  bool IsAccumulateDBCMode() const { return m_bAccumulateDBCMode; }
  void SetCanPasteBmp(bool can) { m_bCanPasteBmp = can; }
  bool IsNotFocusable() const { return m_bNotFocusable; }
  void EnableKeyboardEvent(BOOL enable) { m_bKeyboardEvents = enable; }
  BOOL IsControlEventEnabled() const { return m_bKeyboardEvents; }
  // An outside filter that gets the clipboard and a few navigation keys;
  // not owned.
  void SetMessageHandler(IMessageFilterUI* handler) { m_pMessageHandler = handler; }
  void SetDefaultAlign(WORD align);
  WORD GetDefaultAlign() const;

  // Links.
  void GetHighlightTextPos(int& start, int& end) const {
    start = m_nHighlightStart;
    end = m_nHighlightEnd;
  }
  bool SetHighlightTextPos(int start, int end) {
    m_nHighlightStart = start;
    m_nHighlightEnd = end;
    return true;
  }
  bool IsExistLink() const { return m_bLinkSeen; }
  void SetActionInternalLink(LPCWSTR link) { m_sInternalLink = link != nullptr ? link : L""; }
  void ClearActionInternalLink() { m_sActionLinkerURL.Empty(); }
  // Queues the opening of `url` (the internal link when null).
  void PostLinkAction(LPCWSTR url);
  int EnumAllLink(std::vector<POINT>& links);
  void RecolorAllLink();

  // Text services.
  ITextServices* GetTextServices() const;
  bool IsCaptured() const;
  void TxSetCapture(bool capture);
  IDropTarget* GetTxDropTarget();
  void SetSpellCheckEnabled(bool enable);

  // Text and selection.
  CDuiString GetText() const override;
  void SetText(LPCWSTR text) override;
  long GetTextLength(DWORD flags = GTL_DEFAULT) const;
  CDuiString TxGetText() const;
  bool GetModify() const;
  void SetModify(bool modified = true) const;
  void GetSel(CHARRANGE& range) const;
  void GetSel(long& start, long& end) const;
  int SetSel(CHARRANGE& range);
  int SetSel(long start, long end);
  void SetSelAll();
  void SetSelNone();
  void ReplaceSel(LPCWSTR text, bool canUndo);
  void ReplaceSelW(LPCWSTR text, bool canUndo = false);
  int InsertText(long pos, LPCWSTR text, bool canUndo = false);
  void AppendText(LPCWSTR text, bool canUndo = false);
  CDuiString GetSelText() const;
  CDuiString GetTextRange(long start, long end) const;
  CDuiString GetLine(int line, int maxChars) const;
  void HideSelection(bool hide = true, bool permanent = false) const;
  void ScrollCaret() const;
  WORD GetSelectionType() const;
  bool GetKivo(int& numerator, int& denominator) const;
  bool SetKivo(int numerator, int denominator);
  bool SetKivoOff();
  bool GetAutoURLDetect() const;
  bool SetAutoURLDetect(bool autoDetect = true);
  bool EnableURLDetect(DWORD flags, LPCWSTR schemes);
  DWORD GetEventMask() const;
  DWORD SetEventMask(DWORD mask);
  bool SetDropAcceptFile(bool accept);
  DWORD GetDefaultCharFormat(CHARFORMAT2W& format) const;
  bool SetDefaultCharFormat(CHARFORMAT2W& format);
  DWORD GetSelectionCharFormat(CHARFORMAT2W& format) const;
  bool SetSelectionCharFormat(CHARFORMAT2W& format);
  bool SetWordCharFormat(CHARFORMAT2W& format);
  DWORD GetParaFormat(PARAFORMAT2& format) const;
  bool SetParaFormat(PARAFORMAT2& format);
  bool Redo();
  bool Undo();
  void Clear();
  void Copy();
  void Cut();
  void Paste();
  void EmptyUndoBuffer();
  UINT SetUndoLimit(UINT limit);
  int GetLineCount() const;
  int LineIndex(int line = -1) const;
  int LineLength(int line = -1) const;
  bool LineScroll(int lines, int chars = 0);
  POINT GetCharPos(long index) const;
  POINT PosFromChar(UINT index) const;
  int CharFromPos(POINT pt) const;
  long LineFromChar(long index) const;
  long StreamIn(int format, EDITSTREAM& stream);
  long StreamOut(int format, EDITSTREAM& stream);

  // Embedded pictures: the bitmap belongs to the text from then on.
  bool InsertBitmap(HBITMAP bitmap);
  bool InsertBitmapWithID(HBITMAP bitmap, DWORD id);

  // Size of the content at a width.
  SIZE GetFitContentSize(int width, bool pixels = false);
  SIZE GetFitContentSize(SIZE size, bool pixels, bool limitHeight);

  // CControlUI and CContainerUI.
  void SetPos(RECT rc, bool pixels = false) override;
  void SetEnabled(bool enable = true) override;
  bool DetachFromManager() override;
  bool AttachToManager(CPaintManagerUI* manager, CControlUI* parent) override;
  bool IsMsgFocusControlWant(UINT message, WPARAM wParam, LPARAM lParam) override;
  void DoInit() override;
  void DoEvent(TEventUI& event) override;
  void SetAttribute(LPCWSTR name, LPCWSTR value) override;
  SIZE EstimateSize(SIZE szAvailable, bool pixels = false) override;
  void DoPaint(HDC hDC, const RECT& rcPaint) override;
  void PaintStatusImage(HDC hDC) override;
  void PaintBorder(HDC hDC) override;
  bool TextIsAccValue() override { return true; }
  CAccProxyObject* GetAccProxyObject() override;
  void NotifyGotAccFocus() override;
  void ReLayoutSelf(UINT oldDpi, UINT newDpi) override;
  void OnSysColorChanged() override;
  int GetFloatingLabelPadding() override { return GetInset(true).left; }
  void SetScrollPos(SIZE szPos, bool pixels = false) override;
  void LineUp() override;
  void LineDown() override;
  void PageUp() override;
  void PageDown() override;
  void HomeUp() override;
  void EndDown() override;
  void LineLeft() override;
  void LineRight() override;
  void PageLeft() override;
  void PageRight() override;
  void HomeLeft() override;
  void EndRight() override;

  virtual HRESULT TxSendMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) const;
  virtual bool OnTxViewChanged() { return true; }
  virtual void OnTxNotify(DWORD code, void* data);
  virtual CDuiString GetActionLinkerURL() const { return m_sActionLinkerURL; }
  virtual void ClearActionLinkerURL() { m_sActionLinkerURL.Empty(); }

  // IMessageFilterUI: the paint window's messages, before the manager.
  LRESULT MessageHandler(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override;

 protected:
  CTxtWinHost* GetHost() const { return m_pTwh; }

 private:
  void OpenActionLink();
  void PaintCaret(HDC hDC);
  LONG NaturalHeight(int width);
  void ApplyFontToHost();
  void RememberText(long length);
  bool IsRealTextChange();
  bool ValidClipboardPaste() const;
  // Pastes the clipboard's text cut to the room the limit leaves; false
  // when the text fits whole (or there is none) and the text services may
  // paste it themselves.
  bool PasteWithinLimit();

  CTxtWinHost* m_pTwh = nullptr;  // one reference
  bool m_bVScrollBarFixing = false;
  bool m_bWantTab = false;
  bool m_bWantReturn = true;
  bool m_bWantCtrlReturn = true;
  bool m_bRich = true;
  bool m_bReadOnly = false;
  bool m_bWordWrap = false;
  bool m_bUseUIFonts = false;
  DWORD m_dwTextColor = 0;
  DWORD m_dwFocusedTextColor = 0;
  bool m_bFocusedTextColorSet = false;
  DWORD m_dwPromptTextColor = 0x00747487;
  int m_iFont = -1;
  int m_iLimitText = 32767;
  LONG m_lTwhStyle = ES_MULTILINE;
  bool m_bInited = false;
  bool m_bAccumulateDBCMode = false;
  bool m_bCanPasteBmp = false;
  IMessageFilterUI* m_pMessageHandler = nullptr;  // not owned
  CDuiString m_sPromptText;
  UINT m_uPromptStyle = DT_NOPREFIX | DT_NOCLIP | DT_WORDBREAK;
  CDuiString m_sValidChars;
  UINT m_uButtonState = 0;
  CDuiString m_sNormalImage;
  CDuiString m_sHotImage;
  CDuiString m_sFocusedImage;
  CDuiString m_sDisabledImage;
  BOOL m_bKeyboardEvents = FALSE;
  CDuiString m_sActionLinkerURL;
  CDuiString m_sInternalLink;
  DWORD m_dwCaretColor = 0xFF000000;
  bool m_bNotFocusable = false;
  bool m_bWantRichColor = false;
  bool m_bKivoDisabled = false;
  int m_nHighlightStart = 0;
  int m_nHighlightEnd = 0;
  bool m_bLinkSeen = false;
  bool m_bAlwaysShowCaret = false;
  bool m_bHCMReadOnlyShowBorder = false;
  // What "textchanged" last reported: its length always, the text itself
  // while it has at most kTextSnapshotLimit characters.
  static constexpr long kTextSnapshotLimit = 32767;
  long m_nLastTextLength = 0;
  bool m_bTextSnapshot = false;
  CDuiString m_sTextSnapshot;
};

}  // namespace DuiLib
