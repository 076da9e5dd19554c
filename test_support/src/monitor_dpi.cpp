/*
 * Gives the toolkit a chosen monitor DPI by answering its GetDpiForMonitor lookup with a local
 * function, while other lookups go on to the system libraries. The constructor sets the DPI and
 * installs the lookup, MoveTo changes the DPI and sends the window WM_DPICHANGED, and the
 * destructor puts the former lookup back. The DPI itself is one global value, so objects alive
 * together share it.
 */
#include "test_support/monitor_dpi.h"

#include <cstring>
#include <map>
#include <string>

#include "duilib/core/high_dpi.h"
#include "platform/unique_handle.h"

namespace test_support {
namespace {

UINT g_dpi = 96;

HRESULT WINAPI MonitorDpiAnswer(HMONITOR, int, UINT* x, UINT* y) {
  *x = *y = g_dpi;
  return S_OK;
}

// The system's own functions; the libraries stay loaded for the process,
// as the addresses handed out must stay valid.
FARPROC SystemFunction(const wchar_t* library, const char* function) {
  static std::map<std::wstring, platform::UniqueModule> loaded;
  platform::UniqueModule& module = loaded[library];
  if (!module) module.reset(::LoadLibraryExW(library, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
  return module ? ::GetProcAddress(module.get(), function) : nullptr;
}

FARPROC Lookup(const wchar_t* library, const char* function) {
  if (_wcsicmp(library, L"Shcore.dll") == 0 && std::strcmp(function, "GetDpiForMonitor") == 0)
    return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&MonitorDpiAnswer));
  return SystemFunction(library, function);
}

}  // namespace

MonitorDpi::MonitorDpi(UINT dpi) : dpi_(dpi) {
  g_dpi = dpi;
  previous_ = DuiLib::SetSystemFunctionOverride(&Lookup);
  DuiLib::CHighDpi::UnInitHdpi();  // the shared state is read again through the override
}

MonitorDpi::~MonitorDpi() {
  DuiLib::CHighDpi::UnInitHdpi();
  DuiLib::SetSystemFunctionOverride(previous_);
}

void MonitorDpi::MoveTo(HWND window, UINT dpi) {
  if (dpi == dpi_) return;
  RECT suggested = {};
  ::GetWindowRect(window, &suggested);
  // Needs the old dpi_ as the scale to convert from, so it comes before the assignment below.
  suggested = DuiLib::CHighDpi::ConvertPixel(suggested, dpi_, dpi);
  // Set before the message is sent: SendMessageW runs the window's handler before it returns, and
  // a DPI lookup from there must find the new value.
  g_dpi = dpi_ = dpi;
  ::SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
}

}  // namespace test_support
