// CRichEditUI: construction, options, text and selection operations over
// the text services, pictures and links.
#include "duilib/controls/rich_edit_ui.h"

#include <richole.h>

#include <algorithm>
#include <cwchar>

#include "duilib/accessibility/acc_edit_proxy.h"
#include "duilib/accessibility/acc_support.h"
#include "duilib/controls/control_alive_guard.h"
#include "duilib/core/high_dpi.h"
#include "duilib/core/system_functions.h"
#include "duilib/drawing/res_manager.h"
#include "platform/unique_handle.h"
#include "txt_win_host.h"

namespace DuiLib {

namespace {

// Drives windowless text services through a host object, m_pTwh, which may be null. Several option
// setters store their value in the control and forward it only when the host exists. Text,
// selection and format calls become messages passed through TxSendMessage, which intercepts some
// Enter keys and keeps the host alive during the call. Callers preset their result variables,
// because an undelivered message leaves them untouched. Link recolouring moves the real selection,
// so it is wrapped in a backup that restores it.
constexpr int kMaxGetText = 32767;

}  // namespace

// Saves the selection for the lifetime of the object; a null edit makes both ends of that lifetime
// do nothing. The edit must outlive the backup, since the destructor calls into it.
CRichEditUI::CSelectionBackup::CSelectionBackup(CRichEditUI* edit) : m_edit(edit) {
  if (m_edit != nullptr) m_edit->GetSel(m_start, m_end);
}

CRichEditUI::CSelectionBackup::~CSelectionBackup() {
  if (m_edit != nullptr) m_edit->SetSel(m_start, m_end);
}

CRichEditUI::CRichEditUI() {
  SetHCMShowBorder(true);
  SetHCMBorderSize(2);
}

// Detaches in stages: the timer stops, the host forgets its owner, and only then is the host
// reference given up.
CRichEditUI::~CRichEditUI() {
  if (m_pManager != nullptr) m_pManager->KillTimer(this, kCaretTimerId);
  if (m_pTwh != nullptr) {
    // The host can outlive this object through other references, so its link back to the control
    // is cut before the release.
    m_pTwh->ClearOwner();
    // A callback of the text services may still be on the stack (a handler
    // deleted the control): the host goes when the manager's queue runs.
    if (m_pManager != nullptr) {
      m_pManager->AddDelayedReleaseComPtr(m_pTwh);
    } else {
      m_pTwh->Release();
    }
    m_pTwh = nullptr;
  }
  if (m_pManager != nullptr) m_pManager->RemoveMessageFilter(this);
}

LPCWSTR CRichEditUI::GetClass() const {
  return L"RichEditUI";
}

LPVOID CRichEditUI::GetInterface(LPCWSTR name) {
  if (name != nullptr && wcscmp(name, L"RichEdit") == 0) return static_cast<CRichEditUI*>(this);
  return CContainerUI::GetInterface(name);
}

// A disabled control leaves the flags to the base control. An enabled one asks for the cursor and
// virtual keyboard, and takes part in tabbing only when keyboard input is enabled.
UINT CRichEditUI::GetControlFlags() const {
  if (!IsEnabled()) return CControlUI::GetControlFlags();
  UINT flags = UIFLAG_SETCURSOR | UIFLAG_WANT_VIRTUAL_KEYBOARD;
  if (IsKeyboardEnabled()) flags |= UIFLAG_TABSTOP;
  return flags;
}

// Options -----------------------------------------------------------------------------

void CRichEditUI::SetRich(bool rich) {
  m_bRich = rich;
  if (m_pTwh != nullptr) m_pTwh->SetRichTextFlag(rich);
}

void CRichEditUI::SetReadOnly(bool readOnly) {
  m_bReadOnly = readOnly;
  if (m_pTwh != nullptr) m_pTwh->SetReadOnly(readOnly);
}

void CRichEditUI::SetWordWrap(bool wordWrap) {
  m_bWordWrap = wordWrap;
  if (m_pTwh != nullptr) m_pTwh->SetWordWrap(wordWrap);
}

void CRichEditUI::SetLimitText(int chars) {
  m_iLimitText = chars;
  if (m_pTwh == nullptr) return;
  m_pTwh->SetMaxLength(chars);
  // Wine's text services ignore the host's maximum length: the message
  // limit holds on both.
  const LONG limit = m_pTwh->GetMaxLength();
  // The limit is read back from the host, and -1, meaning no limit, becomes the largest positive
  // LONG because the message expects a character count.
  TxSendMessage(EM_EXLIMITTEXT, 0, limit == -1 ? 0x7FFFFFFF : limit, nullptr);
}

void CRichEditUI::SetFont(int index) {
  m_iFont = index;
  ApplyFontToHost();
}

// Needs both the host and the manager, which resolves the index to a font at the current scale.
// Until both exist, the index just stays stored in m_iFont.
void CRichEditUI::ApplyFontToHost() {
  if (m_pTwh == nullptr || m_pManager == nullptr) return;
  m_pTwh->SetFont(m_pManager->GetFont(m_iFont, GetScaleFactor()));
}

void CRichEditUI::SetGlobalFont(LPCWSTR name) {
  SetFont(CResManager::GetFontIndex(name));
}

// Builds a font from explicit properties and passes it to the host without changing m_iFont. A
// later ApplyFontToHost therefore replaces it with the indexed font.
void CRichEditUI::SetFont(LPCWSTR face, int size, bool bold, bool underline, bool italic) {
  if (m_pTwh == nullptr || face == nullptr) return;
  int pixels = CHighDpi::ToPixel(size, this);
  if (pixels < -1024 || pixels > 1024) pixels = 1024;
  // Starting from the default GUI font fills the fields that the parameters do not cover, such as
  // the weight when bold is false.
  LOGFONTW lf = {};
  ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf);
  wcsncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  // wcsncpy writes no terminator when the name has 31 or more characters, so the last element is
  // set by hand.
  lf.lfFaceName[LF_FACESIZE - 1] = L'\0';
  lf.lfCharSet = DEFAULT_CHARSET;
  // A negative height asks GDI to match the character height rather than the cell height, which
  // includes internal leading.
  lf.lfHeight = -pixels;
  if (bold) lf.lfWeight = FW_BOLD;
  lf.lfUnderline = underline ? TRUE : FALSE;
  lf.lfItalic = italic ? TRUE : FALSE;
  const platform::UniqueFont font(::CreateFontIndirectW(&lf));
  if (!font) return;
  m_pTwh->SetFont(font.get());
}

// While m_bWantRichColor is set, the colour is neither stored nor applied, leaving colours inside
// the text alone. The focused colour obeys the same rule.
void CRichEditUI::SetTextColor(DWORD color) {
  if (m_bWantRichColor) return;
  m_dwTextColor = color;
  ResetTextColor();
}

void CRichEditUI::SetFocusedTextColor(DWORD color) {
  if (m_bWantRichColor) return;
  m_dwFocusedTextColor = color;
  m_bFocusedTextColorSet = true;
  ResetTextColor();
}

// Later checks override earlier ones: the normal colour gives way to the focused colour if one was
// set, then to the prompt colour, and high contrast overrides them all.
DWORD CRichEditUI::GetCurrentTextColor(bool prompt) {
  DWORD color = m_dwTextColor;
  if (IsFocused() && m_bFocusedTextColorSet) color = m_dwFocusedTextColor;
  if (prompt) color = m_dwPromptTextColor;
  if (HighContrastIsUsing()) {
    color = HighContrastGetColor(IsEnabled() ? kHCCText : kHCCDisableText);
    UseProviderSelectColor(this, color);
  }
  return color;
}

// Has to run again whenever something GetCurrentTextColor depends on changes, as the host holds
// only the last colour given to it.
void CRichEditUI::ResetTextColor() {
  if (m_pTwh != nullptr) m_pTwh->SetColor(GetCurrentTextColor(false));
}

void CRichEditUI::SetPromptText(LPCWSTR text) {
  m_sPromptText = text != nullptr ? text : L"";
  Invalidate();
}

void CRichEditUI::SetNormalImage(LPCWSTR image) {
  m_sNormalImage = image != nullptr ? image : L"";
  Invalidate();
}

void CRichEditUI::SetHotImage(LPCWSTR image) {
  m_sHotImage = image != nullptr ? image : L"";
  Invalidate();
}

void CRichEditUI::SetFocusedImage(LPCWSTR image) {
  m_sFocusedImage = image != nullptr ? image : L"";
  Invalidate();
}

void CRichEditUI::SetDisabledImage(LPCWSTR image) {
  m_sDisabledImage = image != nullptr ? image : L"";
  Invalidate();
}

void CRichEditUI::SetCaretColor(DWORD color) {
  m_dwCaretColor = color;
  Invalidate();
}

void CRichEditUI::SetDefaultAlign(WORD align) {
  if (m_pTwh != nullptr) m_pTwh->SetDefaultAlign(align);
}

WORD CRichEditUI::GetDefaultAlign() const {
  return m_pTwh != nullptr ? m_pTwh->GetDefaultAlign() : 0;
}

// Text services -----------------------------------------------------------------------

ITextServices* CRichEditUI::GetTextServices() const {
  return m_pTwh != nullptr ? m_pTwh->GetTextServices() : nullptr;
}

bool CRichEditUI::IsCaptured() const {
  return m_pTwh != nullptr && m_pTwh->IsCaptured();
}

void CRichEditUI::TxSetCapture(bool capture) {
  if (m_pTwh != nullptr) m_pTwh->TxSetCapture(capture ? TRUE : FALSE);
}

// The text services hand out a counted COM reference, so the caller must release a non-null
// result.
IDropTarget* CRichEditUI::GetTxDropTarget() {
  ITextServices* services = GetTextServices();
  IDropTarget* target = nullptr;
  if (services == nullptr || FAILED(services->TxGetDropTarget(&target))) return nullptr;
  return target;
}

// Turns spell checking on only when text services exist, the style is not a password field and the
// system is Windows 8 or later.
void CRichEditUI::SetSpellCheckEnabled(bool enable) {
  if (!enable || GetTextServices() == nullptr) return;
  if ((m_pTwh->GetStyle() & ES_PASSWORD) != 0 || !IsWindows8OrGreater()) return;
  LRESULT options = 0;
  TxSendMessage(EM_GETLANGOPTIONS, 0, 0, &options);
  // The current language options are read first and combined with the new bit, because the set
  // message replaces the whole set.
  TxSendMessage(EM_SETLANGOPTIONS, 0, options | IMF_SPELLCHECKING, nullptr);
}

// The gateway for messages to the text services. It returns S_FALSE without a host or services and
// S_OK for an intercepted Enter; in those cases result is not written.
HRESULT CRichEditUI::TxSendMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) const {
  if (m_pTwh == nullptr) return S_FALSE;
  if (message == WM_KEYDOWN || message == WM_LBUTTONDOWN) {
    const UINT key = static_cast<UINT>(wParam);
    const bool navigation = key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN ||
                            key == VK_HOME || key == VK_END || key == VK_PRIOR || key == VK_NEXT;
    // A click or a navigation key may move the caret or change the selection, so the whole paint
    // window is invalidated before the message is handled.
    if ((message == WM_LBUTTONDOWN || navigation) && m_pManager != nullptr) {
      ::InvalidateRect(m_pManager->GetPaintWindow(), nullptr, FALSE);
    }
  }
  // GetKeyState is negative while a key is held, so this matches Enter without Shift. Shift+Enter
  // goes straight on to the text services.
  if ((message == WM_KEYDOWN || message == WM_KEYUP) && LOWORD(wParam) == VK_RETURN &&
      ::GetKeyState(VK_SHIFT) >= 0) {
    const bool ctrl = ::GetKeyState(VK_CONTROL) < 0;
    // Enter becomes a notification when returns are not wanted, or when Ctrl is held and
    // Ctrl+Enter is not wanted. With m_bWantReturn true and m_bWantCtrlReturn false, plain Enter
    // reaches the text but Ctrl+Enter notifies.
    if (!m_bWantReturn || (ctrl && !m_bWantCtrlReturn)) {
      if (m_pManager != nullptr) {
        auto* self = const_cast<CRichEditUI*>(this);
        m_pManager->SendNotify(self, message == WM_KEYDOWN ? L"return" : L"return_keyup");
      }
      return S_OK;
    }
  }
  ITextServices* services = m_pTwh->GetTextServices();
  if (services == nullptr) return S_FALSE;
  // Keep the host alive while the text services run: a notification
  // handler may delete this control meanwhile.
  CTxtWinHost* host = m_pTwh;
  host->AddRef();
  // From here on only locals are used, since this object may be gone when the call returns.
  HRESULT hr = services->TxSendMessage(message, wParam, lParam, result);
  host->Release();
  return hr;
}

// Text and selection --------------------------------------------------------------------

CDuiString CRichEditUI::GetText() const {
  if (m_pTwh == nullptr) return CDuiString();
  long length = std::min<long>(GetTextLength(GTL_DEFAULT), kMaxGetText);
  if (length <= 0) return CDuiString();
  std::wstring buffer(static_cast<size_t>(length) + 1, L'\0');
  GETTEXTEX request = {};
  // This size is in bytes and includes the terminator: 10 characters need (10 + 1) * 2 = 22 bytes.
  request.cb = static_cast<DWORD>((length + 1) * sizeof(wchar_t));
  request.flags = GT_DEFAULT;
  request.codepage = 1200;
  LRESULT copied = 0;
  TxSendMessage(EM_GETTEXTEX, reinterpret_cast<WPARAM>(&request), reinterpret_cast<LPARAM>(buffer.data()),
                &copied);
  // The reported count is clamped to the requested length, so an undelivered message gives an
  // empty string and resizing cannot exceed the buffer.
  buffer.resize(static_cast<size_t>(std::clamp<LRESULT>(copied, 0, length)));
  return CDuiString(buffer.c_str());
}

// Without a host the text is only remembered in m_sText. With one, the whole content is selected
// and replaced, and the change cannot be undone.
void CRichEditUI::SetText(LPCWSTR text) {
  m_sText = text != nullptr ? text : L"";
  if (m_pTwh == nullptr) return;
  // Must be created before the replacement, which can run handlers that delete this control.
  CControlAliveGuard alive(this);
  SetSel(0, -1);
  ReplaceSel(m_sText.GetData(), false);
  // The text is the control's accessible value; a "textchanged" handler
  // may have deleted the control.
  if (alive.IsAlive()) AccNotifyControlEvent(EVENT_OBJECT_VALUECHANGE, this);
}

// Code page 1200 is UTF-16, so GTL_DEFAULT counts wchar_t units, which is what GetText needs to
// size its buffer.
long CRichEditUI::GetTextLength(DWORD flags) const {
  GETTEXTLENGTHEX request = {flags, 1200};
  LRESULT length = 0;
  TxSendMessage(EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&request), 0, &length);
  return static_cast<long>(length);
}

// Asks the text services directly instead of sending a message. The returned BSTR belongs to the
// caller, so it is copied and then freed.
CDuiString CRichEditUI::TxGetText() const {
  ITextServices* services = GetTextServices();
  BSTR text = nullptr;
  if (services == nullptr || FAILED(services->TxGetText(&text)) || text == nullptr) return CDuiString();
  CDuiString result(text);
  ::SysFreeString(text);
  return result;
}

bool CRichEditUI::GetModify() const {
  LRESULT result = 0;
  TxSendMessage(EM_GETMODIFY, 0, 0, &result);
  return result != 0;
}

void CRichEditUI::SetModify(bool modified) const {
  TxSendMessage(EM_SETMODIFY, modified ? TRUE : FALSE, 0, nullptr);
}

// The range is zeroed first, so without text services the caller sees an empty selection at
// position 0.
void CRichEditUI::GetSel(CHARRANGE& range) const {
  range = {0, 0};
  TxSendMessage(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range), nullptr);
}

void CRichEditUI::GetSel(long& start, long& end) const {
  CHARRANGE range = {0, 0};
  GetSel(range);
  start = range.cpMin;
  end = range.cpMax;
}

int CRichEditUI::SetSel(CHARRANGE& range) {
  LRESULT result = 0;
  TxSendMessage(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range), &result);
  return static_cast<int>(result);
}

int CRichEditUI::SetSel(long start, long end) {
  CHARRANGE range = {start, end};
  return SetSel(range);
}

// The range 0 to -1 stands for the whole text, whatever its length.
void CRichEditUI::SetSelAll() {
  SetSel(0, -1);
}

// A start of -1 removes the selection instead of choosing a range.
void CRichEditUI::SetSelNone() {
  SetSel(-1, 0);
}

// A null text is sent as an empty string, which deletes the selected text. With an empty selection
// the text is inserted at the caret.
void CRichEditUI::ReplaceSel(LPCWSTR text, bool canUndo) {
  TxSendMessage(EM_REPLACESEL, canUndo ? TRUE : FALSE, reinterpret_cast<LPARAM>(text != nullptr ? text : L""),
                nullptr);
}

void CRichEditUI::ReplaceSelW(LPCWSTR text, bool canUndo) {
  ReplaceSel(text, canUndo);
}

// Collapsing the selection at pos first makes the replacement a pure insertion. The return value
// comes from SetSel, not from the insertion.
int CRichEditUI::InsertText(long pos, LPCWSTR text, bool canUndo) {
  int result = SetSel(pos, pos);
  ReplaceSel(text, canUndo);
  return result;
}

void CRichEditUI::AppendText(LPCWSTR text, bool canUndo) {
  // The selection must be collapsed before inserting, or ReplaceSel would overwrite what the user
  // had selected.
  SetSel(-1, -1);
  ReplaceSel(text, canUndo);
}

CDuiString CRichEditUI::GetSelText() const {
  if (m_pTwh == nullptr) return CDuiString();
  CHARRANGE range = {0, 0};
  GetSel(range);
  const long length = range.cpMax - range.cpMin;
  if (length <= 0) return CDuiString();
  // EM_GETSELTEXT receives no buffer size, so the buffer must hold the whole selection plus its
  // terminator.
  std::wstring buffer(static_cast<size_t>(length) + 1, L'\0');
  LRESULT copied = 0;
  TxSendMessage(EM_GETSELTEXT, 0, reinterpret_cast<LPARAM>(buffer.data()), &copied);
  buffer.resize(static_cast<size_t>(std::clamp<LRESULT>(copied, 0, length)));
  return CDuiString(buffer.c_str());
}

CDuiString CRichEditUI::GetTextRange(long start, long end) const {
  // Computed in 64 bits so that distant positions cannot overflow before the range check. A start
  // of 0 with an end of -1 gives 0 and returns an empty string.
  const long long count = static_cast<long long>(end) - start + 1;
  if (m_pTwh == nullptr || count < 1 || count > 0x3FFFFFFF) return CDuiString();
  std::wstring buffer(static_cast<size_t>(count) + 1, L'\0');
  TEXTRANGEW range = {{start, end}, buffer.data()};
  LRESULT copied = 0;
  TxSendMessage(EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&range), &copied);
  buffer.resize(static_cast<size_t>(std::clamp<LRESULT>(copied, 0, count)));
  return CDuiString(buffer.c_str());
}

// Returns at most maxChars characters of a line, found by its zero-based index. The upper bound
// keeps the size within the single WORD that carries it.
CDuiString CRichEditUI::GetLine(int line, int maxChars) const {
  if (m_pTwh == nullptr || maxChars < 0 || maxChars >= 0x7FFF) return CDuiString();
  // The first WORD of the buffer carries its size in characters.
  std::wstring buffer(static_cast<size_t>(std::max(maxChars, 1)) + 1, L'\0');
  buffer[0] = static_cast<wchar_t>(maxChars);
  LRESULT copied = 0;
  TxSendMessage(EM_GETLINE, static_cast<WPARAM>(line), reinterpret_cast<LPARAM>(buffer.data()), &copied);
  if (maxChars == 0) return CDuiString();
  // EM_GETLINE does not terminate its output, so the copied count decides where the string ends.
  buffer.resize(static_cast<size_t>(std::clamp<LRESULT>(copied, 0, maxChars)));
  return CDuiString(buffer.c_str());
}

void CRichEditUI::HideSelection(bool hide, bool permanent) const {
  TxSendMessage(EM_HIDESELECTION, hide ? TRUE : FALSE, permanent ? TRUE : FALSE, nullptr);
}

void CRichEditUI::ScrollCaret() const {
  TxSendMessage(EM_SCROLLCARET, 0, 0, nullptr);
}

WORD CRichEditUI::GetSelectionType() const {
  LRESULT result = 0;
  TxSendMessage(EM_SELECTIONTYPE, 0, 0, &result);
  return static_cast<WORD>(result);
}

// The message writes straight into the two references. They keep the caller's values when it is
// not delivered, so check the return value before using them.
bool CRichEditUI::GetKivo(int& numerator, int& denominator) const {
  LRESULT result = 0;
  TxSendMessage(EM_GETZOOM, reinterpret_cast<WPARAM>(&numerator), reinterpret_cast<LPARAM>(&denominator),
                &result);
  return result == 1;
}

bool CRichEditUI::SetKivo(int numerator, int denominator) {
  if (m_pTwh == nullptr) return false;
  // The unsigned cast turns negative numbers into very large ones, so one comparison rejects both
  // ends: -1 becomes 4294967295 and fails.
  if (static_cast<unsigned>(numerator) > 64 || static_cast<unsigned>(denominator) > 64) return false;
  LRESULT result = 0;
  TxSendMessage(EM_SETZOOM, static_cast<WPARAM>(numerator), static_cast<LPARAM>(denominator), &result);
  return result == 1;
}

// A ratio of 0 to 0 switches zooming off and returns the text to its normal size.
bool CRichEditUI::SetKivoOff() {
  LRESULT result = 0;
  TxSendMessage(EM_SETZOOM, 0, 0, &result);
  return result == 1;
}

bool CRichEditUI::GetAutoURLDetect() const {
  LRESULT result = 0;
  TxSendMessage(EM_GETAUTOURLDETECT, 0, 0, &result);
  return result == 1;
}

bool CRichEditUI::SetAutoURLDetect(bool autoDetect) {
  if (m_pTwh == nullptr) return false;
  // This message reports success as 0, so starting from 1 makes an undelivered message count as
  // failure. EnableURLDetect relies on the same start value.
  LRESULT result = 1;
  TxSendMessage(EM_AUTOURLDETECT, autoDetect ? TRUE : FALSE, 0, &result);
  return result == 0;
}

bool CRichEditUI::EnableURLDetect(DWORD flags, LPCWSTR schemes) {
  LRESULT result = 1;
  if (m_pTwh == nullptr) return false;
  TxSendMessage(EM_AUTOURLDETECT, flags, reinterpret_cast<LPARAM>(schemes), &result);
  return result == 0;
}

DWORD CRichEditUI::GetEventMask() const {
  LRESULT result = 0;
  TxSendMessage(EM_GETEVENTMASK, 0, 0, &result);
  return static_cast<DWORD>(result);
}

// Replaces the whole mask and returns the previous one. To add a single event, combine it with
// GetEventMask first.
DWORD CRichEditUI::SetEventMask(DWORD mask) {
  LRESULT result = 0;
  TxSendMessage(EM_SETEVENTMASK, 0, mask, &result);
  return static_cast<DWORD>(result);
}

bool CRichEditUI::SetDropAcceptFile(bool) {
  LRESULT result = 0;
  TxSendMessage(EM_SETEVENTMASK, 0, ENM_DROPFILES | ENM_LINK, &result);
  return result == 0;
}

// The size field tells the text services which structure version they are given, so it is filled
// in here and callers need not set it. The other format methods do likewise.
DWORD CRichEditUI::GetDefaultCharFormat(CHARFORMAT2W& format) const {
  format.cbSize = sizeof(CHARFORMAT2W);
  LRESULT result = 0;
  TxSendMessage(EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format), &result);
  return static_cast<DWORD>(result);
}

bool CRichEditUI::SetDefaultCharFormat(CHARFORMAT2W& format) {
  if (m_pTwh == nullptr) return false;
  format.cbSize = sizeof(CHARFORMAT2W);
  LRESULT result = 0;
  TxSendMessage(EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format), &result);
  if (result != 1) return false;
  // The host is given a complete format read back from the selection, because the caller's
  // structure may describe only the attributes in its mask.
  CHARFORMAT2W current = {};
  current.cbSize = sizeof(current);
  TxSendMessage(EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&current), nullptr);
  m_pTwh->SetCharFormat(current);
  return true;
}

DWORD CRichEditUI::GetSelectionCharFormat(CHARFORMAT2W& format) const {
  format.cbSize = sizeof(CHARFORMAT2W);
  LRESULT result = 0;
  TxSendMessage(EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format), &result);
  return static_cast<DWORD>(result);
}

// Changes only the selected text and, unlike SetDefaultCharFormat, does not update the format held
// by the host.
bool CRichEditUI::SetSelectionCharFormat(CHARFORMAT2W& format) {
  if (m_pTwh == nullptr) return false;
  format.cbSize = sizeof(CHARFORMAT2W);
  LRESULT result = 0;
  TxSendMessage(EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format), &result);
  return result == 1;
}

bool CRichEditUI::SetWordCharFormat(CHARFORMAT2W& format) {
  if (m_pTwh == nullptr) return false;
  format.cbSize = sizeof(CHARFORMAT2W);
  LRESULT result = 0;
  // SCF_WORD extends the change to the word around the caret when nothing is selected.
  TxSendMessage(EM_SETCHARFORMAT, SCF_SELECTION | SCF_WORD, reinterpret_cast<LPARAM>(&format), &result);
  return result == 1;
}

DWORD CRichEditUI::GetParaFormat(PARAFORMAT2& format) const {
  format.cbSize = sizeof(PARAFORMAT2);
  LRESULT result = 0;
  TxSendMessage(EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&format), &result);
  return static_cast<DWORD>(result);
}

bool CRichEditUI::SetParaFormat(PARAFORMAT2& format) {
  if (m_pTwh == nullptr) return false;
  format.cbSize = sizeof(PARAFORMAT2);
  LRESULT result = 0;
  TxSendMessage(EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&format), &result);
  if (result != 1) return false;
  // Passed to the host only after the text services accepted it, so a rejected format leaves the
  // host's copy as it was.
  m_pTwh->SetParaFormat(format);
  return true;
}

bool CRichEditUI::Redo() {
  if (m_pTwh == nullptr) return false;
  LRESULT result = 0;
  TxSendMessage(EM_REDO, 0, 0, &result);
  return result == 1;
}

bool CRichEditUI::Undo() {
  if (m_pTwh == nullptr) return false;
  LRESULT result = 0;
  TxSendMessage(EM_UNDO, 0, 0, &result);
  return result == 1;
}

void CRichEditUI::Clear() {
  TxSendMessage(WM_CLEAR, 0, 0, nullptr);
}

void CRichEditUI::Copy() {
  TxSendMessage(WM_COPY, 0, 0, nullptr);
}

void CRichEditUI::Cut() {
  TxSendMessage(WM_CUT, 0, 0, nullptr);
}

// WM_PASTE is sent only if ValidClipboardPaste returns true and PasteWithinLimit returns false; a
// true result from the latter ends the call here.
void CRichEditUI::Paste() {
  if (!ValidClipboardPaste() || PasteWithinLimit()) return;
  TxSendMessage(WM_PASTE, 0, 0, nullptr);
}

void CRichEditUI::EmptyUndoBuffer() {
  TxSendMessage(EM_EMPTYUNDOBUFFER, 0, 0, nullptr);
}

// Returns the limit actually in force afterwards, which can be lower than the one requested.
UINT CRichEditUI::SetUndoLimit(UINT limit) {
  LRESULT result = 0;
  TxSendMessage(EM_SETUNDOLIMIT, limit, 0, &result);
  return static_cast<UINT>(result);
}

int CRichEditUI::GetLineCount() const {
  LRESULT result = 0;
  TxSendMessage(EM_GETLINECOUNT, 0, 0, &result);
  return static_cast<int>(result);
}

// A line of -1 means the line with the caret. A line past the end gives -1, while 0 also results
// when no text services are there.
int CRichEditUI::LineIndex(int line) const {
  LRESULT result = 0;
  TxSendMessage(EM_LINEINDEX, static_cast<WPARAM>(line), 0, &result);
  return static_cast<int>(result);
}

int CRichEditUI::LineLength(int line) const {
  LRESULT result = 0;
  TxSendMessage(EM_LINELENGTH, static_cast<WPARAM>(line), 0, &result);
  return static_cast<int>(result);
}

bool CRichEditUI::LineScroll(int lines, int chars) {
  LRESULT result = 0;
  // The message takes the horizontal amount first and the vertical one second, the reverse of this
  // method's parameters.
  TxSendMessage(EM_LINESCROLL, static_cast<WPARAM>(chars), lines, &result);
  return result == 1;
}

POINT CRichEditUI::GetCharPos(long index) const {
  POINTL point = {0, 0};
  // Rich edit form of the message: the point is written through wParam and the character index
  // travels in lParam.
  TxSendMessage(EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&point), index, nullptr);
  return POINT{point.x, point.y};
}

POINT CRichEditUI::PosFromChar(UINT index) const {
  return GetCharPos(static_cast<long>(index));
}

int CRichEditUI::CharFromPos(POINT pt) const {
  POINTL point = {pt.x, pt.y};
  LRESULT result = 0;
  TxSendMessage(EM_CHARFROMPOS, 0, reinterpret_cast<LPARAM>(&point), &result);
  return static_cast<int>(result);
}

long CRichEditUI::LineFromChar(long index) const {
  LRESULT result = 0;
  TxSendMessage(EM_EXLINEFROMCHAR, 0, index, &result);
  return static_cast<long>(result);
}

// The stream is passed by reference so that the callback's error code can be read from it after
// the call; the result is the number of characters read.
long CRichEditUI::StreamIn(int format, EDITSTREAM& stream) {
  LRESULT result = 0;
  TxSendMessage(EM_STREAMIN, static_cast<WPARAM>(format), reinterpret_cast<LPARAM>(&stream), &result);
  return static_cast<long>(result);
}

long CRichEditUI::StreamOut(int format, EDITSTREAM& stream) {
  LRESULT result = 0;
  TxSendMessage(EM_STREAMOUT, static_cast<WPARAM>(format), reinterpret_cast<LPARAM>(&stream), &result);
  return static_cast<long>(result);
}

// Pictures ------------------------------------------------------------------------------

bool CRichEditUI::InsertBitmap(HBITMAP bitmap) {
  return InsertBitmapWithID(bitmap, 0);
}

// Borrows the OLE interface of the text services for one insertion. EM_GETOLEINTERFACE returns a
// counted reference, so it is released whether or not the insertion succeeded.
bool CRichEditUI::InsertBitmapWithID(HBITMAP bitmap, DWORD id) {
  if (bitmap == nullptr || m_pTwh == nullptr) return false;
  IRichEditOle* ole = nullptr;
  TxSendMessage(EM_GETOLEINTERFACE, 0, reinterpret_cast<LPARAM>(&ole), nullptr);
  if (ole == nullptr) return false;
  const bool inserted = InsertBitmapObject(ole, bitmap, id);
  ole->Release();
  return inserted;
}

// Links ---------------------------------------------------------------------------------

int CRichEditUI::EnumAllLink(std::vector<POINT>& links) {
  const long length = static_cast<long>(GetText().GetLength());
  if (length == 0) return 0;
  long start = -1;
  CHARFORMAT2W format = {};
  // Runs one step past the last character to close a link that reaches the end. With length 10 and
  // a link on characters 4 to 9, step 10 is no link and stores 4 and 10.
  for (long i = 0; i <= length; ++i) {
    SetSel(i, i + 1);
    ZeroMemory(&format, sizeof(format));
    format.cbSize = sizeof(format);
    format.dwMask = CFM_LINK;
    TxSendMessage(EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format), nullptr);
    // The bound check comes first, so the extra step counts as no link whatever format is reported
    // there.
    const bool link = i < length && (format.dwEffects & CFE_LINK) != 0;
    if (link && start < 0) {
      start = i;
    } else if (!link && start >= 0) {
      links.push_back(POINT{start, i});
      start = -1;
    }
  }
  return static_cast<int>(links.size());
}

void CRichEditUI::RecolorAllLink() {
  if (m_pManager == nullptr) return;
  // Declared before the scan because both the scan and the loop below move the selection; its
  // destructor puts the user's selection back on return.
  CSelectionBackup backup(this);
  std::vector<POINT> links;
  EnumAllLink(links);
  const DWORD color =
      HighContrastIsUsing() ? HighContrastGetColor(kHCCHyperlink) : m_pManager->GetDefaultLinkFontColor();
  for (const POINT& run : links) {
    if (run.x >= run.y) break;
    SetSel(run.x, run.y);
    CHARFORMAT2W format = {};
    format.cbSize = sizeof(format);
    // The mask limits the change to colour and underline type, so font, size and the link effect
    // itself stay as they are.
    format.dwMask = CFM_COLOR | CFM_UNDERLINETYPE;
    // Clearing the effects also clears automatic colour, which would otherwise take precedence
    // over crTextColor.
    format.dwEffects = 0;
    format.bUnderlineType = CFU_UNDERLINE;
    format.crTextColor = CHighContrast::RgbFromAbgr(color);
    SetSelectionCharFormat(format);
  }
}

CAccProxyObject* CRichEditUI::GetAccProxyObject() {
  return GetOrCreateAccProxy<CAccEditProxy>();
}

// Does nothing while the window is hidden. Inside a combo box the parent is notified instead, so
// focus is announced once and for the combo box.
void CRichEditUI::NotifyGotAccFocus() {
  if (m_pManager == nullptr || !::IsWindowVisible(m_pManager->GetPaintWindow())) return;
  // The edit part of a combo box speaks as the combo box.
  if (m_pParent != nullptr && m_pParent->GetInterface(L"Combo") != nullptr) {
    m_pParent->NotifyGotAccFocus();
    return;
  }
  CContainerUI::NotifyGotAccFocus();
}

// Both the text colour and the link colour depend on the high-contrast state, so both are
// recomputed after the base class has handled the change.
void CRichEditUI::OnSysColorChanged() {
  CContainerUI::OnSysColorChanged();
  ResetTextColor();
  RecolorAllLink();
}

}  // namespace DuiLib
