/*
 * Shows a modal warning with an OK button, for one kind also a Back button, and a check box that
 * can suppress the warning in future. ShowModal sets up the shared resources and creates the
 * window, whose WM_CREATE builds the layout and fills it according to the warning's id. Notify
 * then turns clicks, Enter and Escape into one of the results, and a click on OK or Back stores
 * the box's state before closing. The control pointers are borrowed from the paint manager's tree
 * and may be null, so they are checked before use.
 */
#include "meetplanner/windows/warning_dialog.h"

#include <string>

#include "duilib/controls/label_ui.h"
#include "duilib/controls/text_ui.h"
#include "duilib/drawing/high_contrast.h"
#include "duilib/markup/dialog_builder.h"
#include "duilib/window/paint_manager_ui.h"
#include "meetplanner/requests/planner_strings.h"
#include "meetplanner/state/global_info.h"
#include "meetplanner/state/settings_registry.h"
#include "meetplanner/windows/markup_link.h"
#include "wlog/wlog.h"

namespace {

// Numbers of string resources, apart from kLayout, which names the XML layout. A warning's id is
// at the same time the number of its text.
constexpr UINT kTitle = 111;
constexpr UINT kBackText = 155;
constexpr UINT kOkText = 156;
constexpr UINT kDeletedOkText = 258;
constexpr UINT kNotShowAgainText = 157;
constexpr UINT kLayout = 206;

template <class T>
T* Find(DuiLib::CPaintManagerUI& manager, LPCWSTR name, LPCWSTR kind) {
  DuiLib::CControlUI* control = manager.FindControl(name);
  // Null both for a missing name and for a control that does not offer the interface asked for.
  return control != nullptr ? static_cast<T*>(control->GetInterface(kind)) : nullptr;
}

// The check box of that name; a control of another kind is left alone.
DuiLib::CCheckBoxUI* FindCheckBox(DuiLib::CPaintManagerUI& manager, LPCWSTR name) {
  DuiLib::CControlUI* control = manager.FindControl(name);
  // Option buttons offer the same interface as check boxes, so the class name must match as well
  // before the cast below is valid.
  if (control == nullptr || control->GetInterface(L"Option") == nullptr ||
      wcscmp(control->GetClass(), L"CheckBoxUI") != 0)
    return nullptr;
  return static_cast<DuiLib::CCheckBoxUI*>(control);
}

// Finds the module by the address of this very function, which gives the DLL that holds the code
// even when another program has loaded it. The reference count is left unchanged, so the caller
// must not free the handle.
HMODULE ThisModule() {
  HMODULE module = nullptr;
  ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&ThisModule), &module);
  return module;
}

}  // namespace

// CDuiWarningWithNotShowAgain -------------------------------------------------------

CDuiWarningWithNotShowAgain::CDuiWarningWithNotShowAgain(int id) : id_(id) {}

CDuiWarningWithNotShowAgain::~CDuiWarningWithNotShowAgain() {
  if (GetHWND() != nullptr) ::DestroyWindow(GetHWND());
}

// Returns the value passed to Close. If the window cannot be created, the result is the same as
// for closing it, and nothing is stored.
UINT CDuiWarningWithNotShowAgain::ShowModal() {
  HINSTANCE module = ThisModule();
  // These settings must come before Create, because the layout is loaded while WM_CREATE is
  // handled. The instance goes first, as the resource path is taken from it.
  DuiLib::CPaintManagerUI::SetInstance(module);
  DuiLib::CPaintManagerUI::SetResourcePath(DuiLib::CPaintManagerUI::GetInstancePath().GetData());
  if (CGlobalInfo* global = CGlobalInfo::Get())
    DuiLib::CPaintManagerUI::SetResourceDll(global->GetResourceModule());
  // The box's mark and the buttons follow the system's high-contrast mode.
  if (DuiLib::CHighContrast* highContrast = DuiLib::CHighContrast::Instance())
    highContrast->SetSupportHighContrast(true);

  const std::wstring title = LoadPlannerString(kTitle);
  if (Create(::GetActiveWindow(), title.c_str(),
             WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU,
             WS_EX_WINDOWEDGE, 0, 0, 0, 0, nullptr, 0xFFFFFFFF, nullptr, false) == nullptr) {
    WLOG(0) << L"the warning window could not be created; warning " << id_;
    return kWarningClosed;
  }
  // Possible only now: the window is created without a size and gets one in BuildContent.
  CenterWindow();
  return CWindowWnd::ShowModal();
}

LRESULT CDuiWarningWithNotShowAgain::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    BuildContent();
    return 0;
  }
  // The controls go with the window, so the pointers are dropped here; the message is still passed
  // on below.
  if (message == WM_DESTROY) {
    ok_ = back_ = nullptr;
    warning_ = nullptr;
    linkedWarning_ = nullptr;
    notShowAgain_ = nullptr;
  }
  LRESULT result = 0;
  // Windows sends some messages before WM_CREATE, when there is no paint manager yet; those go
  // straight to the base class.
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
      DuiLib::CDialogBuilder builder;
      root = builder.Create(DuiLib::STRINGorID(layout.c_str()), nullptr, nullptr, manager_.get());
    }
  }
  if (root == nullptr) {
    WLOG(0) << L"Failed to parse XML";
  }
  manager_->AttachDialog(root);
  // Makes the manager report to Notify, on which the buttons, the link and the keys depend.
  manager_->AddNotifier(this);
  // The layout's size is the content's: the caption comes on top of it, so
  // that the buttons at the bottom are not cut off.
  const SIZE content = manager_->GetInitSize();
  if (content.cx > 0 && content.cy > 0) ResizeClient(content.cx, content.cy);

  // A control of another kind under one of these names is left alone.
  ok_ = Find<DuiLib::CButtonUI>(*manager_, L"btn_ok", L"Button");
  back_ = Find<DuiLib::CButtonUI>(*manager_, L"btn_back", L"Button");
  warning_ = Find<DuiLib::CLabelUI>(*manager_, L"lb_warning", L"Label");
  linkedWarning_ = Find<DuiLib::CTextUI>(*manager_, L"lb_durationWarning", L"Text");
  notShowAgain_ = FindCheckBox(*manager_, L"chk_notshowagain");

  // The duration warning alone has a Back button. It starts with the linked text visible and the
  // plain label hidden.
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
    // Hiding alone is not relied on: a height of 0 also gives the label's room to the linked text.
    if (warning_ != nullptr) warning_->SetFixedHeight(0);
    const Brm::CStringT<wchar_t> link = global != nullptr
                                            ? global->GetUserConfig().GetUpgradeLinkInfo().upgradeLink
                                            : Brm::CStringT<wchar_t>();
    // The text is markup, shown in font 2 of the layout. The link is put into its placeholder
    // after passing through SafeLinkTarget; without the global state an empty link goes in.
    const std::wstring text =
        L"{f 2}" +
        FormatPlannerString(LoadPlannerString(kDurationWarningId), SafeLinkTarget(link, L"warning")) +
        L"{/f}";
    if (linkedWarning_ != nullptr) linkedWarning_->SetText(text.c_str());
  } else if (id_ == kDeletedWarningId) {
    if (linkedWarning_ != nullptr) {
      // Needed because the linked text was hidden above for every id but the duration warning's.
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
    // Any other id is a plain message, loaded under the id itself and shown without a link.
    if (warning_ != nullptr) warning_->SetText(LoadPlannerString(static_cast<UINT>(id_)).c_str());
    if (linkedWarning_ != nullptr) linkedWarning_->SetFixedHeight(0);
  }
  if (notShowAgain_ != nullptr) {
    notShowAgain_->SetText(LoadPlannerString(kNotShowAgainText).c_str());
    notShowAgain_->SetCheckWithoutNotify(!IsWarningNotShowAgain(id_));
  }
  // OK is the default button: it has the focus when the window opens.
  if (ok_ != nullptr && ok_->IsVisible()) ok_->SetFocus();
}

void CDuiWarningWithNotShowAgain::Notify(DuiLib::TNotifyUI& msg) {
  // Enter and Escape as in a Windows dialog. A focused button (or the box)
  // takes Enter itself; elsewhere Enter presses OK, the default. Escape is
  // Back where Back is shown, otherwise the close box: nothing is stored.
  if (msg.sType == L"dialogidok") {
    // Activating the button raises its click, so Enter takes the same path as the mouse, including
    // the saving of the box.
    if (ok_ != nullptr && ok_->IsVisible() && ok_->IsEnabled()) ok_->Activate();
    return;
  }
  if (msg.sType == L"dialogidcancel") {
    if (back_ != nullptr && back_->IsVisible() && back_->IsEnabled()) {
      back_->Activate();
    } else {
      Close(kWarningClosed);
    }
    return;
  }
  if (msg.sType == L"click") {
    // The sender is tested for null first, since a missing button is null as well and would
    // otherwise match.
    if (msg.pSender != nullptr && msg.pSender == ok_) {
      // The box must be read before Close, while the window and its controls still exist.
      SaveNotShowAgain();
      Close(kWarningOk);
    } else if (msg.pSender != nullptr && msg.pSender == back_) {
      // Back stores the choice just as OK does; the caller tells them apart by the result.
      SaveNotShowAgain();
      Close(kWarningBack);
    }
  } else if (msg.sType == L"link" && msg.pSender != nullptr && msg.pSender == linkedWarning_) {
    // Only the opener's http and https links leave the dialog; it stays open.
    linkedWarning_->OpenLink(0);
  }
}

void CDuiWarningWithNotShowAgain::SaveNotShowAgain() {
  if (notShowAgain_ == nullptr) return;
  // The stored value is the opposite of the box: checked writes false, unchecked writes true.
  // Without the box nothing is written and the earlier setting stays.
  WriteWarningShown(id_, !notShowAgain_->GetCheck());
}
