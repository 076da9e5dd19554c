/*
 * Shows a modal warning with a box that stops it from being shown again. ShowModal creates the
 * window, and its WM_CREATE builds the content from an XML layout, looks up the named controls and
 * fills them according to the warning id. Clicks come back through Notify, which stores the box's
 * state and closes the dialog with a result code. The control pointers are borrowed from the
 * layout and may be null, so each use checks them.
 */
#include "meetplanner/warning_dialog.h"

#include <new>
#include <string>

#include "duilib/accessibility/acc_proxy_object.h"
#include "duilib/accessibility/acc_support.h"
#include "duilib/controls/label_ui.h"
#include "duilib/controls/text_ui.h"
#include "duilib/dialog_builder.h"
#include "duilib/paint_manager_ui.h"
#include "duilib/render_engine.h"
#include "meetplanner/global_info.h"
#include "meetplanner/markup_link.h"
#include "meetplanner/planner_strings.h"
#include "meetplanner/settings_registry.h"
#include "wlog/wlog.h"

namespace {

// Ids of texts in the string table, except kLayout, which is the id of the XML layout resource.
constexpr UINT kTitle = 111;
constexpr UINT kBackText = 155;
constexpr UINT kOkText = 156;
constexpr UINT kDeletedOkText = 258;
constexpr UINT kNotShowAgainText = 157;
constexpr UINT kLayout = 206;

// The box's answers for screen readers: a check box, ticked or not.
class CNotShowAgainProxy : public DuiLib::CAccProxyObject {
 public:
  DWORD GetControlStatus(DuiLib::CControlUI* control) override {
    DWORD state = CAccProxyObject::GetControlStatus(control);
    auto* box = static_cast<CNotShowAgainBoxUI*>(control);
    if (box != nullptr && box->IsChecked()) state |= STATE_SYSTEM_CHECKED;
    return state;
  }
};

class CWarningBuilderCallback : public DuiLib::IDialogBuilderCallback {
 public:
  DuiLib::CControlUI* CreateControl(LPCWSTR className) override {
    // Null for any other class name, which leaves that name to the builder.
    if (wcscmp(className, L"NotShowAgainBox") == 0) return new (std::nothrow) CNotShowAgainBoxUI();
    return nullptr;
  }
};

// Gives null when the name is missing or the control is not of the given kind. The cast starts
// from an untyped pointer, so T must be the very class that answers to `kind`.
template <class T>
T* Find(DuiLib::CPaintManagerUI& manager, LPCWSTR name, LPCWSTR kind) {
  DuiLib::CControlUI* control = manager.FindControl(name);
  return control != nullptr ? static_cast<T*>(control->GetInterface(kind)) : nullptr;
}

// Finds the module by the address of a function inside it, which gives this library's handle even
// when it is loaded into another program. The reference count is left alone, so the handle must
// not be freed.
HMODULE ThisModule() {
  HMODULE module = nullptr;
  ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&ThisModule), &module);
  return module;
}

}  // namespace

// CNotShowAgainBoxUI ---------------------------------------------------------------

LPVOID CNotShowAgainBoxUI::GetInterface(LPCWSTR name) {
  if (name != nullptr && wcscmp(name, L"NotShowAgainBox") == 0) return this;
  return CButtonUI::GetInterface(name);
}

// The box is toggled before the base class runs, so anything the base triggers already sees the
// new state. A hidden or disabled box does not change.
bool CNotShowAgainBoxUI::Activate() {
  if (!IsVisible() || !IsEnabled()) return false;
  SetCheck(!checked_);
  return CButtonUI::Activate();
}

void CNotShowAgainBoxUI::SetCheck(bool checked) {
  // Setting the same state again causes no repaint and no event for screen readers.
  if (checked_ == checked) return;
  checked_ = checked;
  Invalidate();
  DuiLib::AccNotifyControlEvent(EVENT_OBJECT_STATECHANGE, this);
}

// Draws the square at the left edge, centred vertically, then lets the button paint its text to
// the right of it. At 150 percent the side is 13 * 1.5, rounded to 20, so in an item 40 high the
// square starts 10 below the top.
void CNotShowAgainBoxUI::PaintText(HDC hDC) {
  if (m_pManager == nullptr) return;
  const int side = ::MulDiv(13, static_cast<int>(GetScaleFactor()), 100);
  RECT box = m_rcItem;
  box.top += (m_rcItem.bottom - m_rcItem.top - side) / 2;
  box.bottom = box.top + side;
  box.right = box.left + side;
  const DWORD frame = IsEnabled() ? 0xFF505A66 : 0xFFA0A8B0;
  DuiLib::CRenderEngine::DrawColor(hDC, box, 0xFFFFFFFF);
  DuiLib::CRenderEngine::DrawRect(hDC, box, 1, frame);
  if (checked_) {
    // A tick of two strokes inside the square.
    const int unit = side / 13 > 0 ? side / 13 : 1;
    // The strokes are laid out on a grid of 13 units, and they meet at (6, 9). A side of 26 gives
    // units of 2 pixels, so they meet 12 across and 18 down.
    RECT first = {box.left + 3 * unit, box.top + 6 * unit, box.left + 6 * unit, box.top + 9 * unit};
    RECT second = {box.left + 6 * unit, box.top + 9 * unit, box.left + 10 * unit, box.top + 3 * unit};
    DuiLib::CRenderEngine::DrawLine(hDC, first, 2 * unit, frame);
    DuiLib::CRenderEngine::DrawLine(hDC, second, 2 * unit, frame);
  }
  const RECT keep = m_rcTextPadding;
  // The side is turned back into unscaled units before it is added: 20 at 150 percent becomes 13,
  // and with the gap of 6 the text moves by 19. The old padding is put back after painting, or
  // each repaint would push the text further right.
  m_rcTextPadding.left += ::MulDiv(side, 100, static_cast<int>(GetScaleFactor())) + 6;
  CButtonUI::PaintText(hDC);
  m_rcTextPadding = keep;
}

DuiLib::CAccProxyObject* CNotShowAgainBoxUI::GetAccProxyObject() {
  return GetOrCreateAccProxy<CNotShowAgainProxy>();
}

// CDuiWarningWithNotShowAgain -------------------------------------------------------

CDuiWarningWithNotShowAgain::CDuiWarningWithNotShowAgain(int id) : id_(id) {}

CDuiWarningWithNotShowAgain::~CDuiWarningWithNotShowAgain() {
  // Done while the members still exist, because destroying the window sends WM_DESTROY back into
  // HandleMessage.
  if (GetHWND() != nullptr) ::DestroyWindow(GetHWND());
}

UINT CDuiWarningWithNotShowAgain::ShowModal() {
  HINSTANCE module = ThisModule();
  // The instance, path and resource library are set before Create, since WM_CREATE arrives during
  // that call and BuildContent loads the layout then.
  DuiLib::CPaintManagerUI::SetInstance(module);
  DuiLib::CPaintManagerUI::SetResourcePath(DuiLib::CPaintManagerUI::GetInstancePath().GetData());
  if (CGlobalInfo* global = CGlobalInfo::Get())
    DuiLib::CPaintManagerUI::SetResourceDll(global->GetResourceModule());

  const std::wstring title = LoadPlannerString(kTitle);
  if (Create(::GetActiveWindow(), title.c_str(),
             WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU,
             WS_EX_WINDOWEDGE, 0, 0, 0, 0, nullptr, 0xFFFFFFFF, nullptr, false) == nullptr) {
    WLOG(0) << L"the warning window could not be created; warning " << id_;
    // A window that could not be created looks to the caller like one that was closed without an
    // answer.
    return kWarningClosed;
  }
  CenterWindow();
  return CWindowWnd::ShowModal();
}

LRESULT CDuiWarningWithNotShowAgain::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    BuildContent();
    return 0;
  }
  if (message == WM_DESTROY) {
    // The controls go with the window, so the pointers are dropped here; the message still goes on
    // to the manager and the base class.
    ok_ = back_ = nullptr;
    warning_ = nullptr;
    linkedWarning_ = nullptr;
    notShowAgain_ = nullptr;
  }
  LRESULT result = 0;
  // Windows sends messages before WM_CREATE, when there is no manager yet.
  if (manager_ != nullptr && manager_->GetPaintWindow() != nullptr &&
      manager_->MessageHandler(message, wParam, lParam, result)) {
    return result;
  }
  return CWindowWnd::HandleMessage(message, wParam, lParam);
}

void CDuiWarningWithNotShowAgain::BuildContent() {
  manager_ = std::make_unique<DuiLib::CPaintManagerUI>();
  manager_->Init(GetHWND());
  DuiLib::CControlUI* root = nullptr;
  if (CGlobalInfo* global = CGlobalInfo::Get()) {
    const Brm::CStringT<wchar_t> layout = global->LoadTextResource(kLayout, "XML");
    if (!layout.IsEmpty()) {
      // The callback lives on the stack and serves only this one Create call.
      CWarningBuilderCallback callback;
      DuiLib::CDialogBuilder builder;
      root = builder.Create(DuiLib::STRINGorID(layout.c_str()), nullptr, &callback, manager_.get());
    }
  }
  if (root == nullptr) {
    WLOG(0) << L"Failed to parse XML";
  }
  manager_->AttachDialog(root);
  manager_->AddNotifier(this);

  // A control of another kind under one of these names is left alone.
  ok_ = Find<DuiLib::CButtonUI>(*manager_, L"btn_ok", L"Button");
  back_ = Find<DuiLib::CButtonUI>(*manager_, L"btn_back", L"Button");
  warning_ = Find<DuiLib::CLabelUI>(*manager_, L"lb_warning", L"Label");
  linkedWarning_ = Find<DuiLib::CTextUI>(*manager_, L"lb_durationWarning", L"Text");
  notShowAgain_ = Find<CNotShowAgainBoxUI>(*manager_, L"chk_notshowagain", L"NotShowAgainBox");

  // The duration warning uses the linked text and the back button. The deleted warning uses the
  // linked text without the back button, and every other id uses the plain label.
  const bool duration = id_ == kDurationWarningId;
  if (warning_ != nullptr) warning_->SetVisible(!duration);
  if (linkedWarning_ != nullptr) linkedWarning_->SetVisible(duration);
  if (back_ != nullptr) {
    back_->SetText(LoadPlannerString(kBackText).c_str());
    back_->SetVisible(duration);
  }
  if (ok_ != nullptr)
    ok_->SetText(LoadPlannerString(id_ == kDeletedWarningId ? kDeletedOkText : kOkText).c_str());

  CGlobalInfo* global = CGlobalInfo::Get();
  if (duration) {
    if (warning_ != nullptr) warning_->SetFixedHeight(0);
    // Without the global object the link is empty, and the text is still formatted and shown.
    const Brm::CStringT<wchar_t> link = global != nullptr
                                            ? global->GetUserConfig().GetUpgradeLinkInfo().upgradeLink
                                            : Brm::CStringT<wchar_t>();
    const std::wstring text =
        L"{f 2}" +
        FormatPlannerString(LoadPlannerString(kDurationWarningId), SafeLinkTarget(link, L"warning")) +
        L"{/f}";
    if (linkedWarning_ != nullptr) linkedWarning_->SetText(text.c_str());
  } else if (id_ == kDeletedWarningId) {
    if (linkedWarning_ != nullptr) {
      // Shows again what the general rule above has just hidden, since this id is not the duration
      // one.
      linkedWarning_->SetVisible(true);
      linkedWarning_->SetFixedHeight(60);
    }
    if (warning_ != nullptr) {
      warning_->SetFixedHeight(0);
      warning_->SetVisible(false);
    }
    const Brm::CStringT<wchar_t> link =
        global != nullptr ? global->GetUserConfig().GetTrashCanLink() : Brm::CStringT<wchar_t>();
    const std::wstring text =
        FormatPlannerString(LoadPlannerString(kDeletedWarningId), SafeLinkTarget(link, L"warning"));
    if (linkedWarning_ != nullptr) linkedWarning_->SetText(text.c_str());
  } else {
    // For these warnings the id is also the id of the text in the string table.
    if (warning_ != nullptr) warning_->SetText(LoadPlannerString(static_cast<UINT>(id_)).c_str());
    if (linkedWarning_ != nullptr) linkedWarning_->SetFixedHeight(0);
  }
  if (notShowAgain_ != nullptr) {
    notShowAgain_->SetText(LoadPlannerString(kNotShowAgainText).c_str());
    // The box means the opposite of the stored flag: it starts ticked when the warning is switched
    // off, and SaveNotShowAgain turns it round again.
    notShowAgain_->SetCheck(!IsWarningToShow(id_));
  }
}

void CDuiWarningWithNotShowAgain::Notify(DuiLib::TNotifyUI& msg) {
  if (msg.sType == L"click") {
    // The null test matters because a missing button leaves its pointer null, and a message
    // without a sender would then match it.
    if (msg.pSender != nullptr && msg.pSender == ok_) {
      // Saved before closing, because WM_DESTROY clears the pointer to the box. Closing the window
      // without either button leaves the stored choice as it was.
      SaveNotShowAgain();
      Close(kWarningOk);
    } else if (msg.pSender != nullptr && msg.pSender == back_) {
      SaveNotShowAgain();
      Close(kWarningBack);
    }
  } else if (msg.sType == L"link" && msg.pSender != nullptr && msg.pSender == linkedWarning_) {
    // Only the opener's http and https links leave the dialog; it stays open.
    linkedWarning_->OpenLink(0);
  }
}

void CDuiWarningWithNotShowAgain::SaveNotShowAgain() {
  // A layout without the box leaves the stored flag untouched.
  if (notShowAgain_ == nullptr) return;
  WriteWarningShown(id_, !notShowAgain_->IsChecked());
}
