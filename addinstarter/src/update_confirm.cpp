/*
 * Shows the window that offers a waiting update and carries out the answer. ShowUpdateWindow
 * creates the window, BuildContent fills it while WM_CREATE is handled, and control events then
 * come in through Notify, which passes them to OnCancel or OnUpdate. The answer leaves as the code
 * of WM_QUIT: 1 when the installer started, 2 when the user declined, 0 when the window was
 * destroyed. Both answers first store the check box in the registry. The product kind given to the
 * constructor selects the version checker, the caption and the headline.
 */
#include "addinstarter/update_confirm.h"

#include <duilib/controls/button_ui.h>
#include <duilib/controls/label_ui.h>
#include <duilib/controls/option_ui.h>

#include <memory>

#include "addinstarter/check_version.h"
#include "addinstarter/launcher.h"
#include "addinstarter/program_start.h"
#include "duilib/core/high_dpi.h"
#include "duilib/markup/dialog_builder.h"
#include "winhelpers/registry.h"
#include "winhelpers/resource_loader.h"
#include "wlog/wlog.h"

namespace addinstarter {

namespace {

constexpr wchar_t kSettingsKey[] = L"SOFTWARE\\ParlantenMeeting\\OutlookPlugin";
constexpr wchar_t kAutoUpdateValue[] = L"autoUpdate";
constexpr UINT kLayoutId = 107;
// Width before scaling; BuildContent turns it into pixels for the window's scale factor.
constexpr int kWideLanguageWidth = 550;
// The boxes of a failed install.
constexpr UINT kPackageNotSignedText = 210;
constexpr UINT kPackageNotOpenedText = 330;
constexpr UINT kPackageNameRefusedText = 331;
constexpr UINT kInstallerNotStartedText = 332;

// Kind 0 is the Outlook plugin and 2 the Lync plugin; any other kind gives null, so callers must
// test the result. Each call makes a new checker that the caller owns, and nothing is kept from
// one use to the next.
std::unique_ptr<CCheckVersion> CheckerFor(int productKind) {
  if (productKind == 0) return std::make_unique<COutlookPluginCheckVersion>();
  if (productKind == 2) return std::make_unique<CLyncPluginCheckVersion>();
  return nullptr;
}

// Unlike CheckerFor this has an answer for every kind: all but 2 get the caption 111.
UINT CaptionFor(int productKind) {
  return productKind == 2 ? 114 : 111;
}

// `kind` must name the interface that belongs to T, because the cast checks nothing at run time. A
// control that is missing from the layout gives null, and callers go on without it.
template <typename T>
T* FindAs(DuiLib::CPaintManagerUI& pm, const wchar_t* name, const wchar_t* kind) {
  DuiLib::CControlUI* control = pm.FindControl(name);
  return control != nullptr ? static_cast<T*>(control->GetInterface(kind)) : nullptr;
}

}  // namespace

CDuiUpdateConfirm::CDuiUpdateConfirm(int productKind) : m_nProductKind(productKind) {}

CDuiUpdateConfirm::~CDuiUpdateConfirm() {
  // A loop that ended on the user's choice leaves the window; it must not
  // outlive this object, whose handler it calls.
  if (::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
}

void CDuiUpdateConfirm::ShowUpdateWindow() {
  const HINSTANCE program = ::GetModuleHandleW(nullptr);
  // The instance, resource path and resource module must be set before Create, since the layout is
  // already loaded while Create runs.
  DuiLib::CPaintManagerUI::SetInstance(program);
  DuiLib::CPaintManagerUI::SetResourcePath(DuiLib::CPaintManagerUI::GetInstancePath());
  if (LauncherResources() != nullptr && LauncherResources()->GetModule() != nullptr)
    DuiLib::CPaintManagerUI::SetResourceDll(LauncherResources()->GetModule());
  const std::wstring title = LoadLauncherString(CaptionFor(m_nProductKind));
  // Windows sends WM_CREATE before Create returns, so BuildContent has replaced the zero size
  // given here by the time the window is centred.
  Create(::GetActiveWindow(), title.c_str(),
         WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU,
         WS_EX_WINDOWEDGE, 0, 0, 0, 0, nullptr, static_cast<UINT>(-1), nullptr, false);
  CenterWindow();
  // This shows the window without waiting for an answer; the thread's message loop has to run
  // afterwards and receives the quit code.
  ShowWindow(true, true);
}

LRESULT CDuiUpdateConfirm::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // Handled ahead of m_pm, which has no window until BuildContent calls Init. Returning 0 lets the
  // creation go on.
  if (message == WM_CREATE) {
    BuildContent();
    return 0;
  }
  if (message == WM_DESTROY) ::PostQuitMessage(0);
  LRESULT result = 0;
  // The paint manager comes first; only messages it does not claim reach the default handling.
  if (m_pm.MessageHandler(message, wParam, lParam, result)) return result;
  return DuiLib::CWindowWnd::HandleMessage(message, wParam, lParam);
}

// The order matters: the root is attached before FindControl can find a name, and the texts are
// set only after the pointers are. A control the layout lacks is skipped.
void CDuiUpdateConfirm::BuildContent() {
  m_pm.Init(m_hWnd);
  DuiLib::CControlUI* root = nullptr;
  if (LauncherResources() != nullptr) {
    const Brm::CStringT<wchar_t> layout = LauncherResources()->LoadTextResource(kLayoutId, "XML");
    if (!layout.IsEmpty()) {
      DuiLib::CDialogBuilder builder;
      root = builder.Create(DuiLib::STRINGorID(layout.c_str()), nullptr, nullptr, &m_pm);
    }
  }
  if (root == nullptr) {
    WLOG(0) << L"Failed to parse XML";
  }
  m_pm.AttachDialog(root);
  m_pm.AddNotifier(this);
  // The layout's size is the content's: the caption comes on top of it.
  const SIZE content = m_pm.GetInitSize();
  if (content.cx > 0 && content.cy > 0) ResizeClient(content.cx, content.cy);
  // Only the primary language counts, so French of France (0x040C) and of Canada (0x0C0C) both
  // give LANG_FRENCH (0x0C) and get the wider window. The -1 below keeps the height set just
  // before.
  const WORD language = PRIMARYLANGID(winhelpers::UiLanguage());
  if (language == LANG_FRENCH || language == LANG_SPANISH)
    ResizeClient(DuiLib::CHighDpi::ToPixel(kWideLanguageWidth, GetScaleFactor()), -1);

  m_pBtnOk = FindAs<DuiLib::CButtonUI>(m_pm, L"btn_ok", L"Button");
  m_pBtnCancel = FindAs<DuiLib::CButtonUI>(m_pm, L"btn_cancel", L"Button");
  m_pVersionInfo = FindAs<DuiLib::CLabelUI>(m_pm, L"lb_versionInfo", L"Label");
  m_pNewVersionFound = FindAs<DuiLib::CLabelUI>(m_pm, L"lb_newVersionFound", L"Label");
  // A check box answers only its option interface: its class tells it.
  DuiLib::CControlUI* box = m_pm.FindControl(L"chk_notshowagain");
  if (box != nullptr && wcscmp(box->GetClass(), L"CheckBoxUI") == 0)
    m_pNotShowAgain = static_cast<DuiLib::CCheckBoxUI*>(box);
  if (m_pBtnOk != nullptr) m_pBtnOk->SetText(LoadLauncherString(236).c_str());
  if (m_pBtnCancel != nullptr) m_pBtnCancel->SetText(LoadLauncherString(232).c_str());
  if (m_pVersionInfo != nullptr) m_pVersionInfo->SetText(LoadLauncherString(234).c_str());
  if (m_pNewVersionFound != nullptr) m_pNewVersionFound->SetText(LoadLauncherString(233).c_str());
  if (m_pNotShowAgain != nullptr) {
    m_pNotShowAgain->SetText(LoadLauncherString(235).c_str());
    DWORD autoUpdate = 1;
    ReadRegDword(HKEY_CURRENT_USER, kSettingsKey, kAutoUpdateValue, &autoUpdate);
    // The box says the reverse of the stored value: autoUpdate 0 shows it ticked, 1 shows it
    // empty. SaveAutoUpdate turns it back the same way.
    m_pNotShowAgain->SetCheck(autoUpdate == 0);
  }
  if (m_pNewVersionFound != nullptr) {
    // The headline for the product replaces the general text 233 set above, which stays if the
    // string cannot be loaded.
    const std::wstring headline = LoadLauncherString(m_nProductKind == 2 ? 116 : 115);
    if (!headline.empty()) m_pNewVersionFound->SetText(headline.c_str());
  }
  if (m_pVersionInfo != nullptr) {
    // The version on offer replaces text 234, which stays only for a kind without a checker.
    const std::unique_ptr<CCheckVersion> checker = CheckerFor(m_nProductKind);
    if (checker) m_pVersionInfo->SetText(checker->GetNewVersion().c_str());
  }
  // Install is the default button: it has the focus when the window opens,
  // so that a screen reader names it rather than the unnamed root.
  if (m_pBtnOk != nullptr && m_pBtnOk->IsVisible()) m_pBtnOk->SetFocus();
}

// Enter goes through Activate rather than straight to OnUpdate, so it comes back here as a click
// of the button. A hidden or disabled button ignores it.
void CDuiUpdateConfirm::Notify(DuiLib::TNotifyUI& msg) {
  // Enter and Escape as in a Windows dialog: a focused button (or the box)
  // takes Enter itself; elsewhere Enter presses Install, the default.
  // Escape is Not now.
  if (msg.sType == L"dialogidok") {
    if (m_pBtnOk != nullptr && m_pBtnOk->IsVisible() && m_pBtnOk->IsEnabled()) m_pBtnOk->Activate();
    return;
  }
  if (msg.sType == L"dialogidcancel") {
    OnCancel();
    return;
  }
  // With a null sender ruled out here, a button missing from the layout, whose pointer is null,
  // can never match below.
  if (msg.sType != L"click" || msg.pSender == nullptr) return;
  if (msg.pSender == m_pBtnCancel) {
    OnCancel();
  } else if (msg.pSender == m_pBtnOk) {
    OnUpdate();
  }
}

// Runs for either answer, and in OnUpdate before the install is tried, so the choice is kept even
// if the install fails. Without the box the stored value is left alone.
void CDuiUpdateConfirm::SaveAutoUpdate() {
  if (m_pNotShowAgain == nullptr) return;
  WriteRegDword(HKEY_CURRENT_USER, kSettingsKey, kAutoUpdateValue, m_pNotShowAgain->GetCheck() ? 0 : 1);
}

void CDuiUpdateConfirm::OnCancel() {
  CAutoFunTrace trace(L"CDuiUpdateConfirm::OnCancel");
  SaveAutoUpdate();
  ::PostQuitMessage(2);
}

// Only a started installer ends the loop, with code 1. The failures handled below choose a text,
// show it in a box and leave the window open.
void CDuiUpdateConfirm::OnUpdate() {
  CAutoFunTrace trace(L"CDuiUpdateConfirm::OnUpdate");
  SaveAutoUpdate();
  const std::unique_ptr<CCheckVersion> checker = CheckerFor(m_nProductKind);
  if (!checker) return;
  // The package may have changed since the window was shown: each failure
  // tells what happened, and the window stays for another try or a cancel.
  const std::wstring package = checker->GetInstallerPath();
  UINT text = 0;
  if (package.empty()) {
    // An empty path has two causes, told apart here: a package name that was refused (331), or a
    // package that cannot be had (330).
    text = checker->IsInstallerNameRefused() ? kPackageNameRefusedText : kPackageNotOpenedText;
  } else {
    switch (RunCheckedInstaller(package)) {
      case InstallerStart::kStarted:
        ::PostQuitMessage(1);
        return;
      case InstallerStart::kNotOpened:
        text = kPackageNotOpenedText;
        break;
      case InstallerStart::kNotSigned:
        text = kPackageNotSignedText;
        break;
      case InstallerStart::kNotStarted:
        text = kInstallerNotStartedText;
        break;
    }
  }
  ShowLauncherBox(text, CaptionFor(m_nProductKind));
}

}  // namespace addinstarter
