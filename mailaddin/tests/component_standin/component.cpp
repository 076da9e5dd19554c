// Stand-in scheduling component for the add-in's host tests: a module named
// MeetPlanner.dll whose user-profile object appends each call it gets, with
// its text argument, to "component_calls.txt" beside the module (UTF-8, one
// line each). It serves nothing else.
#include <windows.h>

#include <string>

#include "platform/class_factory.h"
#include "platform/com_object.h"
#include "platform/module_path.h"
// The component's ids are defined here, from its generated header.
#include <initguid.h>

#include "kivo_scheduler_lib.h"

namespace {

void Record(const std::wstring& line) {
  std::wstring path = platform::ModulePath(platform::ThisModule());
  path.erase(path.find_last_of(L'\\') + 1);
  path += L"component_calls.txt";
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, line.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string text(size > 0 ? size - 1 : 0, '\0');
  if (size > 1) ::WideCharToMultiByte(CP_UTF8, 0, line.c_str(), -1, text.data(), size, nullptr, nullptr);
  text += "\n";
  HANDLE file = ::CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  ::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  ::CloseHandle(file);
}

class CRecordingUserProfile : public platform::ComObjectRoot, public IKivoUserProfile {
 public:
  static platform::InterfaceTable Interfaces() {
    static constexpr platform::InterfaceEntry kTable[] = {
        platform::Implements<CRecordingUserProfile, IKivoUserProfile>()};
    return kTable;
  }
  STDMETHODIMP StartGet(__int64, VARIANT_BOOL silent) override {
    Record(silent == VARIANT_TRUE ? L"StartGet silent" : L"StartGet");
    return S_OK;
  }
  STDMETHODIMP GetUserConfig(BSTR* config) override {
    Record(L"GetUserConfig");
    *config = ::SysAllocString(L"{\"pac\":\"\",\"profile\":\"{\\\"proto\\\":\\\"\\\"}\"}");
    return S_OK;
  }
  STDMETHODIMP Advise(IUnknown* sink) override {
    Record(sink != nullptr ? L"Advise" : L"Advise null");
    return S_OK;
  }
  STDMETHODIMP UnAdvise() override {
    Record(L"UnAdvise");
    return S_OK;
  }
  STDMETHODIMP Init(BSTR customInfo) override {
    Record(std::wstring(L"Init ") + (customInfo != nullptr ? customInfo : L""));
    return S_OK;
  }
};

const platform::ClassEntry kClasses[] = {
    platform::ClassEntryOf<CRecordingUserProfile>(CLSID_KivoUserProfile),
};

}  // namespace

STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) {
  return platform::GetClassObject(kClasses, clsid, iid, out);
}
STDAPI DllCanUnloadNow() {
  return platform::ComModule::CanUnloadNow();
}
