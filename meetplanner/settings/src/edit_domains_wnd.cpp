/*
 * Runs a window in which the user edits a list of domains, and hands the checked list to a sink.
 * WM_CREATE builds the controls from an XML layout, then OnInitWindow looks them up, applies the
 * lock and shows the list. Clicks and typing come back through OnNotify. A good list is stored in
 * domains_, passed to the sink and followed by WM_CLOSE; a bad one keeps the window open with an
 * error. The control pointers are cleared at WM_DESTROY, and a control the layout lacks is null
 * too.
 */
#include "settings/edit_domains_wnd.h"

#include <richedit.h>

#include "duilib/accessibility/acc_proxy_object.h"
#include "duilib/controls/button_ui.h"
#include "duilib/controls/label_ui.h"
#include "duilib/controls/rich_edit_ui.h"
#include "meetplanner/requests/planner_strings.h"
#include "meetplanner/state/global_info.h"
#include "meetplanner/windows/acc_notify.h"
#include "settings/domain_list.h"
#include "wlog/wlog.h"

namespace {

constexpr UINT kTitle = 250;
constexpr UINT kSignIn = 251;
constexpr UINT kSave = 252;
constexpr UINT kCancel = 253;
constexpr UINT kInvalidDomains = 254;
// Replaces the Cancel text when the list is locked and there is nothing to cancel.
constexpr UINT kClose = 256;
constexpr UINT kIcon = 125;

// The corner values keep the frame's 10-pixel corners unstretched when the image is drawn at the
// edit's size.
constexpr wchar_t kNormalFrame[] = L"res='input_box_normal.png' restype='KPIMGRES' corner='10,10,10,10'";
constexpr wchar_t kErrorFrame[] = L"res='input_box_error.png' restype='KPIMGRES' corner='10,10,10,10'";
constexpr COLORREF kPlainBack = RGB(255, 255, 255);
constexpr COLORREF kBadEntryBack = RGB(255, 232, 232);

// Gives null both for an unknown name and for a control of another kind. GetInterface returns an
// untyped pointer, so T and kind must name the same class; the cast cannot check it.
template <class T>
T* FindAs(DuiLib::CPaintManagerUI& manager, const wchar_t* name, const wchar_t* kind) {
  DuiLib::CControlUI* control = manager.FindControl(name);
  return control != nullptr ? static_cast<T*>(control->GetInterface(kind)) : nullptr;
}

void SetTextId(DuiLib::CControlUI* control, UINT id) {
  if (control != nullptr) control->SetText(LoadPlannerString(id).c_str());
}

// Colours the background of the current selection only, so the caller selects the range first.
void PaintBack(DuiLib::CRichEditUI& edit, COLORREF color) {
  CHARFORMAT2W format = {};
  format.cbSize = sizeof(format);
  format.dwMask = CFM_BACKCOLOR;
  // With the mask naming CFM_BACKCOLOR, a set CFE_AUTOBACKCOLOR would make the control ignore
  // crBackColor.
  format.dwEffects = 0;  // CFE_AUTOBACKCOLOR cleared
  format.crBackColor = color;
  edit.SetSelectionCharFormat(format);
}

}  // namespace

// The sink is held as a bare pointer and never deleted here, so it must stay valid while Save can
// be clicked. It may be null.
CEditDomainsWnd::CEditDomainsWnd(const std::wstring& domains, IDomainsEditDoneSink* sink)
    : domains_(domains), sink_(sink) {}

CEditDomainsWnd::~CEditDomainsWnd() {
  // The window goes first: its last messages still reach this object.
  if (::IsWindow(GetHWND())) ::DestroyWindow(GetHWND());
  // The icons were set for the window, so they are destroyed only once it is gone.
  DestroyEditorIcons();
}

// The leading :: picks the free function; without it the method would call itself.
bool CEditDomainsWnd::IsValidDomain(const std::wstring& entry) {
  return ::IsValidDomain(entry);
}

// Replaces whatever is in the edit. Before the controls exist only domains_ changes, and
// OnInitWindow shows it later.
void CEditDomainsWnd::SetDomains(const std::wstring& domains) {
  domains_ = domains;
  ShowDomainList();
}

LRESULT CEditDomainsWnd::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    SetEditorIcons();
    DuiLib::CPaintManagerUI* manager = CreatePaintManager();
    DuiLib::CControlUI* root = nullptr;
    if (CGlobalInfo* global = CGlobalInfo::Get()) {
      const Brm::CStringT<wchar_t> layout = global->LoadTextResource(GetLayoutId(), "xml");
      if (!layout.IsEmpty()) {
        DuiLib::CDialogBuilder builder;
        root = builder.Create(DuiLib::STRINGorID(layout.c_str()), nullptr, this, manager);
      }
    }
    if (root == nullptr) {
      WLOG(0) << L"CEditDomainsWnd Failed to parse XML";
    }
    manager->AttachDialog(root);
    manager->AddNotifier(this);
    ApplyUIFontFace();
    OnInitWindow();
    return 0;
  }
  // The controls go away with the window, so the pointers are dropped before the message is passed
  // on; later calls then meet null.
  if (message == WM_DESTROY) {
    title_ = explanation_ = error_ = nullptr;
    edit_ = nullptr;
    save_ = cancel_ = nullptr;
  } else if (message == WM_KEYDOWN && wParam == VK_ESCAPE && ::IsWindow(GetHWND()) &&
             ::IsWindowVisible(GetHWND())) {
    ::PostMessageW(GetHWND(), WM_CLOSE, 0, 0);
    return 0;
  }
  return RouteMessage(message, wParam, lParam);
}

// The order matters: the lock and the list need the pointers InitControls finds, the lock's Close
// text must overwrite the Cancel text set there, and the focus depends on whether the lock
// disabled the edit.
void CEditDomainsWnd::OnInitWindow() {
  InitControls();
  ApplyDomainLock();
  ShowDomainList();
  SetEditorIcons();
  // As in any dialog, the keyboard starts in the first field, which a
  // screen reader names; with the list locked, on Close.
  if (edit_ != nullptr && edit_->IsEnabled()) {
    edit_->SetFocus();
  } else if (cancel_ != nullptr) {
    cancel_->SetFocus();
  }
}

void CEditDomainsWnd::InitControls() {
  if (paintManager_ == nullptr) return;
  DuiLib::CPaintManagerUI& m = *paintManager_;
  title_ = FindAs<DuiLib::CLabelUI>(m, L"label_edit_domain_title", L"Label");
  explanation_ = FindAs<DuiLib::CLabelUI>(m, L"label_sign_in", L"Label");
  edit_ = FindAs<DuiLib::CRichEditUI>(m, L"edit_domain_list", L"RichEdit");
  error_ = FindAs<DuiLib::CLabelUI>(m, L"label_domain_error_info", L"Label");
  save_ = FindAs<DuiLib::CButtonUI>(m, L"button_save", L"Button");
  cancel_ = FindAs<DuiLib::CButtonUI>(m, L"button_cancel", L"Button");
  SetTextId(title_, kTitle);
  SetTextId(explanation_, kSignIn);
  SetTextId(save_, kSave);
  SetTextId(cancel_, kCancel);
  if (edit_ != nullptr) {
    // A rich edit reports changes only with ENM_CHANGE in its mask; without it OnTextChanged would
    // not follow the typing. The bit is added to the mask so that other events stay on.
    edit_->SetEventMask(edit_->GetEventMask() | ENM_CHANGE);
    if (DuiLib::CAccProxyObject* proxy = edit_->GetAccProxyObject())
      proxy->SetPrefixName(LoadPlannerString(kSignIn).c_str());
  }
}

// A locked list can be read but not changed: the edit is disabled, Save is hidden and Cancel reads
// as Close. Without global info the list counts as unlocked.
void CEditDomainsWnd::ApplyDomainLock() {
  const CGlobalInfo* global = CGlobalInfo::Get();
  const bool locked = global != nullptr && global->GetUserConfig().IsUserOption4Bit20();
  if (edit_ != nullptr) edit_->SetEnabled(!locked);
  if (locked) {
    if (save_ != nullptr) save_->SetVisible(false);
    SetTextId(cancel_, kClose);
  }
}

void CEditDomainsWnd::ShowDomainList() {
  if (edit_ != nullptr) edit_->SetText(domains_.c_str());
}

void CEditDomainsWnd::SetEditorIcons() {
  CGlobalInfo* global = CGlobalInfo::Get();
  icons_.Set(GetHWND(), global != nullptr ? global->GetResourceModule() : nullptr, kIcon, kIcon);
}

void CEditDomainsWnd::DestroyEditorIcons() {
  icons_.Destroy();
}

void CEditDomainsWnd::OnNotify(DuiLib::TNotifyUI& msg) {
  if (paintManager_ == nullptr || msg.pSender == nullptr) return;
  if (msg.sType == L"click") {
    if (msg.pSender == save_) {
      OnSave();
    } else if (msg.pSender == cancel_) {
      ::PostMessageW(GetHWND(), WM_CLOSE, 0, 0);
    }
  } else if (msg.sType == L"textchanged" && msg.pSender == edit_) {
    OnTextChanged();
  }
}

// Save is disabled while the edit is empty; the entries themselves are checked only in OnSave.
void CEditDomainsWnd::OnTextChanged() {
  if (save_ != nullptr && edit_ != nullptr) save_->SetEnabled(!edit_->GetText().IsEmpty());
}

// Accepts the list only when no entry failed and at least one was found. Text that yields no
// entries therefore gets the same error as a bad entry, but has nothing to highlight.
void CEditDomainsWnd::OnSave() {
  if (edit_ == nullptr) return;
  const DomainListCheck check = CheckDomainList(edit_->GetText().GetData());
  if (!check.failed && !check.entries.empty()) {
    edit_->SetNormalImage(kNormalFrame);
    edit_->SetFocusedImage(kNormalFrame);
    domains_ = JoinDomains(check.entries);
    // The sink is told before the close is posted, while the window and its controls still exist.
    if (sink_ != nullptr) sink_->OnDomainsEditDone(domains_);
    ::PostMessageW(GetHWND(), WM_CLOSE, 0, 0);
    return;
  }
  ShowError(LoadPlannerString(kInvalidDomains));
  if (check.badEntry.empty()) return;
  // The edit's text is the typed one; the ';' made ',' keep every position.
  const std::size_t at = check.text.find(check.badEntry, check.badFieldStart);
  if (at == std::wstring::npos) return;
  edit_->SetSelAll();
  // The whole text is painted plain first, or an entry marked by an earlier attempt would keep its
  // colour.
  PaintBack(*edit_, kPlainBack);
  edit_->SetSel(static_cast<long>(at), static_cast<long>(at + check.badEntry.size()));
  PaintBack(*edit_, kBadEntryBack);
  // Drops the selection, so that its own highlight does not cover the colour.
  edit_->SetSel(-1, -1);
}

// Uses edit_ without a test; OnSave, its caller, has already returned if it is null. The text is
// also announced, as the frame's change is only visual.
void CEditDomainsWnd::ShowError(const std::wstring& text) {
  if (error_ != nullptr) error_->SetText(text.c_str());
  edit_->SetNormalImage(kErrorFrame);
  edit_->SetFocusedImage(kErrorFrame);
  CPluginAccNotifyCenter::Instance().Announce(text.c_str());
}
