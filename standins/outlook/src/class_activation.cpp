/*
 * Turns a ProgID into an object, trying COM first and the per-user registration second, and logs
 * each try as one line of text. The second way loads the DLL and drives its class factory by hand,
 * so COM does not hold that module: its handle goes to the caller, who must keep it longer than
 * the object. Nothing here initialises COM, so the calling thread must have done that.
 */
#include "class_activation.h"

#include <objbase.h>

#include <cstdio>

namespace {

// REGDB_E_CLASSNOTREG from CoCreateInstance reads "CoCreateInstance: 0x80040154".
std::string Call(const char* name, HRESULT hr) {
  char text[160];
  std::snprintf(text, sizeof text, "%s: 0x%08lX", name, static_cast<unsigned long>(hr));
  return text;
}

// The default value of HKCU\Software\Classes\<path>, or empty.
std::wstring UserClassesValue(const std::wstring& path) {
  platform::UniqueRegKey key;
  if (::RegOpenKeyExW(HKEY_CURRENT_USER, (L"Software\\Classes\\" + path).c_str(), 0, KEY_READ, key.put()) !=
      ERROR_SUCCESS)
    return {};
  wchar_t value[MAX_PATH + 1] = {};
  // One character is held back, so the zeroed last element ends the string even if the stored
  // value has no terminator. A value over 520 bytes (MAX_PATH characters) fails the query and
  // reads as empty.
  DWORD size = sizeof(value) - sizeof(wchar_t);
  DWORD type = 0;
  if (::RegQueryValueExW(key.get(), nullptr, nullptr, &type, reinterpret_cast<BYTE*>(value), &size) !=
          ERROR_SUCCESS ||
      (type != REG_SZ && type != REG_EXPAND_SZ))
    return {};
  return value;
}

HRESULT CreateFromUserRegistration(const std::wstring& progId, IUnknown** object,
                                   platform::UniqueModule* module) {
  const std::wstring clsidText = UserClassesValue(progId + L"\\CLSID");
  CLSID clsid = {};
  if (clsidText.empty() || FAILED(::CLSIDFromString(clsidText.c_str(), &clsid))) return CO_E_CLASSSTRING;
  const std::wstring path = UserClassesValue(L"CLSID\\" + clsidText + L"\\InprocServer32");
  if (path.empty()) return REGDB_E_CLASSNOTREG;
  // As COM loads an in-process server: the modules it imports are looked
  // for in its own folder first, not in the host's.
  platform::UniqueModule library(::LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
  if (!library) return HRESULT_FROM_WIN32(::GetLastError());
  using GetClassObjectFunction = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);
  auto getClassObject = reinterpret_cast<GetClassObjectFunction>(
      reinterpret_cast<void*>(::GetProcAddress(library.get(), "DllGetClassObject")));
  if (getClassObject == nullptr) return CO_E_ERRORINDLL;
  IClassFactory* factory = nullptr;
  HRESULT hr = getClassObject(clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory));
  if (FAILED(hr)) return hr;
  hr = factory->CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void**>(object));
  // Released while `library` is still loaded, since the factory's code lives in that DLL.
  factory->Release();
  // Handed over on success alone; otherwise `library` unloads the DLL on return.
  if (SUCCEEDED(hr)) *module = std::move(library);
  return hr;
}

}  // namespace

HRESULT CreateConnectObject(const std::wstring& progId, IUnknown** object, platform::UniqueModule* module,
                            std::vector<std::string>* calls) {
  *object = nullptr;
  CLSID clsid = {};
  HRESULT hr = ::CLSIDFromProgID(progId.c_str(), &clsid);
  calls->push_back(Call("CLSIDFromProgID", hr));
  if (SUCCEEDED(hr)) {
    hr = ::CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                            reinterpret_cast<void**>(object));
    calls->push_back(Call("CoCreateInstance", hr));
    // Success ends here, and so does any failure other than an unregistered class. An unknown
    // ProgID skips this block, so `calls` gains two lines; an unregistered class gives three.
    if (hr != REGDB_E_CLASSNOTREG) return hr;
  }
  hr = CreateFromUserRegistration(progId, object, module);
  calls->push_back(Call("CreateInstance(per-user registration)", hr));
  return hr;
}
