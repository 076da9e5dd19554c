// The on-screen (touch) keyboard of tablets: shown for controls that ask
// for it, closed on request, and asked whether it covers screen space.
// Every failure to reach the system's keyboard objects is silent.
#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shlwapi.h>

#include <string>

#include "duilib/window/paint_manager_ui.h"

namespace DuiLib {
namespace {

// The system's keyboard objects, declared here by their identifiers: the
// input pane reports where the keyboard is, the host toggles it.
const CLSID kFrameworkInputPane = {
    0xD5120AA3, 0x46BA, 0x44C5, {0x82, 0x2D, 0xCA, 0x80, 0x92, 0xC1, 0xFC, 0x72}};
const IID kIFrameworkInputPane = {
    0x5752238B, 0x24F0, 0x495A, {0x82, 0xF1, 0x2F, 0xD5, 0x93, 0x05, 0x67, 0x96}};
const CLSID kTipInvocation = {0x4CE576FA, 0x83DC, 0x4F88, {0x95, 0x1C, 0x9D, 0x07, 0x82, 0xB4, 0xE3, 0x76}};
const IID kITipInvocation = {0x37C994E7, 0x432B, 0x4834, {0xA2, 0xF7, 0xDC, 0xE1, 0xF1, 0x3B, 0x83, 0x4B}};

// Calls go through the system's own method table, so the order and signatures here are fixed. Only
// Location is called, but the three methods before it must stay: after the three of IUnknown they
// make it the seventh entry, and without one of them the call would land in another method.
struct IFrameworkInputPaneLocation : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Advise(IUnknown* window, IUnknown* handler, DWORD* cookie) = 0;
  virtual HRESULT STDMETHODCALLTYPE AdviseWithHWND(HWND window, IUnknown* handler, DWORD* cookie) = 0;
  virtual HRESULT STDMETHODCALLTYPE Unadvise(DWORD cookie) = 0;
  virtual HRESULT STDMETHODCALLTYPE Location(RECT* location) = 0;
};

struct ITipInvocationToggle : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Toggle(HWND window) = 0;
};

// Hands the caller a reference it must Release, or null when the host cannot be created;
// ShowVirtualKeyBoard also uses that null to tell whether a freshly started keyboard program is
// ready.
ITipInvocationToggle* CreateKeyboardHost() {
  void* host = nullptr;
  if (FAILED(::CoCreateInstance(kTipInvocation, nullptr, CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER,
                                kITipInvocation, &host))) {
    return nullptr;
  }
  return static_cast<ITipInvocationToggle*>(host);
}

bool ToggleKeyboard() {
  ITipInvocationToggle* host = CreateKeyboardHost();
  if (host == nullptr) return false;
  host->Toggle(::GetDesktopWindow());
  host->Release();
  return true;
}

void StartKeyboardProgram() {
  wchar_t path[MAX_PATH * 2] = {};
  if (!::SHGetSpecialFolderPathW(nullptr, path, CSIDL_PROGRAM_FILES, FALSE)) return;
  ::PathAppendW(path, L"Common Files\\microsoft shared\\ink\\tabtip.exe");
  // A 32-bit process on 64-bit Windows uses the 64-bit program folder.
  std::wstring program = path;
  // Removes each six-character suffix, so "C:\Program Files (x86)\Common Files" becomes
  // "C:\Program Files\Common Files"; a path without it passes unchanged.
  for (size_t at; (at = program.find(L" (x86)")) != std::wstring::npos;) program.erase(at, 6);
  if (::PathFileExistsW(program.c_str())) {
    ::ShellExecuteW(nullptr, L"open", program.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  }
}

}  // namespace

bool CPaintManagerUI::m_bFilterVirKbd = false;
VIRTUAL_KEYBOARD_STATE CPaintManagerUI::m_eVirKbdState = VIRKBD_NONE;
DWORD CPaintManagerUI::m_dwLastStateRefreshTick = 0;

bool CPaintManagerUI::CheckVirKbdStateIsRepeat(VIRTUAL_KEYBOARD_STATE state) {
  // The unsigned subtraction survives the wrap of the tick counter: a last tick of 0xFFFFFFF0 and
  // a current one of 0x10 give 32 ms, still a repeat. With the filter off nothing counts as a
  // repeat.
  return m_bFilterVirKbd && state == m_eVirKbdState && ::GetTickCount() - m_dwLastStateRefreshTick < 100;
}

void CPaintManagerUI::SetVirKbdState(VIRTUAL_KEYBOARD_STATE state) {
  if (!m_bFilterVirKbd) return;
  m_eVirKbdState = state;
  m_dwLastStateRefreshTick = ::GetTickCount();
}

bool CPaintManagerUI::IsVirtualKeyBoardShown() {
  // A thread that already joined the multithreaded apartment fails here and gets false. Success,
  // including S_FALSE for a repeated call, must be paired with CoUninitialize, after the pane is
  // released.
  if (FAILED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return false;
  bool shown = false;
  void* object = nullptr;
  if (SUCCEEDED(
          ::CoCreateInstance(kFrameworkInputPane, nullptr, CLSCTX_ALL, kIFrameworkInputPane, &object))) {
    auto* pane = static_cast<IFrameworkInputPaneLocation*>(object);
    RECT location = {};
    pane->Location(&location);
    // The rectangle starts as zeros, so a location that is never filled in reads as hidden.
    shown = location.left != 0 || location.top != 0 || location.right != 0 || location.bottom != 0;
    pane->Release();
  }
  ::CoUninitialize();
  return shown;
}

void CPaintManagerUI::ShowVirtualKeyBoard() {
  // Toggling flips the keyboard, so calling it while the keyboard is up would hide it.
  if (CheckVirKbdStateIsRepeat(VIRKBD_SHOWN) || IsVirtualKeyBoardShown()) return;
  if (!ToggleKeyboard()) {
    StartKeyboardProgram();
    // Waits at most 40 times 50 ms, about two seconds, on the calling thread. The host is created
    // only as a probe and released at once.
    for (int attempt = 0; attempt < 40; ++attempt) {
      if (ITipInvocationToggle* host = CreateKeyboardHost()) {
        host->Release();
        ::Sleep(800);
        break;
      }
      ::Sleep(50);
    }
    // The program may have opened the keyboard by itself; a toggle would then close it.
    if (!IsVirtualKeyBoardShown()) ToggleKeyboard();
  }
  SetVirKbdState(VIRKBD_SHOWN);
}

void CPaintManagerUI::CloseVirtualKeyBoard() {
  if (CheckVirKbdStateIsRepeat(VIRKBD_CLOSED) || !IsVirtualKeyBoardShown()) return;
  if (!ToggleKeyboard()) {
    if (const HWND tip = ::FindWindowW(L"IPTip_Main_Window", nullptr))
      ::PostMessageW(tip, WM_SYSCOMMAND, SC_CLOSE, 0);
  }
  SetVirKbdState(VIRKBD_CLOSED);
}

}  // namespace DuiLib
