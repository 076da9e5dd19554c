// The rich edit's text host: creation of the text services, the ITextHost
// callbacks and the host properties the control sets.
#include "txt_win_host.h"

#include <climits>
#include <cwchar>

#include "duilib/accessibility/acc_support.h"
#include "duilib/controls/rich_edit_ui.h"
#include "duilib/layouts/scroll_bar_ui.h"
#include "duilib/window/paint_manager_ui.h"

namespace DuiLib {
namespace richedit {

// Connects a windowless rich edit to the control that owns it. Init fills the default formats,
// style and flags, then creates the text services, which from there on call back for device
// contexts, caret, scroll bars, timers and properties. Each setter stores its value in the host
// first and then tells the services what changed, because they read the new state back through the
// TxGet callbacks. SetClientRect drives layout and keeps the scroll position and caret in step.
// The last part wraps a bitmap as an OLE data object and inserts it at the selection.
const IID kIID_ITextServices = {0x8D33F740, 0xCF58, 0x11CE, {0xA8, 0x9D, 0x00, 0xAA, 0x00, 0x6C, 0xAD, 0xC5}};
const IID kIID_ITextHost = {0xC5BDD8D0, 0xD26E, 0x11CE, {0xA8, 0x9E, 0x00, 0xAA, 0x00, 0x6C, 0xAD, 0xC5}};

namespace {
// Hosts constructed and not yet destroyed. It is changed only with interlocked calls and read
// through LiveHostCount.
LONG g_liveHosts = 0;
}  // namespace

// The function-local static makes the first call load the library and later calls reuse the
// handle. A failed load is kept as well: the null stays for the life of the process, so the
// callers test for it.
HMODULE TextServicesLibrary::Module() {
  // Loaded once for the process: a text services object may outlive any
  // one control, so the library is never freed.
  static HMODULE module = ::LoadLibraryW(L"msftedit.dll");
  return module;
}

// Looks the export up again on each call. The result is null when the library did not load or has
// no such export, and Init then fails.
TextServicesLibrary::CreateFn TextServicesLibrary::Create() {
  HMODULE module = Module();
  if (module == nullptr) return nullptr;
  return reinterpret_cast<CreateFn>(reinterpret_cast<void*>(::GetProcAddress(module, "CreateTextServices")));
}

// Null is an expected result here, not an error: the destructor skips the shutdown call and goes
// on to release the services.
TextServicesLibrary::ShutdownFn TextServicesLibrary::Shutdown() {
  HMODULE module = Module();
  if (module == nullptr) return nullptr;
  return reinterpret_cast<ShutdownFn>(
      reinterpret_cast<void*>(::GetProcAddress(module, "ShutdownTextServices")));
}

// A host is counted until the end of its destructor, after its services are released, so one that
// the services or another holder still references shows up here.
long LiveHostCount() {
  return g_liveHosts;
}

}  // namespace richedit

namespace {

// The character properties the default format claims to define. A field of the format whose bit is
// not in the mask is ignored by the text services.
constexpr DWORD kCharFormatMask =
    CFM_SIZE | CFM_COLOR | CFM_FACE | CFM_OFFSET | CFM_CHARSET | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE;

// Drops the alpha byte and swaps red and blue, since a COLORREF keeps red in the lowest byte:
// 0xFF112233 becomes 0x00332211.
COLORREF ArgbToColorRef(DWORD argb) {
  return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
}

}  // namespace

CTxtWinHost::CTxtWinHost() {
  ::InterlockedIncrement(&richedit::g_liveHosts);
}

// The services hold a pointer to this host and may call it while they shut down, so they are
// deactivated, shut down and released while its members still exist.
CTxtWinHost::~CTxtWinHost() {
  if (m_services != nullptr) {
    m_services->OnTxInPlaceDeactivate();
    // Wine's library has no ShutdownTextServices; releasing the last
    // reference shuts the services down there.
    if (auto shutdown = richedit::TextServicesLibrary::Shutdown()) shutdown(m_services);
    // The member is cleared before the release, so a callback that ends in NotifyBits during it
    // finds null instead of services that are going away.
    ITextServices* services = m_services;
    m_services = nullptr;
    services->Release();
  }
  ::InterlockedDecrement(&richedit::g_liveHosts);
}

// True when the owner exists and is attached to a window's manager. Callbacks that need a paint
// DC, a window or a timer test it first, because the services can call before the control is
// attached.
bool CTxtWinHost::HasManager() const {
  return m_owner != nullptr && m_owner->GetManager() != nullptr;
}

// Falls back to 96 without a manager, without a DC or when the device reports 0, so the result is
// never 0 and the font height calculation may divide by it.
int CTxtWinHost::LogPixelsY() const {
  HDC dc = HasManager() ? m_owner->GetManager()->GetPaintDC() : nullptr;
  int value = dc != nullptr ? ::GetDeviceCaps(dc, LOGPIXELSY) : 0;
  return value != 0 ? value : 96;
}

int CTxtWinHost::LogPixelsX() const {
  HDC dc = HasManager() ? m_owner->GetManager()->GetPaintDC() : nullptr;
  int value = dc != nullptr ? ::GetDeviceCaps(dc, LOGPIXELSX) : 0;
  return value != 0 ? value : 96;
}

// Starts from zeros with the size and mask set. Without a manager, or without a font that can be
// read, it stops there and leaves the remaining fields at zero.
void CTxtWinHost::BuildDefaultCharFormat() {
  ZeroMemory(&m_charFormat, sizeof(m_charFormat));
  m_charFormat.cbSize = sizeof(CHARFORMAT2W);
  m_charFormat.dwMask = kCharFormatMask;
  if (!HasManager()) return;
  CPaintManagerUI* manager = m_owner->GetManager();
  // The font is asked for at the owner's scale factor, so the height below is already in scaled
  // pixels. The manager's default font stands in when the owner's is not found.
  HFONT font = manager->GetFont(m_owner->GetFont(), m_owner->GetScaleFactor());
  if (font == nullptr) font = manager->GetDefaultFont();
  LOGFONTW lf = {};
  if (font == nullptr || ::GetObjectW(font, sizeof(lf), &lf) == 0) return;
  // The colour the edit shows now (high contrast's text colour where it is
  // on): a later change of the default colour does not reach text already
  // set on every rich edit.
  DWORD color = m_owner->GetCurrentTextColor(false);
  m_charFormat.crTextColor = ArgbToColorRef(color);
  // Turns the pixel height into twips, 1440 to the inch. A font made for a character height has a
  // negative lfHeight, which the minus sign makes positive: -16 at 96 DPI gives 240 twips, or 12
  // points.
  m_charFormat.yHeight = lf.lfHeight * -1440 / LogPixelsY();
  m_charFormat.yOffset = 0;
  m_charFormat.dwEffects = 0;
  if (lf.lfWeight > 699) m_charFormat.dwEffects |= CFE_BOLD;
  if (lf.lfItalic) m_charFormat.dwEffects |= CFE_ITALIC;
  if (lf.lfUnderline) m_charFormat.dwEffects |= CFE_UNDERLINE;
  m_charFormat.bCharSet = lf.lfCharSet;
  m_charFormat.bPitchAndFamily = lf.lfPitchAndFamily;
  // Copies at most LF_FACESIZE - 1 characters; the structure was zeroed above, so the name stays
  // terminated even at full length.
  wcsncpy(m_charFormat.szFaceName, lf.lfFaceName, LF_FACESIZE - 1);
}

// Left aligned with one tab stop at 720 twips, half an inch. Init may replace the alignment
// afterwards, so this has to run before the style is looked at.
void CTxtWinHost::BuildDefaultParaFormat() {
  ZeroMemory(&m_paraFormat, sizeof(m_paraFormat));
  m_paraFormat.cbSize = sizeof(PARAFORMAT2);
  m_paraFormat.dwMask = PFM_ALL;
  m_paraFormat.wAlignment = PFA_LEFT;
  m_paraFormat.cTabCount = 1;
  m_paraFormat.rgxTabs[0] = 720;
}

// Returns false when the library, the services or the first text fail. Everything the services may
// ask for is set before they are created, because they call the host back during creation.
bool CTxtWinHost::Init(CRichEditUI* owner, DWORD style, LPCWSTR text) {
  m_owner = owner;
  // The count starts at one, the reference of whoever made the host. The object deletes itself
  // when Release brings it to zero.
  m_refs = 1;
  BuildDefaultCharFormat();
  BuildDefaultParaFormat();
  m_style = style;
  SetFlag(kRich, owner != nullptr && owner->IsRich());
  LONG limit = owner != nullptr ? owner->GetLimitText() : 32767;
  // Zero and negative limits become 32767, except -1, which is kept: 0 and -5 both give 32767, 100
  // stays 100. SetMaxLength applies the same rule.
  m_maxLength = (limit <= 0 && limit != -1) ? 32767 : limit;
  // Text that can scroll sideways is not wrapped; either horizontal style is enough to leave
  // wrapping off.
  if ((m_style & (ES_AUTOHSCROLL | WS_HSCROLL)) == 0) SetFlag(kWordWrap, true);
  // Centring wins when both alignment styles are set.
  if ((m_style & ES_CENTER) != 0) {
    m_paraFormat.wAlignment = PFA_CENTER;
  } else if ((m_style & ES_RIGHT) != 0) {
    m_paraFormat.wAlignment = PFA_RIGHT;
  }
  SetFlag(kInPlaceActive, true);
  // Transparent from the start: Wine's text services read the back style
  // only when they are created, and would paint over the control's
  // background and prompt.
  SetFlag(kTransparent, true);

  auto create = richedit::TextServicesLibrary::Create();
  if (create == nullptr) return false;
  IUnknown* unknown = nullptr;
  // The host passes itself as the ITextHost. What comes back is a plain IUnknown, from which the
  // wanted interface has to be queried.
  if (FAILED(create(nullptr, this, &unknown)) || unknown == nullptr) return false;
  HRESULT hr = unknown->QueryInterface(richedit::kIID_ITextServices, reinterpret_cast<void**>(&m_services));
  // The query took a reference of its own, so this one is given back and m_services holds the only
  // one the host owns, released in the destructor.
  unknown->Release();
  if (FAILED(hr) || m_services == nullptr) {
    m_services = nullptr;
    return false;
  }
  // An empty or null text skips the call. If setting the text fails, the services stay in
  // m_services and the destructor still shuts them down.
  if (text != nullptr && *text != L'\0' && FAILED(m_services->TxSetText(text))) return false;
  return true;
}

// IUnknown ----------------------------------------------------------------------------

HRESULT CTxtWinHost::QueryInterface(REFIID riid, void** object) {
  // Answers for IUnknown and ITextHost only, and sets the result to null for any other interface.
  // A successful answer adds a reference that the caller must release.
  if (object == nullptr) return E_INVALIDARG;
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, richedit::kIID_ITextHost)) {
    *object = static_cast<ITextHost*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG CTxtWinHost::AddRef() {
  return static_cast<ULONG>(::InterlockedIncrement(&m_refs));
}

ULONG CTxtWinHost::Release() {
  LONG refs = ::InterlockedDecrement(&m_refs);
  // The host may be gone after this line, so the count is returned from the local variable and not
  // from m_refs.
  if (refs == 0) delete this;
  return static_cast<ULONG>(refs);
}

// ITextHost ---------------------------------------------------------------------------

HDC CTxtWinHost::TxGetDC() {
  return HasManager() ? m_owner->GetManager()->GetPaintDC() : nullptr;
}

// There is nothing to give back: TxGetDC lends the manager's paint DC, which the manager keeps.
INT CTxtWinHost::TxReleaseDC(HDC) {
  return 1;
}

BOOL CTxtWinHost::TxShowScrollBar(INT bar, BOOL show) {
  if (m_owner == nullptr) return FALSE;
  CScrollBarUI* vertical = m_owner->GetVerticalScrollBar();
  CScrollBarUI* horizontal = m_owner->GetHorizontalScrollBar();
  if ((bar == SB_VERT || bar == SB_BOTH) && vertical != nullptr) vertical->SetVisible(show == TRUE);
  if ((bar == SB_HORZ || bar == SB_BOTH) && horizontal != nullptr) horizontal->SetVisible(show == TRUE);
  return TRUE;
}

// Shows the named bar unless both of its arrows are disabled; with only one arrow disabled it
// stays visible.
BOOL CTxtWinHost::TxEnableScrollBar(INT bars, INT arrows) {
  if (m_owner == nullptr) return FALSE;
  const bool visible = arrows != ESB_DISABLE_BOTH;
  if (bars == SB_VERT) {
    // EnableScrollBar takes the state of both bars, so the other bar's present existence is passed
    // along to leave it as it is.
    m_owner->EnableScrollBar(true, m_owner->GetHorizontalScrollBar() != nullptr);
    m_owner->GetVerticalScrollBar()->SetVisible(visible);
  } else if (bars == SB_HORZ) {
    m_owner->EnableScrollBar(m_owner->GetVerticalScrollBar() != nullptr, true);
    m_owner->GetHorizontalScrollBar()->SetVisible(visible);
  } else if (bars == SB_BOTH) {
    m_owner->EnableScrollBar(true, true);
    m_owner->GetVerticalScrollBar()->SetVisible(visible);
    m_owner->GetHorizontalScrollBar()->SetVisible(visible);
  }
  return TRUE;
}

// The services report the whole text's extent, while the control's bar takes the distance that can
// be scrolled. The redraw argument is not used, and a missing bar still counts as success.
BOOL CTxtWinHost::TxSetScrollRange(INT bar, LONG minPos, INT maxPos, BOOL) {
  if (m_owner == nullptr) return TRUE;
  CScrollBarUI* target = nullptr;
  LONG page = 0;
  if (bar == SB_VERT) {
    target = m_owner->GetVerticalScrollBar();
    page = m_rcClient.bottom - m_rcClient.top;
  } else if (bar == SB_HORZ) {
    target = m_owner->GetHorizontalScrollBar();
    page = m_rcClient.right - m_rcClient.left;
  }
  if (target == nullptr) return TRUE;
  // For a text 500 high in a view 200 high the range is 500 - 0 - 200 = 300. When the text fits,
  // the result is 0 or less and the bar is hidden.
  const LONG range = maxPos - minPos - page;
  if (range > 0) {
    target->SetVisible(true);
    target->SetScrollRange(range, true);
  } else {
    target->SetVisible(false);
  }
  return TRUE;
}

BOOL CTxtWinHost::TxSetScrollPos(INT bar, INT pos, BOOL) {
  if (m_owner == nullptr) return TRUE;
  CScrollBarUI* target = bar == SB_VERT   ? m_owner->GetVerticalScrollBar()
                         : bar == SB_HORZ ? m_owner->GetHorizontalScrollBar()
                                          : nullptr;
  if (target != nullptr) target->SetScrollPos(pos, true);
  return TRUE;
}

void CTxtWinHost::TxInvalidateRect(LPCRECT rect, BOOL) {
  if (!HasManager()) return;
  // In a single-line edit with a floating label the services' rectangle is ignored and the whole
  // control is repainted.
  if (m_owner->IsFloatingLabelMode() && (m_style & ES_MULTILINE) == 0) {
    m_owner->Invalidate();
    return;
  }
  // A null rectangle means the whole client area, so the last one set is used.
  RECT rc = rect != nullptr ? *rect : m_rcClient;
  m_owner->GetManager()->Invalidate(rc);
}

// The owner sees each view change and decides by its return value whether a repaint is needed.
void CTxtWinHost::TxViewChange(BOOL) {
  if (m_owner != nullptr && m_owner->OnTxViewChanged()) m_owner->Invalidate();
}

BOOL CTxtWinHost::TxCreateCaret(HBITMAP bitmap, INT width, INT height) {
  if (!HasManager()) return FALSE;
  // A read-only edit gets no caret unless the owner asks for one at all times. TxShowCaret makes
  // the same test, so that a caret refused here is not shown there.
  if (m_owner->IsReadOnly() && !m_owner->IsAlwaysShowCaret()) return FALSE;
  m_caretHeight = height;
  m_caretWidth = width;
  return ::CreateCaret(m_owner->GetManager()->GetPaintWindow(), bitmap, width, height);
}

BOOL CTxtWinHost::TxShowCaret(BOOL show) {
  if (!HasManager()) return FALSE;
  if (m_owner->IsReadOnly() && !m_owner->IsAlwaysShowCaret()) return FALSE;
  m_caretShown = show;
  HWND window = m_owner->GetManager()->GetPaintWindow();
  return show ? ::ShowCaret(window) : ::HideCaret(window);
}

BOOL CTxtWinHost::TxSetCaretPos(INT x, INT y) {
  return ::SetCaretPos(x, y);
}

BOOL CTxtWinHost::TxSetTimer(UINT id, UINT timeout) {
  if (!HasManager()) return FALSE;
  SetFlag(kTimer, true);
  return m_owner->GetManager()->SetTimer(m_owner, id, timeout) ? TRUE : FALSE;
}

void CTxtWinHost::TxKillTimer(UINT id) {
  if (!HasManager()) return;
  m_owner->GetManager()->KillTimer(m_owner, id);
  SetFlag(kTimer, false);
}

// Nothing is scrolled on screen here; this host leaves repainting to TxInvalidateRect and
// TxViewChange.
void CTxtWinHost::TxScrollWindowEx(INT, INT, LPCRECT, LPCRECT, HRGN, LPRECT, UINT) {}

void CTxtWinHost::TxSetCapture(BOOL capture) {
  if (!HasManager()) return;
  if (capture) {
    m_owner->GetManager()->SetCapture();
  } else {
    m_owner->GetManager()->ReleaseCapture();
  }
  SetFlag(kCaptured, capture != FALSE);
}

// A click or a command in the text may ask for the focus, but an owner marked as not focusable
// does not take it.
void CTxtWinHost::TxSetFocus() {
  if (m_owner != nullptr && !m_owner->IsNotFocusable()) m_owner->SetFocus();
}

void CTxtWinHost::TxSetCursor(HCURSOR cursor, BOOL) {
  ::SetCursor(cursor);
}

BOOL CTxtWinHost::TxScreenToClient(LPPOINT point) {
  if (!HasManager()) return FALSE;
  return ::ScreenToClient(m_owner->GetManager()->GetPaintWindow(), point);
}

BOOL CTxtWinHost::TxClientToScreen(LPPOINT point) {
  if (!HasManager()) return FALSE;
  return ::ClientToScreen(m_owner->GetManager()->GetPaintWindow(), point);
}

HRESULT CTxtWinHost::TxActivate(LONG*) {
  return S_OK;
}

HRESULT CTxtWinHost::TxDeactivate(LONG) {
  return S_OK;
}

HRESULT CTxtWinHost::TxGetClientRect(LPRECT rect) {
  if (rect == nullptr) return E_INVALIDARG;
  *rect = m_rcClient;
  return S_OK;
}

// No inset: the text uses the client rectangle to its edges, so padding has to be taken off before
// SetClientRect is called.
HRESULT CTxtWinHost::TxGetViewInset(LPRECT rect) {
  if (rect == nullptr) return E_INVALIDARG;
  *rect = RECT{0, 0, 0, 0};
  return S_OK;
}

// Hands out a pointer to the host's own format, not a copy. The setters change it in place and
// then notify. The cast works because CHARFORMAT2W begins with the fields of CHARFORMATW, and
// cbSize tells the services which of the two it is.
HRESULT CTxtWinHost::TxGetCharFormat(const CHARFORMATW** format) {
  if (format == nullptr) return E_INVALIDARG;
  *format = reinterpret_cast<const CHARFORMATW*>(&m_charFormat);
  return S_OK;
}

HRESULT CTxtWinHost::TxGetParaFormat(const PARAFORMAT** format) {
  if (format == nullptr) return E_INVALIDARG;
  *format = reinterpret_cast<const PARAFORMAT*>(&m_paraFormat);
  return S_OK;
}

COLORREF CTxtWinHost::TxGetSysColor(int index) {
  return ::GetSysColor(index);
}

HRESULT CTxtWinHost::TxGetBackStyle(TXTBACKSTYLE* style) {
  if (style == nullptr) return E_INVALIDARG;
  *style = (m_flags & kTransparent) != 0 ? TXTBACK_TRANSPARENT : TXTBACK_OPAQUE;
  return S_OK;
}

// A limit of -1 reaches the services as 0xFFFFFFFF, the largest DWORD.
HRESULT CTxtWinHost::TxGetMaxLength(DWORD* length) {
  if (length == nullptr) return E_INVALIDARG;
  *length = static_cast<DWORD>(m_maxLength);
  return S_OK;
}

HRESULT CTxtWinHost::TxGetScrollBars(DWORD* scrollBars) {
  if (scrollBars == nullptr) return E_INVALIDARG;
  *scrollBars = m_style & (WS_VSCROLL | WS_HSCROLL | ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_DISABLENOSCROLL);
  return S_OK;
}

HRESULT CTxtWinHost::TxGetPasswordChar(WCHAR* ch) {
  if (ch == nullptr) return E_INVALIDARG;
  *ch = m_passwordChar;
  return S_OK;
}

HRESULT CTxtWinHost::TxGetAcceleratorPos(LONG* pos) {
  if (pos == nullptr) return E_INVALIDARG;
  *pos = m_accelPos;
  return S_OK;
}

HRESULT CTxtWinHost::TxGetExtent(LPSIZEL extent) {
  if (extent == nullptr) return E_INVALIDARG;
  *extent = m_extent;
  return S_OK;
}

HRESULT CTxtWinHost::OnTxCharFormatChange(const CHARFORMATW*) {
  return S_OK;
}

HRESULT CTxtWinHost::OnTxParaFormatChange(const PARAFORMAT*) {
  return S_OK;
}

// The services' way of reading the host's state: the bits are built anew from m_style and m_flags
// on each call. A new property has to be added here as well as in its setter, or services created
// later would not learn of it.
HRESULT CTxtWinHost::TxGetPropertyBits(DWORD mask, DWORD* bits) {
  if (bits == nullptr) return E_INVALIDARG;
  DWORD result = 0;
  if ((m_flags & kRich) != 0) result |= TXTBIT_RICHTEXT;
  if ((m_style & ES_MULTILINE) != 0) result |= TXTBIT_MULTILINE;
  if ((m_style & ES_READONLY) != 0) result |= TXTBIT_READONLY;
  if ((m_style & ES_PASSWORD) != 0) result |= TXTBIT_USEPASSWORD;
  // The one inverted bit: the style says not to hide the selection, the property says to hide it.
  if ((m_style & ES_NOHIDESEL) == 0) result |= TXTBIT_HIDESELECTION;
  if ((m_flags & kSaveSel) != 0) result |= TXTBIT_SAVESELECTION;
  if ((m_flags & kAutoWordSel) != 0) result |= TXTBIT_AUTOWORDSEL;
  if ((m_flags & kWordWrap) != 0) result |= TXTBIT_WORDWRAP;
  if ((m_flags & kAllowBeep) != 0) result |= TXTBIT_ALLOWBEEP;
  *bits = result & mask;
  // Only what was asked for is returned. A read-only multiline edit queried with TXTBIT_READONLY
  // gets that bit alone.
  return S_OK;
}

// Handles two notifications itself and passes them and all others on to the owner, except for a
// selection change that changed nothing.
HRESULT CTxtWinHost::TxNotify(DWORD code, void* data) {
  if (m_owner == nullptr) return S_FALSE;
  if (code == EN_REQUESTRESIZE && data != nullptr) {
    const auto* request = static_cast<const REQRESIZE*>(data);
    // The requested right and bottom are taken as width and height and added to the current
    // origin: a client area at (10, 20) asked for 300 by 80 becomes {10, 20, 310, 100}.
    RECT rc = {m_rcClient.left, m_rcClient.top, m_rcClient.left + request->rc.right,
               m_rcClient.top + request->rc.bottom};
    SetClientRect(rc);
  } else if (code == EN_SELCHANGE && m_owner->IsAlwaysShowCaret()) {
    CHARRANGE range = {0, 0};
    m_owner->TxSendMessage(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range), nullptr);
    // The same range as last time ends here, so neither assistive software nor the owner is told
    // again. This filter applies only while the caret is always shown; otherwise each notification
    // goes through.
    if (range.cpMin == m_lastSelStart && range.cpMax == m_lastSelEnd) return S_OK;
    m_lastSelStart = range.cpMin;
    m_lastSelEnd = range.cpMax;
    if (HasManager()) AccNotifyControlEvent(EVENT_OBJECT_TEXTSELECTIONCHANGED, m_owner);
  }
  m_owner->OnTxNotify(code, data);
  return S_OK;
}

HIMC CTxtWinHost::TxImmGetContext() {
  return nullptr;
}

void CTxtWinHost::TxImmReleaseContext(HIMC) {}

HRESULT CTxtWinHost::TxGetSelectionBarWidth(LONG* width) {
  if (width == nullptr) return E_INVALIDARG;
  *width = m_selBarWidth;
  return S_OK;
}

// Properties --------------------------------------------------------------------------

void CTxtWinHost::NotifyBits(DWORD bit, DWORD value) {
  if (m_services != nullptr) m_services->OnTxPropertyBitsChange(bit, value);
}

void CTxtWinHost::SetWordWrap(bool on) {
  SetFlag(kWordWrap, on);
  NotifyBits(TXTBIT_WORDWRAP, on ? TXTBIT_WORDWRAP : 0);
}

void CTxtWinHost::SetReadOnly(bool on) {
  m_style = on ? (m_style | ES_READONLY) : (m_style & ~static_cast<DWORD>(ES_READONLY));
  NotifyBits(TXTBIT_READONLY, on ? TXTBIT_READONLY : 0);
}

void CTxtWinHost::SetRichTextFlag(bool on) {
  SetFlag(kRich, on);
  NotifyBits(TXTBIT_RICHTEXT, on ? TXTBIT_RICHTEXT : 0);
}

void CTxtWinHost::SetAllowBeep(bool on) {
  SetFlag(kAllowBeep, on);
  NotifyBits(TXTBIT_ALLOWBEEP, on ? TXTBIT_ALLOWBEEP : 0);
}

void CTxtWinHost::SetSaveSelection(bool on) {
  SetFlag(kSaveSel, on);
  NotifyBits(TXTBIT_SAVESELECTION, on ? TXTBIT_SAVESELECTION : 0);
}

// The mask alone reports a change; the new style itself is read through TxGetBackStyle.
void CTxtWinHost::SetTransparent(bool on) {
  SetFlag(kTransparent, on);
  NotifyBits(TXTBIT_BACKSTYLECHANGE, 0);
}

// Ignores a null font or one that cannot be read, and leaves the format as it was.
void CTxtWinHost::SetFont(HFONT font) {
  if (font == nullptr || !HasManager()) return;
  LOGFONTW lf = {};
  if (::GetObjectW(font, sizeof(lf), &lf) == 0) return;
  // The same conversion as for the default format. Scaled fonts keep their point size: -20 at 120
  // DPI gives 240 twips, just as -16 does at 96.
  m_charFormat.yHeight = lf.lfHeight * -1440 / LogPixelsY();
  if (lf.lfWeight >= FW_BOLD) m_charFormat.dwEffects |= CFE_BOLD;
  if (lf.lfItalic) m_charFormat.dwEffects |= CFE_ITALIC;
  if (lf.lfUnderline) m_charFormat.dwEffects |= CFE_UNDERLINE;
  m_charFormat.bCharSet = lf.lfCharSet;
  m_charFormat.bPitchAndFamily = lf.lfPitchAndFamily;
  // Cleared first so that a shorter name leaves no tail of the old one and the last character
  // stays zero.
  ZeroMemory(m_charFormat.szFaceName, sizeof(m_charFormat.szFaceName));
  wcsncpy(m_charFormat.szFaceName, lf.lfFaceName, LF_FACESIZE - 1);
  NotifyBits(TXTBIT_CHARFORMATCHANGE, TXTBIT_CHARFORMATCHANGE);
  // Wine's text services read the host's format only when they are made:
  // a font of another DPI would stay at the first one's size. They are
  // given it as their default format too (all of a plain text's format).
  if (m_services != nullptr)
    m_services->TxSendMessage(EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&m_charFormat),
                              nullptr);
}

// The alpha byte is dropped before the test for black, so 0xFF000000 counts as black too and
// becomes 1, a red of 1 that looks the same.
void CTxtWinHost::SetColor(DWORD argb) {
  COLORREF color = ArgbToColorRef(argb);
  // A layered window treats pure black as transparent.
  if (HasManager() && m_owner->GetManager()->IsBackgroundTransparent() && color == 0) color = 1;
  m_charFormat.crTextColor = color;
  NotifyBits(TXTBIT_CHARFORMATCHANGE, TXTBIT_CHARFORMATCHANGE);
}

void CTxtWinHost::SetDisabled(bool on) {
  m_charFormat.dwMask |= CFM_COLOR | CFM_DISABLED;
  m_charFormat.dwEffects |= CFE_AUTOCOLOR;
  if (on) {
    m_charFormat.dwEffects |= CFE_DISABLED;
  } else {
    m_charFormat.dwEffects &= ~static_cast<DWORD>(CFE_DISABLED);
  }
  NotifyBits(TXTBIT_CHARFORMATCHANGE, TXTBIT_CHARFORMATCHANGE);
}

// The stored limit is read back by the services through TxGetMaxLength.
void CTxtWinHost::SetMaxLength(LONG length) {
  m_maxLength = (length <= 0 && length != -1) ? 32767 : length;
  NotifyBits(TXTBIT_MAXLENGTHCHANGE, TXTBIT_MAXLENGTHCHANGE);
}

void CTxtWinHost::SetDefaultAlign(WORD align) {
  m_paraFormat.wAlignment = align;
  NotifyBits(TXTBIT_PARAFORMATCHANGE, 0);
}

void CTxtWinHost::SetDefaultLeftIndent(LONG indent) {
  m_paraFormat.dxOffset = indent;
  NotifyBits(TXTBIT_PARAFORMATCHANGE, 0);
}

// Takes the rectangle in window pixels and derives the extent from it. Without a manager nothing
// is stored, so the call has to be made again once the control is attached.
void CTxtWinHost::SetClientRect(const RECT& rc) {
  if (!HasManager()) return;
  HDC dc = m_owner->GetManager()->GetPaintDC();
  const int dpiX = dc != nullptr ? ::GetDeviceCaps(dc, LOGPIXELSX) : 96;
  const int dpiY = dc != nullptr ? ::GetDeviceCaps(dc, LOGPIXELSY) : 96;
  // The extent is in hundredths of a millimetre, 2540 to the inch: 192 pixels are 5080 at 96 DPI
  // but 2540 at 192 DPI. The same rectangle at a new DPI therefore still counts as a change below.
  const SIZEL extent = {::MulDiv(rc.right - rc.left, 2540, dpiX != 0 ? dpiX : 96),
                        ::MulDiv(rc.bottom - rc.top, 2540, dpiY != 0 ? dpiY : 96)};
  // Every layout pass sets the rectangle again; the text services rewrap
  // the whole text for each change they are told of, so only a real one
  // is reported.
  if (::EqualRect(&rc, &m_rcClient) && extent.cx == m_extent.cx && extent.cy == m_extent.cy) return;
  // Both members are stored before the notification, because the services ask for them while
  // handling it. The scroll position is checked only afterwards, when the services know the new
  // view.
  m_rcClient = rc;
  m_extent = extent;
  NotifyBits(TXTBIT_CLIENTRECTCHANGE, TXTBIT_CLIENTRECTCHANGE);
  KeepScrollInText();
  // The caret is the window's, placed where the text services last put it:
  // a focused edit that moved (scrolled into view, laid out at a new DPI)
  // has them place it again, at the insertion point it keeps. A selection
  // shows no caret and is left as it is.
  if (!m_owner->IsFocused()) return;
  CHARRANGE range = {0, 0};
  m_owner->TxSendMessage(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range), nullptr);
  if (range.cpMin == range.cpMax)
    m_owner->TxSendMessage(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range), nullptr);
}

// Measures how high the text is when laid out in the given width. The services may change both
// values, so the returned width can differ from the one passed in. Without services or a manager
// the result is 0 by 0.
SIZE CTxtWinHost::NaturalSize(LONG width) {
  if (m_services == nullptr || !HasManager()) return SIZE{0, 0};
  SIZEL extent = {-1, -1};
  LONG height = 0;
  m_services->TxGetNaturalSize(DVASPECT_CONTENT, m_owner->GetManager()->GetPaintDC(), nullptr, nullptr,
                               TXTNS_FITTOCONTENT, &extent, &width, &height);
  // Wine's text services keep the measured rectangle, of no height, as
  // their view until the next draw: text set or a caret moved meanwhile
  // would scroll as if no line fitted, past the text's end. They are
  // given back the client rectangle at once.
  NotifyBits(TXTBIT_CLIENTRECTCHANGE, TXTBIT_CLIENTRECTCHANGE);
  return SIZE{width, height};
}

void CTxtWinHost::KeepScrollInText() {
  // Wine's text services keep their scroll position when the view grows,
  // also past the text's end: text set before the first layout scrolls
  // to its last line as if no line fitted, and the box would stay blank.
  // They stop at the end themselves when asked to go beyond it, so the
  // end is asked for and the old position kept where it lies before it.
  if (m_services == nullptr) return;
  POINT old = {};
  m_services->TxSendMessage(EM_GETSCROLLPOS, 0, reinterpret_cast<LPARAM>(&old), nullptr);
  // At the top, nothing can lie past the end of the text, so the probing below is skipped.
  if (old.y <= 0) return;
  POINT end = {old.x, LONG_MAX};
  m_services->TxSendMessage(EM_SETSCROLLPOS, 0, reinterpret_cast<LPARAM>(&end), nullptr);
  // Reads back where the services really stopped. With an old position of 400 and an end at 250,
  // the view stays at 250; with an end at 900, the old 400 is restored.
  m_services->TxSendMessage(EM_GETSCROLLPOS, 0, reinterpret_cast<LPARAM>(&end), nullptr);
  if (end.y > old.y) m_services->TxSendMessage(EM_SETSCROLLPOS, 0, reinterpret_cast<LPARAM>(&old), nullptr);
}

void CTxtWinHost::SetExtent(const SIZEL& extent) {
  m_extent = extent;
  NotifyBits(TXTBIT_EXTENTCHANGE, TXTBIT_EXTENTCHANGE);
}

void CTxtWinHost::SetAccelPos(LONG pos) {
  m_accelPos = pos;
  NotifyBits(TXTBIT_SHOWACCELERATOR, 0);
}

// Returns the character used before, so a caller can put it back. Zero turns the password display
// off.
WCHAR CTxtWinHost::SetPasswordChar(WCHAR ch) {
  WCHAR previous = m_passwordChar;
  m_passwordChar = ch;
  NotifyBits(TXTBIT_USEPASSWORD, ch != 0 ? TXTBIT_USEPASSWORD : 0);
  return previous;
}

// Keeps the ES_SELECTIONBAR style in step with the width and returns the previous width.
LONG CTxtWinHost::SetSelBarWidth(LONG width) {
  LONG previous = m_selBarWidth;
  m_selBarWidth = width;
  if (width != 0) {
    m_style |= ES_SELECTIONBAR;
  } else {
    m_style &= ~static_cast<DWORD>(ES_SELECTIONBAR);
  }
  NotifyBits(TXTBIT_SELBARCHANGE, TXTBIT_SELBARCHANGE);
  return previous;
}

// Two states are kept apart: kInPlaceActive is already set by Init, while m_servicesActive says
// that the services were really activated. After a failure both are false, and the next call tries
// again.
HRESULT CTxtWinHost::Activate(const RECT* rc) {
  SetFlag(kInPlaceActive, true);
  // The control activates on every focus change; activating services that
  // are active already makes them lay the whole text out again.
  if (m_servicesActive) return S_OK;
  HRESULT hr = m_services != nullptr ? m_services->OnTxInPlaceActivate(rc) : E_FAIL;
  if (FAILED(hr)) SetFlag(kInPlaceActive, false);
  m_servicesActive = SUCCEEDED(hr);
  return hr;
}

// The state changes only when the services agree, so a failed call leaves the host marked as
// active and can be repeated.
HRESULT CTxtWinHost::Deactivate() {
  HRESULT hr = m_services != nullptr ? m_services->OnTxInPlaceDeactivate() : E_FAIL;
  if (SUCCEEDED(hr)) {
    SetFlag(kInPlaceActive, false);
    m_servicesActive = false;
  }
  return hr;
}

// Returns false when the point lies outside the area or the services cannot be asked. True means
// only that they were asked, since their own result is not looked at.
bool CTxtWinHost::DoSetCursor(const RECT* rc, const POINT* pt) {
  if (pt == nullptr || m_services == nullptr || !HasManager()) return false;
  RECT area = rc != nullptr ? *rc : m_rcClient;
  if (!::PtInRect(&area, *pt)) return false;
  // Null tells services that are active in place to use the rectangle they already have. A caller
  // with its own rectangle, or an inactive host, passes the client rectangle instead.
  const RECT* client = ((m_flags & kInPlaceActive) != 0 && rc == nullptr) ? nullptr : &m_rcClient;
  m_services->OnTxSetCursor(DVASPECT_CONTENT, -1, nullptr, nullptr, m_owner->GetManager()->GetPaintDC(),
                            nullptr, client, pt->x, pt->y);
  return true;
}

// ImageDataObject ---------------------------------------------------------------------

ImageDataObject::~ImageDataObject() {
  // The medium is freed only if SetData was told to take it over; otherwise it still belongs to
  // the caller.
  if (m_release) ::ReleaseStgMedium(&m_medium);
}

HRESULT ImageDataObject::QueryInterface(REFIID riid, void** object) {
  if (object == nullptr) return E_INVALIDARG;
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDataObject)) {
    *object = static_cast<IDataObject*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG ImageDataObject::AddRef() {
  return static_cast<ULONG>(::InterlockedIncrement(&m_refs));
}

ULONG ImageDataObject::Release() {
  LONG refs = ::InterlockedDecrement(&m_refs);
  if (refs == 0) delete this;
  return static_cast<ULONG>(refs);
}

// Returns the stored bitmap whatever format is asked for. The receiver gets a duplicate and, with
// pUnkForRelease null, frees it on its own, so this object's bitmap remains valid.
HRESULT ImageDataObject::GetData(FORMATETC*, STGMEDIUM* medium) {
  if (medium == nullptr) return E_INVALIDARG;
  HANDLE copy = ::OleDuplicateData(m_medium.hBitmap, CF_BITMAP, 0);
  if (copy == nullptr) return E_HANDLE;
  medium->tymed = TYMED_GDI;
  medium->hBitmap = static_cast<HBITMAP>(copy);
  medium->pUnkForRelease = nullptr;
  return S_OK;
}

HRESULT ImageDataObject::SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) {
  if (format == nullptr || medium == nullptr) return E_INVALIDARG;
  // A medium owned from an earlier call is freed before it is overwritten. The new one is copied
  // as a structure only, so with release set the caller must no longer free its handle.
  if (m_release) ::ReleaseStgMedium(&m_medium);
  m_format = *format;
  m_medium = *medium;
  m_release = release;
  return S_OK;
}

// Hands the bitmap over for good: it is deleted with this object or when another medium replaces
// it.
void ImageDataObject::AttachBitmap(HBITMAP bitmap) {
  FORMATETC format = {CF_BITMAP, nullptr, DVASPECT_CONTENT, -1, TYMED_GDI};
  STGMEDIUM medium = {};
  medium.tymed = TYMED_GDI;
  medium.hBitmap = bitmap;
  medium.pUnkForRelease = nullptr;
  SetData(&format, &medium, TRUE);
}

// Makes a static picture object that OLE fills by asking this object for m_format, so a bitmap has
// to be attached first. The caller owns the returned reference; null means failure.
IOleObject* ImageDataObject::CreateStaticObject(IOleClientSite* site, IStorage* storage) {
  IOleObject* object = nullptr;
  if (FAILED(::OleCreateStaticFromData(this, IID_IOleObject, OLERENDER_FORMAT, &m_format, site, storage,
                                       reinterpret_cast<void**>(&object)))) {
    return nullptr;
  }
  return object;
}

// Returns true only if the rich edit accepted the object. Once the bitmap is attached it belongs
// to the data object, whether or not the insertion succeeds; the early returns before that leave
// it with the caller.
bool InsertBitmapObject(IRichEditOle* ole, HBITMAP bitmap, DWORD user) {
  if (ole == nullptr || bitmap == nullptr) return false;
  auto* data = new (std::nothrow) ImageDataObject();
  if (data == nullptr) return false;
  data->AddRef();
  IDataObject* dataObject = data;
  data->AttachBitmap(bitmap);

  bool inserted = false;
  IOleClientSite* site = nullptr;
  ILockBytes* bytes = nullptr;
  IStorage* storage = nullptr;
  IOleObject* object = nullptr;
  CLSID clsid = {};
  // Each step needs the result of the one before, and the chain stops at the first failure.
  // Pointers not reached stay null, which is what the cleanup below relies on. The TRUE lets the
  // memory behind the storage go with its last reference.
  if (SUCCEEDED(ole->GetClientSite(&site)) && site != nullptr &&
      SUCCEEDED(::CreateILockBytesOnHGlobal(nullptr, TRUE, &bytes)) && bytes != nullptr &&
      SUCCEEDED(::StgCreateDocfileOnILockBytes(bytes, STGM_SHARE_EXCLUSIVE | STGM_CREATE | STGM_READWRITE, 0,
                                               &storage)) &&
      storage != nullptr && (object = data->CreateStaticObject(site, storage)) != nullptr) {
    ::OleSetContainedObject(object, TRUE);
    if (SUCCEEDED(object->GetUserClassID(&clsid))) {
      // sizeof, not a constant: the record is larger in 64-bit builds.
      REOBJECT record = {};
      record.cbStruct = sizeof(REOBJECT);
      // Inserts at the current selection, not at a fixed character position.
      record.cp = REO_CP_SELECTION;
      record.clsid = clsid;
      record.poleobj = object;
      record.pstg = storage;
      record.polesite = site;
      // A zero size leaves it to the object to say how large it is.
      record.sizel = {0, 0};
      record.dvaspect = DVASPECT_CONTENT;
      record.dwFlags = REO_BELOWBASELINE;
      record.dwUser = user;
      inserted = SUCCEEDED(ole->InsertObject(&record));
    }
  }
  // Gives back only this function's references. After a successful insertion the rich edit holds
  // its own, so the object and its storage live on in the text.
  if (object != nullptr) object->Release();
  if (storage != nullptr) storage->Release();
  if (bytes != nullptr) bytes->Release();
  if (site != nullptr) site->Release();
  dataObject->Release();
  return inserted;
}

}  // namespace DuiLib
