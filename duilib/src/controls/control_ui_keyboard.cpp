// CControlUI and the on-screen keyboard: whether to offer it (touch-only
// slate without a physical keyboard), and asking the window to move out of
// its way. Windows-facing.
#include <windows.h>
#include <setupapi.h>

#include <cwchar>

#include "duilib/controls/control_ui.h"
#include "duilib/core/high_dpi.h"
#include "duilib/core/system_functions.h"
#include "duilib/window/paint_manager_ui.h"

namespace DuiLib {

namespace {

// The keyboard device class.
const GUID kKeyboardClass = {0x4D36E96B, 0xE325, 0x11CE, {0xBF, 0xC1, 0x08, 0x00, 0x2B, 0xE1, 0x03, 0x18}};

// Integrated touch, multiple input, ready.
constexpr int kDigitizerTouchBits = 0xC1;

bool DigitizerReportsTouch() {
  return (::GetSystemMetrics(SM_DIGITIZER) & kDigitizerTouchBits) != 0;
}

// The version and digitizer checks, made once per process.
bool TouchSystem() {
  // The static is set on the first call and kept, so a digitizer that appears or goes later does
  // not change the answer. IsPhysicalKeyboardPresent asks DigitizerReportsTouch directly and sees
  // the current state.
  static const bool touch = IsWindows8Point1OrGreater() && DigitizerReportsTouch();
  return touch;
}

}  // namespace

// Returns true only when a request to show was posted; hiding returns false even when it was
// carried out. The force flag skips the device checks, but not the control's own
// m_bShowVirtualKeyboard switch.
bool CControlUI::ShowVirtualKeyboard(bool show, bool force) {
  if (!m_bShowVirtualKeyboard) return false;
  if (!force) {
    if (!TouchSystem()) return false;
    // Windows reports 0 for slate mode, so any other value means the device is in use as a laptop.
    if (::GetSystemMetrics(SM_CONVERTIBLESLATEMODE) != 0) return false;
    // Comes last because it walks the installed keyboard devices, which costs more than the checks
    // before it.
    if (IsPhysicalKeyboardPresent()) return false;
  }
  if (m_pManager == nullptr) return false;
  if (show) {
    ::PostMessageW(m_pManager->GetPaintWindow(), WM_DUI_SHOWVIRTUALKEYBOARD, reinterpret_cast<WPARAM>(this),
                   0);
    return true;
  }
  m_pManager->CloseVirtualKeyBoard();
  return false;
}

// The result says whether a device exists at this index, not whether a keyboard was recognised.
// False ends the caller's loop; findings come back through the two flags.
bool CControlUI::GetKeyboardDeviceInfo(void* deviceSet, DWORD index, bool& ps2Found, bool& hidFound) {
  SP_DEVINFO_DATA device = {};
  // SetupDiEnumDeviceInfo fails unless the structure size is filled in first.
  device.cbSize = sizeof(device);
  if (!::SetupDiEnumDeviceInfo(static_cast<HDEVINFO>(deviceSet), index, &device)) return false;

  // The zeroed buffer, offered to the call one character short, stays terminated whatever the
  // registry holds.
  wchar_t buffer[512] = {};
  if (::SetupDiGetDeviceRegistryPropertyW(static_cast<HDEVINFO>(deviceSet), &device, SPDRP_SERVICE, nullptr,
                                          reinterpret_cast<BYTE*>(buffer), sizeof(buffer) - sizeof(wchar_t),
                                          nullptr)) {
    if (_wcsicmp(buffer, L"i8042prt") == 0) {
      ps2Found = true;
      return true;
    }
    if (_wcsicmp(buffer, L"kbdhid") == 0) {
      hidFound = true;
      return true;
    }
  }
  // Reached when the service name was unreadable or was neither of the two. Hardware IDs come as a
  // list of terminated strings closed by an empty one, hence the two characters held back.
  wchar_t ids[1024] = {};
  if (::SetupDiGetDeviceRegistryPropertyW(static_cast<HDEVINFO>(deviceSet), &device, SPDRP_HARDWAREID,
                                          nullptr, reinterpret_cast<BYTE*>(ids),
                                          sizeof(ids) - 2 * sizeof(wchar_t), nullptr)) {
    for (const wchar_t* id = ids; *id != L'\0'; id += wcslen(id) + 1) {
      if (_wcsicmp(id, L"*PNP0303") == 0) ps2Found = true;
    }
  }
  return true;
}

// One PS/2 keyboard settles the answer, while HID keyboards are counted. If the device list can't
// be opened, the result is that no keyboard is present.
bool CControlUI::IsPhysicalKeyboardPresent() {
  HDEVINFO devices = ::SetupDiGetClassDevsW(&kKeyboardClass, nullptr, nullptr, DIGCF_PRESENT);
  if (devices == INVALID_HANDLE_VALUE) return false;
  int hidCount = 0;
  bool ps2 = false;
  for (DWORD index = 0;; ++index) {
    bool ps2Found = false;
    bool hidFound = false;
    if (!GetKeyboardDeviceInfo(devices, index, ps2Found, hidFound)) break;
    if (ps2Found) {
      ps2 = true;
      // Leaves the loop instead of returning, so that the device list is still released below.
      break;
    }
    if (hidFound) ++hidCount;
  }
  ::SetupDiDestroyDeviceInfoList(devices);
  if (ps2) return true;
  // On a touch system one HID keyboard gives 1 - 1 = 0 and counts as none; two give 1 and count as
  // present.
  if (DigitizerReportsTouch()) --hidCount;  // the touch device's own keyboard interface
  return hidCount > 0;
}

bool CControlUI::AvoidOverlapVirtualKeyboard() {
  HWND keyboard = ::FindWindowW(L"IPTip_Main_Window", nullptr);
  if (keyboard == nullptr || m_pManager == nullptr) return false;
  HWND top = m_pManager->GetTopMostParent();
  if (top == nullptr || !::IsWindow(top)) return false;

  RECT keyboardRect = {};
  ::GetWindowRect(keyboard, &keyboardRect);
  // The lower right corner is taken from the control's position and then converted to screen
  // coordinates, to be comparable with the keyboard's window rectangle.
  RECT logical = GetPos(false);
  POINT corner = {logical.right, logical.bottom};
  CHighDpi::ClientToScreenHdpi(m_pManager->GetPaintWindow(), &corner, this);
  // Adds a third of the keyboard's height as a margin. With the keyboard from 700 to 1000, a
  // corner at 650 gives 650 - 700 + 100 = 50, which is sent to the top window; a corner at 590
  // gives -10 and nothing is sent.
  int overlap = corner.y - keyboardRect.top + (keyboardRect.bottom - keyboardRect.top) / 3;
  if (overlap < 0) return false;
  ::SendMessageW(top, WM_DUI_AVOID_VIRTUAL_KEYBOARD, static_cast<WPARAM>(overlap), 0);
  return true;
}

// If no taskbar window is found, the answer is true, the same as for a visible one.
bool CControlUI::IsTrayWindowVisible() {
  HWND tray = ::FindWindowW(L"Shell_TrayWnd", nullptr);
  return tray == nullptr || ::IsWindowVisible(tray);
}

}  // namespace DuiLib
