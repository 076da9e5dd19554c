// CTxtWinHost: the window half of a rich edit's windowless text services.
// It implements ITextHost for one CRichEditUI, keeps the default character
// and paragraph formats and the property bits the text services ask for,
// and maps every window service they request (DC, caret, timers, capture,
// focus, invalidation, scroll bars, coordinates, notifications) onto the
// control and its paint manager.
//
// Lifetime: reference counted. The control holds one reference; when the
// control dies it clears the owner first and hands that reference to the
// paint manager's delayed release, so a callback arriving meanwhile finds no
// owner and does nothing. The last Release shuts the text services down.
//
// ImageDataObject: an IDataObject over one bitmap, so that the bitmap can be
// embedded in the text as a static OLE object.
#pragma once

#include <windows.h>
#include <ole2.h>
#include <richedit.h>
#include <richole.h>
#include <textserv.h>

namespace DuiLib {

class CRichEditUI;

namespace richedit {

// The interface ids of the text services contract, defined here so that no
// import library decides what they resolve to.
extern const IID kIID_ITextServices;
extern const IID kIID_ITextHost;

// The system library and its exports, found at run time.
struct TextServicesLibrary {
  using CreateFn = HRESULT(WINAPI*)(IUnknown*, ITextHost*, IUnknown**);
  using ShutdownFn = HRESULT(WINAPI*)(IUnknown*);
  static HMODULE Module();  // loaded once, never freed
  static CreateFn Create();
  static ShutdownFn Shutdown();  // null where the library lacks it (Wine 8)
};

// Live host objects of the process; tests read it to see that none leaks.
long LiveHostCount();

}  // namespace richedit

class CTxtWinHost : public ITextHost {
 public:
  CTxtWinHost();
  CTxtWinHost(const CTxtWinHost&) = delete;
  CTxtWinHost& operator=(const CTxtWinHost&) = delete;

  // Binds to `owner` and creates the text services with `style` and
  // `text`; false leaves the host without text services (release it).
  bool Init(CRichEditUI* owner, DWORD style, LPCWSTR text);
  // The owner is gone: every later callback does nothing.
  void ClearOwner() { m_owner = nullptr; }

  // IUnknown.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  // ITextHost.
  HDC TxGetDC() override;
  INT TxReleaseDC(HDC hdc) override;
  BOOL TxShowScrollBar(INT bar, BOOL show) override;
  BOOL TxEnableScrollBar(INT bars, INT arrows) override;
  BOOL TxSetScrollRange(INT bar, LONG minPos, INT maxPos, BOOL redraw) override;
  BOOL TxSetScrollPos(INT bar, INT pos, BOOL redraw) override;
  void TxInvalidateRect(LPCRECT rect, BOOL mode) override;
  void TxViewChange(BOOL update) override;
  BOOL TxCreateCaret(HBITMAP bitmap, INT width, INT height) override;
  BOOL TxShowCaret(BOOL show) override;
  BOOL TxSetCaretPos(INT x, INT y) override;
  BOOL TxSetTimer(UINT id, UINT timeout) override;
  void TxKillTimer(UINT id) override;
  void TxScrollWindowEx(INT dx, INT dy, LPCRECT scroll, LPCRECT clip, HRGN update, LPRECT updateRect,
                        UINT flags) override;
  void TxSetCapture(BOOL capture) override;
  void TxSetFocus() override;
  void TxSetCursor(HCURSOR cursor, BOOL text) override;
  BOOL TxScreenToClient(LPPOINT point) override;
  BOOL TxClientToScreen(LPPOINT point) override;
  HRESULT TxActivate(LONG* oldState) override;
  HRESULT TxDeactivate(LONG newState) override;
  HRESULT TxGetClientRect(LPRECT rect) override;
  HRESULT TxGetViewInset(LPRECT rect) override;
  HRESULT TxGetCharFormat(const CHARFORMATW** format) override;
  HRESULT TxGetParaFormat(const PARAFORMAT** format) override;
  COLORREF TxGetSysColor(int index) override;
  HRESULT TxGetBackStyle(TXTBACKSTYLE* style) override;
  HRESULT TxGetMaxLength(DWORD* length) override;
  HRESULT TxGetScrollBars(DWORD* scrollBars) override;
  HRESULT TxGetPasswordChar(WCHAR* ch) override;
  HRESULT TxGetAcceleratorPos(LONG* pos) override;
  HRESULT TxGetExtent(LPSIZEL extent) override;
  HRESULT OnTxCharFormatChange(const CHARFORMATW* format) override;
  HRESULT OnTxParaFormatChange(const PARAFORMAT* format) override;
  HRESULT TxGetPropertyBits(DWORD mask, DWORD* bits) override;
  HRESULT TxNotify(DWORD code, void* data) override;
  HIMC TxImmGetContext() override;
  void TxImmReleaseContext(HIMC context) override;
  HRESULT TxGetSelectionBarWidth(LONG* width) override;

  // What the control reads and sets.
  ITextServices* GetTextServices() const { return m_services; }
  RECT GetClientRect() const { return m_rcClient; }
  void SetClientRect(const RECT& rc);
  // The size in pixels the text takes when wrapped at `width` pixels
  // ({0, 0} without text services); the view is left as it was.
  SIZE NaturalSize(LONG width);
  bool IsCaptured() const { return (m_flags & kCaptured) != 0; }
  bool IsTimerSet() const { return (m_flags & kTimer) != 0; }
  bool IsWordWrap() const { return (m_flags & kWordWrap) != 0; }
  void SetWordWrap(bool on);
  bool IsReadOnly() const { return (m_style & ES_READONLY) != 0; }
  void SetReadOnly(bool on);
  bool IsRich() const { return (m_flags & kRich) != 0; }
  void SetRichTextFlag(bool on);
  bool IsAllowBeep() const { return (m_flags & kAllowBeep) != 0; }
  void SetAllowBeep(bool on);
  void SetSaveSelection(bool on);
  void SetTransparent(bool on);
  void SetFont(HFONT font);
  void SetColor(DWORD argb);
  void SetDisabled(bool on);
  void SetMaxLength(LONG length);
  LONG GetMaxLength() const { return m_maxLength; }
  WORD GetDefaultAlign() const { return m_paraFormat.wAlignment; }
  void SetDefaultAlign(WORD align);
  LONG GetDefaultLeftIndent() const { return m_paraFormat.dxOffset; }
  void SetDefaultLeftIndent(LONG indent);
  SIZEL GetExtent() const { return m_extent; }
  void SetExtent(const SIZEL& extent);
  void SetAccelPos(LONG pos);
  WCHAR SetPasswordChar(WCHAR ch);
  LONG SetSelBarWidth(LONG width);
  DWORD GetStyle() const { return m_style; }
  int GetCaretWidth() const { return m_caretWidth; }
  int GetCaretHeight() const { return m_caretHeight; }
  bool IsCaretShown() const { return m_caretShown != FALSE; }
  void SetCharFormat(const CHARFORMAT2W& format) { m_charFormat = format; }
  void SetParaFormat(const PARAFORMAT2& format) { m_paraFormat = format; }
  HRESULT Activate(const RECT* rc);
  HRESULT Deactivate();
  // The cursor for a point (client coordinates); false outside the text.
  bool DoSetCursor(const RECT* rc, const POINT* pt);

 private:
  enum : DWORD {
    kAutoWordSel = 1u << 0,
    kWordWrap = 1u << 1,
    kAllowBeep = 1u << 2,
    kRich = 1u << 3,
    kSaveSel = 1u << 4,
    kInPlaceActive = 1u << 5,
    kTransparent = 1u << 6,
    kTimer = 1u << 7,
    kCaptured = 1u << 8,
  };

  virtual ~CTxtWinHost();
  bool HasManager() const;
  void BuildDefaultCharFormat();
  void BuildDefaultParaFormat();
  void NotifyBits(DWORD bit, DWORD value);
  void SetFlag(DWORD flag, bool on) { m_flags = on ? (m_flags | flag) : (m_flags & ~flag); }
  void KeepScrollInText();
  int LogPixelsY() const;
  int LogPixelsX() const;

  CRichEditUI* m_owner = nullptr;  // not owned
  LONG m_refs = 0;
  ITextServices* m_services = nullptr;  // one reference
  DWORD m_style = 0;
  DWORD m_flags = 0;
  LONG m_selBarWidth = 0;
  LONG m_maxLength = 32767;
  RECT m_rcClient = {0, 0, 0, 0};
  SIZEL m_extent = {0, 0};
  CHARFORMAT2W m_charFormat = {};
  PARAFORMAT2 m_paraFormat = {};
  LONG m_accelPos = -1;
  WCHAR m_passwordChar = 0;
  int m_caretHeight = 0;
  int m_caretWidth = 0;
  BOOL m_caretShown = FALSE;
  bool m_servicesActive = false;  // OnTxInPlaceActivate succeeded
  LONG m_lastSelStart = 0;
  LONG m_lastSelEnd = 0;
};

// An IDataObject over one bitmap for a static OLE object in the text.
class ImageDataObject : public IDataObject {
 public:
  ImageDataObject() = default;
  ImageDataObject(const ImageDataObject&) = delete;
  ImageDataObject& operator=(const ImageDataObject&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override;
  HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) override;
  HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }

  // Takes ownership of `bitmap`: it is deleted with this object.
  void AttachBitmap(HBITMAP bitmap);
  // The static OLE object over the stored bitmap; null on failure.
  IOleObject* CreateStaticObject(IOleClientSite* site, IStorage* storage);

 private:
  virtual ~ImageDataObject();

  LONG m_refs = 0;
  BOOL m_release = FALSE;
  STGMEDIUM m_medium = {};
  FORMATETC m_format = {};
};

// Inserts `bitmap` at the selection as a static OLE object with `user`
// as its user value. The bitmap is owned by the object from then on, also
// when the insertion fails. True only when the object was inserted.
bool InsertBitmapObject(IRichEditOle* ole, HBITMAP bitmap, DWORD user);

}  // namespace DuiLib
