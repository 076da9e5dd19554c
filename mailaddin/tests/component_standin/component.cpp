// Stand-in scheduling component for the add-in's tests: a module named
// MeetPlanner.dll whose user-profile object appends each call it gets, with
// its text argument, to "component_calls.txt" beside the module (UTF-8, one
// line each), and answers the user configuration with the text of
// "user_config.json" beside it (UTF-8, read at each call) or, without that
// file, with an empty profile. It serves nothing else.
#include <windows.h>

#include <string>

#include "platform/com_object.h"
#include "platform/com_server_exports.h"
#include "platform/module_path.h"
// The component's ids are defined here, from its generated header.
#include <initguid.h>

#include "kivo_scheduler_lib.h"

namespace {

std::wstring BesideModule(const wchar_t* leaf) {
  std::wstring path = platform::ModulePath(platform::ThisModule());
  path.erase(path.find_last_of(L'\\') + 1);
  return path + leaf;
}

void Record(const std::wstring& line) {
  const std::wstring path = BesideModule(L"component_calls.txt");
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

// The text of "user_config.json"; false when there is no such file.
bool ReadConfigFile(std::wstring* text) {
  HANDLE file = ::CreateFileW(BesideModule(L"user_config.json").c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  std::string bytes;
  char buffer[4096];
  DWORD read = 0;
  while (::ReadFile(file, buffer, sizeof(buffer), &read, nullptr) && read > 0) bytes.append(buffer, read);
  ::CloseHandle(file);
  text->assign(static_cast<std::size_t>(::MultiByteToWideChar(CP_UTF8, 0, bytes.data(),
                                                              static_cast<int>(bytes.size()), nullptr, 0)),
               L'\0');
  if (!text->empty()) {
    ::MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), text->data(),
                          static_cast<int>(text->size()));
  }
  return true;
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
    std::wstring text;
    if (!ReadConfigFile(&text)) text = L"{\"pac\":\"\",\"profile\":\"{\\\"proto\\\":\\\"\\\"}\"}";
    *config = ::SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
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

// Served through the platform's exports; nothing to register.
platform::ComServer& platform::ModuleServer() {
  static platform::ComServer server({kClasses, 1, 0, {}, false, {}});
  return server;
}
