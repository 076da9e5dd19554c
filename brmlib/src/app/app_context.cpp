#include <windows.h>

#include <stdlib.h>
#include <string.h>

#include <atomic>
#include <map>
#include <string>

#include <brm/app/app_context.h>

namespace Brm {

namespace {

// A carriage return or line feed would write a line of its own into the INI
// file (another key, or another section).
bool StartsALine(const CStringT<char>& text) {
  return strpbrk(text.c_str(), "\r\n") != nullptr;
}

// The profile functions drop white space and DOS's end-of-file mark (^Z)
// around a key or section, so " name" would name "name".
bool PaddedByBlanks(const CStringT<char>& name) {
  static const char kBlanks[] = " \t\v\f\x1A";
  const char* text = name.c_str();
  const size_t length = strlen(text);
  return length != 0 && (strchr(kBlanks, text[0]) != nullptr || strchr(kBlanks, text[length - 1]) != nullptr);
}

// The text in the ANSI code page, as the private-profile functions take it.
CStringT<char> Ansi(const CStringT<wchar_t>& text) {
  return CStringT<char>(text.c_str());
}

// A key or section as it goes into the file; false when it could name
// another one there. A character the code page lacks is written as a
// look-alike (U+FF1D as '='), so the name must come back unchanged; and one
// of `ends` (the '=' after a key, the ']' after a section) or a line break
// would end it early, as would a NUL inside.
bool AnsiName(const CStringT<wchar_t>& name, const char* ends, CStringT<char>& narrow) {
  narrow = Ansi(name);
  return CStringT<wchar_t>(narrow.c_str()) == name && wcslen(name.c_str()) == name.GetLength() &&
         !StartsALine(narrow) && strpbrk(narrow.c_str(), ends) == nullptr && !PaddedByBlanks(narrow);
}

// A key that starts with '[' would be read back as a section header, and the
// keys after it would fall into that section.
bool AnsiKey(const CStringT<wchar_t>& key, CStringT<char>& narrow) {
  return AnsiName(key, "=", narrow) && narrow.c_str()[0] != '[';
}

class CQVXAppContext : public IQVXAppContext {
 public:
  CQVXAppContext(const CStringT<wchar_t>& path, int tag) : path_(path), tag_(tag) {}

  void SetIniFilePath(const CStringT<wchar_t>& path) override {
    if (path_.IsEmpty()) path_ = path;
  }

  int GetStringValue(const CStringT<wchar_t>& key, CStringT<wchar_t>& value,
                     const CStringT<wchar_t>& section) override {
    if (GetMemoryValue(key, value)) return 1;
    CStringT<char> narrowKey;
    CStringT<char> narrowSection;
    if (!AnsiKey(key, narrowKey) || !AnsiName(section, "]", narrowSection)) return 0;
    char buffer[2048] = {};
    const DWORD length = ::GetPrivateProfileStringA(narrowSection.c_str(), narrowKey.c_str(), nullptr, buffer,
                                                    2047, Ansi(path_).c_str());
    if (length == 0) return 0;
    value = CStringT<wchar_t>(std::string(buffer, length).c_str());
    return 1;
  }

  int SetStringValue(const CStringT<wchar_t>& key, const CStringT<wchar_t>& value,
                     const CStringT<wchar_t>& section) override {
    CStringT<char> narrowKey;
    CStringT<char> narrowSection;
    const CStringT<char> narrowValue = Ansi(value);
    if (key.IsEmpty() || !AnsiKey(key, narrowKey) || !AnsiName(section, "]", narrowSection) ||
        StartsALine(narrowValue))
      return 0;
    return ::WritePrivateProfileStringA(narrowSection.c_str(), narrowKey.c_str(),
                                        value.IsEmpty() ? nullptr : narrowValue.c_str(), Ansi(path_).c_str())
               ? 1
               : 0;
  }

  int GetIntValue(const CStringT<wchar_t>& key, int& value, const CStringT<wchar_t>& section) override {
    CStringT<wchar_t> text;
    if (!GetStringValue(key, text, section)) return 0;
    value = _wtoi(text.c_str());
    return text == L"0" || value != 0 ? 1 : 0;
  }

  int GetBoolValue(const CStringT<wchar_t>& key, int& value, const CStringT<wchar_t>& section) override {
    CStringT<wchar_t> text;
    if (!GetStringValue(key, text, section)) return 0;
    if (text == L"true") {
      value = 1;
      return 1;
    }
    if (text == L"false") {
      value = 0;
      return 1;
    }
    return 0;
  }

  int GetInt64Value(const CStringT<wchar_t>& key, int64_t& value, const CStringT<wchar_t>& section) override {
    CStringT<wchar_t> text;
    if (!GetStringValue(key, text, section)) return 0;
    value = _wtoi64(text.c_str());
    return text == L"0" || value != 0 ? 1 : 0;
  }

  int SetIntValue(const CStringT<wchar_t>& key, const int& value, const CStringT<wchar_t>& section) override {
    if (key.IsEmpty()) return 0;
    return SetStringValue(key, CStringT<wchar_t>(std::to_wstring(value).c_str()), section);
  }

  int SetBoolValue(const CStringT<wchar_t>& key, const int& value,
                   const CStringT<wchar_t>& section) override {
    if (key.IsEmpty()) return 0;
    return SetStringValue(key, CStringT<wchar_t>(value ? L"true" : L"false"), section);
  }

  int SetInt64Value(const CStringT<wchar_t>& key, const int64_t& value,
                    const CStringT<wchar_t>& section) override {
    if (key.IsEmpty()) return 0;
    return SetStringValue(key, CStringT<wchar_t>(std::to_wstring(static_cast<long long>(value)).c_str()),
                          section);
  }

  int DeleteIniFile() override {
    ::SetLastError(0);
    if (::DeleteFileW(path_.c_str())) return 1;
    return ::GetLastError() == ERROR_FILE_NOT_FOUND ? 1 : 0;
  }

  int SetMemoryValue(const CStringT<wchar_t>& key, const CStringT<wchar_t>& value) override {
    if (key.IsEmpty()) return 0;
    if (value.IsEmpty()) return memory_.erase(key) ? 1 : 0;
    memory_[key] = value;
    return 1;
  }

  int GetMemoryValue(const CStringT<wchar_t>& key, CStringT<wchar_t>& value) override {
    const auto found = memory_.find(key);
    if (found == memory_.end()) return 0;
    value = found->second;
    return 1;
  }

  int Reserved1() override { return 1; }
  int Reserved2() override { return 1; }

 private:
  CStringT<wchar_t> path_;
  int tag_;
  std::map<CStringT<wchar_t>, CStringT<wchar_t>> memory_;
};

std::atomic<IQVXAppContext*> g_processContext{nullptr};

}  // namespace

IQVXAppContext* CreateAppContext(const CStringT<wchar_t>& path, int tag, int processWide) {
  IQVXAppContext* context = new CQVXAppContext(path, tag);
  if (processWide) {
    IQVXAppContext* none = nullptr;
    g_processContext.compare_exchange_strong(none, context);
  }
  return context;
}

IQVXAppContext* GetAppContext() {
  return g_processContext.load();
}

void DestroyAppContext(IQVXAppContext* context) {
  if (!context) return;
  IQVXAppContext* expected = context;
  g_processContext.compare_exchange_strong(expected, nullptr);
  delete context;
}

}  // namespace Brm
