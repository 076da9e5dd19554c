// The paint manager's object, its binding to a window, its hook lists, its
// deferred work, its notifications and the dispatch of window messages.
#include <windowsx.h>

#include "duilib/window/paint_manager_ui.h"

#include "duilib/controls/control_ui.h"
#include "duilib/core/high_dpi.h"
#include "duilib/core/system_functions.h"
#include "duilib/window/high_dpi_wnd.h"
#include "duilib/window/window_wnd.h"

namespace DuiLib {
namespace {

// The hook lists keep one entry per pointer.
bool AddOnce(CStdPtrArray& list, void* item) {
  if (list.Find(item) >= 0) return true;
  return list.Add(item);
}

bool RemoveFirst(CStdPtrArray& list, void* item) {
  const int index = list.Find(item);
  // Find gives a negative index for a missing item, and the short circuit then keeps Remove from
  // being called.
  return index >= 0 && list.Remove(index);
}

// Calls the sender's own handlers, then the notifiers in the given order.
void Deliver(TNotifyUI& msg, CStdPtrArray& notifiers, bool lastFirst) {
  if (msg.pSender != nullptr && msg.pSender->OnNotify) msg.pSender->OnNotify(&msg);
  // The count is read once, so a notifier added by a handler waits for the next notification. With
  // three entries, lastFirst visits 2, 1, 0, and a notifier that removes itself then shifts only
  // entries already called.
  const int count = notifiers.GetSize();
  for (int i = 0; i < count; ++i) {
    auto* notifier = static_cast<INotifyUI*>(notifiers.GetAt(lastFirst ? count - 1 - i : i));
    if (notifier != nullptr) notifier->Notify(msg);
  }
}

}  // namespace

CStdPtrArray CPaintManagerUI::m_aPreMessages;
CStdPtrArray CPaintManagerUI::m_aPlugins;

CPaintManagerUI::CPaintManagerUI()
    : m_nDpi(CHighDpi::GetInitalDpi()), m_nScaleFactor(CHighDpi::GetInitalScaleFactor()) {
  InitDefaultFont();
  CreateUpdateRectPen(this);
  // Modal loops of the window base offer their messages here too.
  CWindowWnd::SetModalPreTranslate(&CPaintManagerUI::TranslateMessage);
}

// Deletes queued controls and notifications first, then the tree, and only then the images,
// attribute lists and timers. ReapObjects works on this manager's members while controls go, so
// they have to stay usable until the tree is gone.
CPaintManagerUI::~CPaintManagerUI() {
  for (int i = 0; i < m_aDelayedCleanup.GetSize(); ++i) {
    delete static_cast<CControlUI*>(m_aDelayedCleanup.GetAt(i));
  }
  m_aDelayedCleanup.Empty();
  for (int i = 0; i < m_aAsyncNotify.GetSize(); ++i) delete static_cast<TNotifyUI*>(m_aAsyncNotify.GetAt(i));
  m_aAsyncNotify.Empty();
  m_mNameHash.RemoveAll();
  // The tree reaps itself from this manager while it is deleted, so the
  // root pointer is cleared first: nothing may reach the tree meanwhile.
  CControlUI* root = m_pRoot;
  m_pRoot = nullptr;
  delete root;
  RemoveAllImages();
  RemoveAllDefaultAttributeList();
  RemoveAllOptionGroups();
  RemoveAllTimers();
  if (m_hwndTooltip != nullptr) ::DestroyWindow(m_hwndTooltip);
  m_hDcPaint.reset();
  RemoveFirst(m_aPreMessages, this);
  DeleteUpdateRectPen();
  // Comes last so that COM objects queued while the controls were deleted are released too; the
  // message posted for them would arrive too late.
  DoDelayedRelease();
}

void CPaintManagerUI::Init(HWND hwnd) {
  m_hWndPaint = hwnd;
  m_hDcPaint.emplace(hwnd);
  if ((::GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD) != 0) {
    m_aPreMessages.InsertAt(0, this);
  } else {
    m_aPreMessages.Add(this);
  }
  // A toolkit window was made at the DPI of its monitor (or of its DPI
  // parent): what the manager holds and builds from here is at that DPI.
  if (CWindowWnd* window = CWindowWnd::FromHandle(hwnd)) {
    // Read before SetDpiAndScaleFactor, which can replace m_nDpi; ReLayout needs both values.
    const UINT oldDpi = m_nDpi;
    SetDpiAndScaleFactor(window);
    ReLayout(oldDpi, m_nDpi);
  }
}

// Swaps in a new root. The key, hover and click targets are cleared first, since they can point
// into the old tree. A null root still detaches the old tree, but the result is false.
bool CPaintManagerUI::AttachDialog(CControlUI* root) {
  SetFocus(nullptr);
  m_pEventKey = nullptr;
  m_pEventHover = nullptr;
  m_pEventClick = nullptr;
  // The old tree is queued, not deleted, because the call may come from a handler of one of its
  // controls. The post-paint entries go now, since they can point into that tree.
  if (m_pRoot != nullptr) {
    m_aPostPaintControls.Empty();
    AddDelayedCleanup(m_pRoot);
  }
  m_pRoot = root;
  m_bUpdateNeeded = true;
  m_bFirstLayout = true;
  return InitControls(root, nullptr, true);
}

bool CPaintManagerUI::InitControls(CControlUI* control, CControlUI* parent, bool init) {
  if (control == nullptr) return false;
  control->SetManager(this, parent != nullptr ? parent : control->GetParent(), init);
  control->FindControl(__FindControlFromNameHash, this, 0);
  return true;
}

// Clears this manager's references to a control that is going away; the control itself is not
// deleted here.
void CPaintManagerUI::ReapObjects(CControlUI* control) {
  if (control == nullptr) return;
  RemoveFocus(control);
  if (control == m_pEventKey) m_pEventKey = nullptr;
  if (control == m_pEventHover) m_pEventHover = nullptr;
  if (control == m_pEventClick) m_pEventClick = nullptr;
  if (control == m_pFocus) m_pFocus = nullptr;
  if (control == m_TooltipStatus.pControl) m_TooltipStatus.pControl = nullptr;
  // Without this, TimerProc could later call Event on a freed control.
  KillTimer(control);
  const CDuiString name = control->GetName();
  // Another control may have taken over the name, and its entry must stay, so the hash is changed
  // only when it points to this control.
  if (!name.IsEmpty() && m_mNameHash.Find(name) == control) m_mNameHash.Remove(name);
  for (int i = 0; i < m_aAsyncNotify.GetSize(); ++i) {
    auto* msg = static_cast<TNotifyUI*>(m_aAsyncNotify.GetAt(i));
    // The notification still reaches the notifiers, but Deliver skips the sender's own handler
    // when the sender is null.
    if (msg->pSender == control) msg->pSender = nullptr;
  }
  // A freed control must not be painted after the tree or deleted twice.
  RemoveFirst(m_aPostPaintControls, control);
  m_accIds.Release(control);
}

SIZE CPaintManagerUI::GetClientSize() const {
  RECT client = {};
  ::GetClientRect(m_hWndPaint, &client);
  return {client.right - client.left, client.bottom - client.top};
}

HWND CPaintManagerUI::GetTopMostParent() const {
  if (m_hWndPaint == nullptr || !::IsWindow(m_hWndPaint)) return nullptr;
  return ::GetAncestor(m_hWndPaint, GA_ROOT);
}

int CPaintManagerUI::IsPaintWindowActive() const {
  const HWND active = ::GetActiveWindow();
  // A child window is never the active one, so the root ancestor is compared. The null test
  // matters when both sides are null, which would otherwise count as active.
  return active != nullptr && active == GetTopMostParent() ? 1 : 0;
}

int CPaintManagerUI::IsPaintWindowFocusOwner() const {
  if (m_hWndPaint == nullptr || !::IsWindow(m_hWndPaint)) return 0;
  HWND window = ::GetFocus();
  while (window != nullptr) {
    if (window == m_hWndPaint) return 1;
    // Climbing stops at the first window without WS_CHILD, because GetParent could return an owner
    // there, and focus in an owned popup would count as focus in this window.
    if ((::GetWindowLongW(window, GWL_STYLE) & WS_CHILD) == 0) break;
    window = ::GetParent(window);
  }
  return 0;
}

bool CPaintManagerUI::AddNotifier(INotifyUI* notifier) {
  return AddOnce(m_aNotifiers, notifier);
}

bool CPaintManagerUI::RemoveNotifier(INotifyUI* notifier) {
  return RemoveFirst(m_aNotifiers, notifier);
}

bool CPaintManagerUI::AddPreMessageFilter(IMessageFilterUI* filter) {
  return AddOnce(m_aPreMessageFilters, filter);
}

bool CPaintManagerUI::RemovePreMessageFilter(IMessageFilterUI* filter) {
  return RemoveFirst(m_aPreMessageFilters, filter);
}

bool CPaintManagerUI::AddMessageFilter(IMessageFilterUI* filter) {
  return AddOnce(m_aMessageFilters, filter);
}

bool CPaintManagerUI::RemoveMessageFilter(IMessageFilterUI* filter) {
  return RemoveFirst(m_aMessageFilters, filter);
}

bool CPaintManagerUI::AddTranslateAccelerator(ITranslateAccelerator* translator) {
  return AddOnce(m_aTranslateAccelerator, translator);
}

bool CPaintManagerUI::RemoveTranslateAccelerator(ITranslateAccelerator* translator) {
  return RemoveFirst(m_aTranslateAccelerator, translator);
}

bool CPaintManagerUI::AddPostPaint(CControlUI* control) {
  return AddOnce(m_aPostPaintControls, control);
}

bool CPaintManagerUI::RemovePostPaint(CControlUI* control) {
  return RemoveFirst(m_aPostPaintControls, control);
}

// The index counts the list without the control, as it is taken out first: with A, B, C, moving A
// to 1 gives B, A, C. A control not yet listed is simply inserted.
bool CPaintManagerUI::SetPostPaintIndex(CControlUI* control, int index) {
  RemovePostPaint(control);
  return m_aPostPaintControls.InsertAt(index, control);
}

// Takes ownership of the control, which DoDelayedCleanup deletes when the posted message arrives.
// The control is given this manager and a null parent. Queue a control only once: the list is not
// checked for duplicates, and each entry is deleted.
void CPaintManagerUI::AddDelayedCleanup(CControlUI* control) {
  if (control == nullptr) return;
  control->SetManager(this, nullptr, false);
  m_aDelayedCleanup.Add(control);
  ::PostMessageW(m_hWndPaint, WM_DUI_DELAYEDCLEANUP, 0, 0);
}

// Takes over the caller's reference: there is no AddRef here, and DoDelayedRelease calls Release
// once for it.
void CPaintManagerUI::AddDelayedReleaseComPtr(IUnknown* object) {
  if (object == nullptr) return;
  m_aDelayedRelease.Add(object);
  ::PostMessageW(m_hWndPaint, WM_DUI_DELAYEDRELEASE, 0, 0);
}

void CPaintManagerUI::DoDelayedCleanup() {
  // Deleting a control may queue more cleanup: take the list first.
  CStdPtrArray controls = m_aDelayedCleanup;
  m_aDelayedCleanup.Empty();
  for (int i = 0; i < controls.GetSize(); ++i) delete static_cast<CControlUI*>(controls.GetAt(i));
}

void CPaintManagerUI::DoDelayedRelease() {
  for (int i = 0; i < m_aDelayedRelease.GetSize(); ++i) {
    auto* object = static_cast<IUnknown*>(m_aDelayedRelease.GetAt(i));
    if (object == nullptr) continue;
    // The slot is cleared before Release, since Release can run code that gets back here and would
    // release the object a second time.
    m_aDelayedRelease.SetAt(i, nullptr);
    object->Release();
  }
  m_aDelayedRelease.Empty();
}

// Stamps the message, then either calls the handlers at once, newest notifier first, or queues a
// heap copy. MessageHandler empties the queue, oldest notifier first, so async delivery waits for
// the next window message; nothing is posted here to bring one.
void CPaintManagerUI::SendNotify(TNotifyUI& msg, bool async) {
  msg.ptMouse = m_ptLastMousePos;
  msg.dwTimestamp = ::GetTickCount();
  if (m_bUsedVirtualWnd && msg.pSender != nullptr) msg.sVirtualWnd = msg.pSender->GetVirtualWnd();
  if (!async) {
    Deliver(msg, m_aNotifiers, true);
    return;
  }
  auto* queued = new (std::nothrow) TNotifyUI(msg);
  if (queued != nullptr && !m_aAsyncNotify.Add(queued)) delete queued;
}

void CPaintManagerUI::SendNotify(CControlUI* control, LPCWSTR message, WPARAM wParam, LPARAM lParam,
                                 bool async) {
  TNotifyUI msg;
  msg.pSender = control;
  msg.sType = message;
  msg.wParam = wParam;
  msg.lParam = lParam;
  SendNotify(msg, async);
}

void CPaintManagerUI::DeliverPendingNotifications() {
  while (m_aAsyncNotify.GetSize() > 0 && m_aAsyncNotify.GetAt(0) != nullptr) {
    auto* msg = static_cast<TNotifyUI*>(m_aAsyncNotify.GetAt(0));
    // Taken off before delivery: a handler that pumps messages can re-enter this loop and must not
    // deliver the same notification again. Notifications queued by handlers are picked up by the
    // same loop.
    m_aAsyncNotify.Remove(0);
    Deliver(*msg, m_aNotifiers, false);
    delete msg;
  }
}

// A message meets the pending notifications, then the filters, then the table; the first filter to
// handle it ends the search. Before Init there is no window and nothing is handled.
bool CPaintManagerUI::MessageHandler(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  if (m_hWndPaint == nullptr) return false;
  DeliverPendingNotifications();
  for (int i = 0; i < m_aMessageFilters.GetSize(); ++i) {
    bool handled = false;
    const LRESULT answer = static_cast<IMessageFilterUI*>(m_aMessageFilters.GetAt(i))
                               ->MessageHandler(message, wParam, lParam, handled);
    if (handled) {
      result = answer;
      return true;
    }
  }
  if (HandleMessageTable(message, wParam, lParam, result)) return true;
  DeliverPendingNotifications();
  return false;
}

// True stops further processing; false lets the window go on with the message, even where work was
// done here.
bool CPaintManagerUI::HandleMessageTable(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  // Both halves are signed, so a point left of the window gives a negative x: 0xFFFB becomes -5.
  // The result means something only for messages that pack a position in lParam.
  const POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  switch (message) {
    case WM_SIZE:
      if (m_pFocus != nullptr) {
        TEventUI event = {};
        event.Type = UIEVENT_WINDOWSIZE;
        event.pSender = m_pFocus;
        event.dwTimestamp = ::GetTickCount();
        m_pFocus->Event(event);
      }
      if (m_pRoot != nullptr) m_pRoot->NeedUpdate();
      return true;
    case WM_SETFOCUS:
      OnSetFocusMessage(reinterpret_cast<HWND>(wParam));
      return false;
    case WM_KILLFOCUS:
      OnKillFocusMessage(reinterpret_cast<HWND>(wParam));
      return false;
    case WM_PAINT:
      DoPaint();
      return true;
    case WM_CLOSE:
      OnClose();
      return false;
    case WM_ERASEBKGND:
      // The nonzero answer tells Windows the background is done, so nothing is erased before
      // WM_PAINT.
      result = 1;
      return true;
    case WM_SYSCOLORCHANGE:
      // Windows 10 and later use the WM_THEMECHANGED case instead, so each system reacts to one of
      // the two messages.
      if (!IsWindows10OrGreater()) OnHighContrastModeChanged();
      return false;
    case WM_THEMECHANGED:
      if (IsWindows10OrGreater()) OnHighContrastModeChanged();
      return false;
    case WM_SETCURSOR:
      return OnSetCursor(wParam, lParam);
    case WM_GETMINMAXINFO: {
      auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
      // A limit of 0 leaves the value Windows supplied in place for that side.
      if (m_szMinWindow.cx > 0) info->ptMinTrackSize.x = m_szMinWindow.cx;
      if (m_szMinWindow.cy > 0) info->ptMinTrackSize.y = m_szMinWindow.cy;
      if (m_szMaxWindow.cx > 0) info->ptMaxTrackSize.x = m_szMaxWindow.cx;
      if (m_szMaxWindow.cy > 0) info->ptMaxTrackSize.y = m_szMaxWindow.cy;
      return false;
    }
    case WM_GETOBJECT:
      return OnGetObject(wParam, lParam, result);
    case WM_NOTIFY:
      if (lParam != 0) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        // Sends the notification back to the child window it came from, its number raised by
        // 0x2000 to tell it from an ordinary one: WM_NOTIFY, 0x004E, arrives as 0x204E.
        result = ::SendMessageW(header->hwndFrom, message + 0x2000, wParam, lParam);
      }
      return true;
    case WM_COMMAND:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
      // A zero lParam names no control window, as with menu and accelerator commands.
      if (lParam == 0) return false;
      result = ::SendMessageW(reinterpret_cast<HWND>(lParam), message + 0x2000, wParam, lParam);
      return true;
    case WM_CONTEXTMENU:
      OnContextMenu(wParam, lParam);
      return false;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
      OnKeyMessage(message, wParam);
      return false;
    case WM_MOUSEMOVE:
      m_ptLastMousePos = pt;
      OnMouseMove(pt);
      return false;
    case WM_LBUTTONDOWN:
    case WM_POINTERDOWN:
      return OnButtonDown(message, wParam, lParam, result);
    case WM_LBUTTONUP:
    case WM_POINTERUP:
      return OnButtonUp(message, wParam, lParam, result);
    case WM_LBUTTONDBLCLK:
      m_ptLastMousePos = pt;
      OnDoubleClick(wParam, lParam, pt);
      return false;
    case WM_RBUTTONDOWN:
      m_ptLastMousePos = pt;
      OnRightButtonDown(wParam, lParam, pt);
      return false;
    case WM_MOUSEWHEEL:
      OnMouseWheel(wParam, lParam);
      return false;
    case WM_MOUSEHOVER:
      m_ptLastMousePos = pt;
      return OnMouseHover(pt);
    case WM_MOUSELEAVE:
      OnMouseLeave();
      return false;
    case WM_DPICHANGED:
      OnDpiChanged(wParam, lParam);
      return false;
    case WM_GETDPISCALEDSIZE:
      result = OnGetDpiScaledSize(wParam, lParam);
      // Handled only when the answer is 1; otherwise Windows scales the window size linearly.
      return result == 1;
    case WM_PRINTCLIENT:
      PrintClient(reinterpret_cast<HDC>(wParam), lParam);
      return false;
    case WM_DUI_SHOWVIRTUALKEYBOARD:
      ShowVirtualKeyBoard();
      return false;
    case WM_DUI_DELAYEDCLEANUP:
      DoDelayedCleanup();
      return false;
    case WM_DUI_DELAYEDRELEASE:
      DoDelayedRelease();
      return false;
    case WM_DUI_PARENTDPICHANGED:
      OnParentDpiChanged(wParam, lParam);
      return false;
    default:
      return false;
  }
}

}  // namespace DuiLib
