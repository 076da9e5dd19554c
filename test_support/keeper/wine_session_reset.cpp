// wine_session_reset.exe [--snapshot <file> | --restore <file>]: puts a Wine
// session back the way a fresh one starts, for the next test program that
// runs in it.
//
// Test programs that need a prefix to themselves take one of the run's pool
// of prefixes in turn (cmake/WineTesting.cmake) instead of each having a
// prefix brought up for it. What one leaves in the prefix is seen by the next:
// programs still running, registry keys and values, the cursor where it was
// moved, keys and buttons still held down after a failure, the clipboard's
// content. With --snapshot, run once the prefix is up, this program writes
// into <file> what a test may change: the processes running then, and beside
// it the user's and the machine's software keys (HKEY_CURRENT_USER whole and
// HKEY_LOCAL_MACHINE\Software) as Wine's server saves them. With --restore,
// run before each test, it ends every process that was not running then,
// puts those keys back as they were and says on its standard output each
// thing it had to put back. In every case it then puts the cursor at the
// top-left corner (where a fresh session has it), releases every key and
// button the session holds down and empties the clipboard. Exit code 0 when all was put back; otherwise it
// says what failed on its standard error.
#include <windows.h>
#include <tlhelp32.h>

#include <cstdio>
#include <cstring>
#include <cwctype>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

struct Value {
  std::wstring name;
  DWORD type = 0;
  std::vector<BYTE> data;
};

struct Key {
  std::wstring name;
  std::vector<Value> values;
  std::vector<Key> subkeys;
};

struct Root {
  HKEY base;
  const wchar_t* path;
  const wchar_t* shown;
};

// Sorted as the registry compares names: without regard to case. The C
// library's towupper is slow, and most names are plain ASCII.
wchar_t Fold(wchar_t c) {
  if (c < 128) return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - (L'a' - L'A')) : c;
  return static_cast<wchar_t>(std::towupper(c));
}

std::wstring Folded(const std::wstring& name) {
  std::wstring folded(name);
  for (wchar_t& c : folded) c = Fold(c);
  return folded;
}

bool SameName(const std::wstring& a, const std::wstring& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i] && Fold(a[i]) != Fold(b[i])) return false;
  }
  return true;
}

bool Failed(const std::wstring& what, LONG code) {
  std::fwprintf(stderr, L"%ls: error %ld\n", what.c_str(), code);
  return false;
}

// Links (the registry's symbolic keys) are opened as themselves, never
// followed: a key is walked once, under its own path.
LONG OpenKey(HKEY parent, const std::wstring& name, REGSAM access, HKEY* key) {
  return ::RegOpenKeyExW(parent, name.c_str(), REG_OPTION_OPEN_LINK, access, key);
}

bool IsLink(const Key& key) {
  for (const Value& value : key.values) {
    if (value.type == REG_LINK) return true;
  }
  return false;
}

bool ReadValues(HKEY key, const std::wstring& path, std::vector<Value>* values) {
  std::vector<wchar_t> name(256);
  std::vector<BYTE> data(1024);
  for (DWORD index = 0;;) {
    DWORD name_length = static_cast<DWORD>(name.size());
    DWORD data_length = static_cast<DWORD>(data.size());
    DWORD type = 0;
    const LONG result =
        ::RegEnumValueW(key, index, name.data(), &name_length, nullptr, &type, data.data(), &data_length);
    if (result == ERROR_NO_MORE_ITEMS) return true;
    if (result == ERROR_MORE_DATA) {
      name.resize(name.size() * 2);
      data.resize(data_length > data.size() ? data_length : data.size() * 2);
      continue;
    }
    if (result != ERROR_SUCCESS) return Failed(L"cannot read the values of " + path, result);
    values->push_back({std::wstring(name.data(), name_length), type,
                       std::vector<BYTE>(data.begin(), data.begin() + data_length)});
    ++index;
  }
}

bool ReadSubkeyNames(HKEY key, const std::wstring& path, std::vector<std::wstring>* names) {
  wchar_t name[256];
  for (DWORD index = 0;; ++index) {
    DWORD length = 256;
    const LONG result = ::RegEnumKeyExW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr);
    if (result == ERROR_NO_MORE_ITEMS) return true;
    if (result != ERROR_SUCCESS) return Failed(L"cannot list the keys of " + path, result);
    names->emplace_back(name, length);
  }
}

// A key that cannot be queried (Wine serves the performance counters' texts,
// Perflib\<language>, that way) is left as it is.
bool Unreadable(HKEY key) {
  return ::RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                            nullptr, nullptr, nullptr) == ERROR_INVALID_HANDLE;
}

// The snapshot file: the processes, in a plain binary form read back only by
// this program. Each root's keys are saved beside it (SaveKey).
class Writer {
 public:
  void Number(unsigned long long n) { Bytes(&n, sizeof n); }
  void Text(const std::wstring& text) {
    Number(text.size());
    Bytes(text.data(), text.size() * sizeof(wchar_t));
  }
  const std::vector<BYTE>& bytes() const { return bytes_; }

 private:
  void Bytes(const void* data, size_t size) {
    const BYTE* begin = static_cast<const BYTE*>(data);
    bytes_.insert(bytes_.end(), begin, begin + size);
  }
  std::vector<BYTE> bytes_;
};

class Reader {
 public:
  explicit Reader(std::vector<BYTE> bytes) : bytes_(std::move(bytes)) {}
  bool Number(unsigned long long* n) { return Bytes(n, sizeof *n); }
  bool Text(std::wstring* text) {
    unsigned long long size = 0;
    if (!Number(&size) || size > (bytes_.size() - at_) / sizeof(wchar_t)) return false;
    text->resize(size);
    return Bytes(&(*text)[0], size * sizeof(wchar_t));
  }
  bool AtEnd() const { return at_ == bytes_.size(); }

 private:
  bool Bytes(void* data, size_t size) {
    if (size > bytes_.size() - at_) return false;
    if (size != 0) std::memcpy(data, bytes_.data() + at_, size);
    at_ += size;
    return true;
  }
  std::vector<BYTE> bytes_;
  size_t at_ = 0;
};

const Root kRoots[] = {
    {HKEY_CURRENT_USER, L"", L"HKEY_CURRENT_USER"},
    {HKEY_LOCAL_MACHINE, L"Software", L"HKEY_LOCAL_MACHINE\\Software"},
};

struct Process {
  DWORD id;
  std::wstring image;
};

std::vector<Process> RunningProcesses() {
  std::vector<Process> processes;
  const HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return processes;
  PROCESSENTRY32W entry = {};
  entry.dwSize = sizeof entry;
  for (BOOL more = ::Process32FirstW(snapshot, &entry); more; more = ::Process32NextW(snapshot, &entry)) {
    if (entry.th32ProcessID != ::GetCurrentProcessId())
      processes.push_back({entry.th32ProcessID, entry.szExeFile});
  }
  ::CloseHandle(snapshot);
  return processes;
}

bool WriteWholeFile(const wchar_t* path, const std::vector<BYTE>& bytes) {
  const HANDLE file =
      ::CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return Failed(std::wstring(L"cannot write ") + path, ::GetLastError());
  DWORD written = 0;
  const bool ok = ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                  written == bytes.size();
  ::CloseHandle(file);
  return ok || Failed(std::wstring(L"cannot write ") + path, ::GetLastError());
}

bool ReadWholeFile(const wchar_t* path, std::vector<BYTE>* bytes) {
  const HANDLE file = ::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return Failed(std::wstring(L"cannot read ") + path, ::GetLastError());
  LARGE_INTEGER size = {};
  bool ok = ::GetFileSizeEx(file, &size) != FALSE;
  if (ok) {
    bytes->resize(static_cast<size_t>(size.QuadPart));
    DWORD read = 0;
    ok = ::ReadFile(file, bytes->data(), static_cast<DWORD>(bytes->size()), &read, nullptr) &&
         read == bytes->size();
  }
  ::CloseHandle(file);
  return ok || Failed(std::wstring(L"cannot read ") + path, ::GetLastError());
}

bool EnableBackupPrivilege();
bool SaveKey(const Root& root, const std::wstring& file);
std::wstring SavedRoot(const wchar_t* file, size_t index, const wchar_t* which);

bool Snapshot(const wchar_t* file) {
  Writer out;
  const std::vector<Process> processes = RunningProcesses();
  out.Number(processes.size());
  for (const Process& process : processes) {
    out.Number(process.id);
    out.Text(process.image);
  }
  if (!EnableBackupPrivilege()) return Failed(L"cannot save keys", static_cast<LONG>(::GetLastError()));
  for (size_t index = 0; index < sizeof kRoots / sizeof kRoots[0]; ++index) {
    const std::wstring made = SavedRoot(file, index, L"made"), last = SavedRoot(file, index, L"last");
    if (!SaveKey(kRoots[index], made)) return false;
    if (!::CopyFileW(made.c_str(), last.c_str(), FALSE))
      return Failed(L"cannot write " + last, static_cast<LONG>(::GetLastError()));
  }
  return WriteWholeFile(file, out.bytes());
}

bool SameProcess(const Process& a, const Process& b) {
  return a.id == b.id && Folded(a.image) == Folded(b.image);
}

// Whether every process of the snapshot still runs; says which one ended.
bool SessionWhole(const std::vector<Process>& kept, const std::vector<Process>& running) {
  for (const Process& old : kept) {
    bool found = false;
    for (const Process& process : running) found = found || SameProcess(old, process);
    if (!found) {
      std::wprintf(L"the process %ls (%lu) the prefix was made with has ended\n", old.image.c_str(), old.id);
      return false;
    }
  }
  return true;
}

// Ends every process that was not running when the snapshot was taken (a
// process id taken again by another program counts as a new process).
bool EndNewProcesses(const std::vector<Process>& kept, const std::vector<Process>& running) {
  std::vector<HANDLE> ending;
  bool ok = true;
  for (const Process& process : running) {
    bool known = false;
    for (const Process& old : kept) known = known || SameProcess(old, process);
    if (known) continue;
    const HANDLE handle = ::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, process.id);
    if (handle == nullptr || !::TerminateProcess(handle, 1)) {
      // One that ended meanwhile is gone as it should be.
      const DWORD error = ::GetLastError();
      if (handle != nullptr) ::CloseHandle(handle);
      if (error == ERROR_INVALID_PARAMETER || error == ERROR_ACCESS_DENIED) continue;
      ok = Failed(L"cannot end the process " + process.image, static_cast<LONG>(error));
      continue;
    }
    std::wprintf(L"ended the process %ls (%lu) left running\n", process.image.c_str(), process.id);
    ending.push_back(handle);
  }
  for (HANDLE handle : ending) {
    if (::WaitForSingleObject(handle, 10000) != WAIT_OBJECT_0)
      ok = Failed(L"a process did not end", WAIT_TIMEOUT);
    ::CloseHandle(handle);
  }
  return ok;
}

bool SameValue(const Value& a, const Value& b) {
  return a.type == b.type && a.data == b.data;
}

bool SetValue(HKEY key, const std::wstring& path, const Value& value) {
  const LONG result = ::RegSetValueExW(key, value.name.c_str(), 0, value.type, value.data.data(),
                                       static_cast<DWORD>(value.data.size()));
  return result == ERROR_SUCCESS || Failed(L"cannot set " + path + L" " + value.name, result);
}

// Puts the values and the subkeys of <key> back as <saved> has them: values
// that differ, subkeys that were not there (gone with all they hold) and
// subkeys that went (made again with all they held). A subkey there in both
// is looked at only inside one made again (<all>). A volatile subkey is never
// saved: one that the live text (<saved_now>, the folded paths of the keys it
// holds; <relative> is the folded path of <key> in it) does not hold is left
// as it is.
bool RestoreContent(HKEY key, const std::wstring& path, const Key& saved, bool all,
                    const std::set<std::wstring>& saved_now, const std::wstring& relative) {
  std::vector<Value> values;
  std::vector<std::wstring> names;
  if (!ReadValues(key, path, &values) || !ReadSubkeyNames(key, path, &names)) return false;
  bool ok = true;
  std::map<std::wstring, const Value*> saved_values;
  for (const Value& value : saved.values) saved_values[Folded(value.name)] = &value;
  for (const Value& value : values) {
    const auto found = saved_values.find(Folded(value.name));
    if (found == saved_values.end()) {
      const LONG result = ::RegDeleteValueW(key, value.name.c_str());
      ok = (result == ERROR_SUCCESS || Failed(L"cannot delete " + path + L" " + value.name, result)) && ok;
      std::wprintf(L"removed the value %ls \"%ls\"\n", path.c_str(), value.name.c_str());
      continue;
    }
    if (!SameValue(value, *found->second)) {
      ok = SetValue(key, path, *found->second) && ok;
      std::wprintf(L"put back the value %ls \"%ls\"\n", path.c_str(), value.name.c_str());
    }
    saved_values.erase(found);
  }
  for (const auto& missing : saved_values) {
    ok = SetValue(key, path, *missing.second) && ok;
    std::wprintf(L"put back the value %ls \"%ls\"\n", path.c_str(), missing.second->name.c_str());
  }
  std::map<std::wstring, const Key*> saved_keys;
  for (const Key& subkey : saved.subkeys) saved_keys[Folded(subkey.name)] = &subkey;
  for (const std::wstring& name : names) {
    if (saved_keys.count(Folded(name)) != 0) continue;
    if (saved_now.count(relative.empty() ? Folded(name) : relative + L"\\" + Folded(name)) == 0) continue;
    const LONG result = ::RegDeleteTreeW(key, name.c_str());
    ok = (result == ERROR_SUCCESS || Failed(L"cannot delete " + path + L"\\" + name, result)) && ok;
    std::wprintf(L"removed the key %ls\\%ls\n", path.c_str(), name.c_str());
  }
  for (const Key& subkey : saved.subkeys) {
    HKEY child = nullptr;
    DWORD disposition = 0;
    const DWORD options = IsLink(subkey) ? REG_OPTION_CREATE_LINK : 0;
    LONG result = OpenKey(key, subkey.name, KEY_ALL_ACCESS, &child);
    bool made = false;
    if (result == ERROR_FILE_NOT_FOUND) {
      result = ::RegCreateKeyExW(key, subkey.name.c_str(), 0, nullptr, options, KEY_ALL_ACCESS, nullptr,
                                 &child, &disposition);
      made = result == ERROR_SUCCESS;
      if (made) std::wprintf(L"put back the key %ls\\%ls\n", path.c_str(), subkey.name.c_str());
    }
    if (result != ERROR_SUCCESS) {
      ok = Failed(L"cannot open " + path + L"\\" + subkey.name, result);
      continue;
    }
    if ((made || all) && !Unreadable(child)) {
      const std::wstring folded = Folded(subkey.name);
      ok = RestoreContent(child, path + L"\\" + subkey.name, subkey, true, saved_now,
                          relative.empty() ? folded : relative + L"\\" + folded) &&
           ok;
    }
    ::RegCloseKey(child);
  }
  return ok;
}

// Wine's server saves a key with all it holds as text, at once: a section per
// key (one that holds only subkeys has none), which starts with a line
// "[<path relative to the saved key>] <time>" and holds the key's time of
// change and its values. Two saves of a key nothing has touched are the same;
// a key that changed, went or came shows as a section that differs or is in
// one save only. So a reset walks only the keys that changed, where walking
// the whole of the machine's software keys would take seconds; and the
// snapshot is the server's save, read back only for a root that changed,
// where reading every key through the registry's calls took seconds too.
bool EnableBackupPrivilege() {
  HANDLE token = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES, &token)) return false;
  TOKEN_PRIVILEGES privileges = {};
  privileges.PrivilegeCount = 1;
  privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
  const bool ok = ::LookupPrivilegeValueW(nullptr, SE_BACKUP_NAME, &privileges.Privileges[0].Luid) &&
                  ::AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr) &&
                  ::GetLastError() == ERROR_SUCCESS;
  ::CloseHandle(token);
  return ok;
}

bool SaveKey(const Root& root, const std::wstring& file) {
  HKEY key = nullptr;
  LONG result = OpenKey(root.base, root.path, KEY_READ, &key);
  if (result != ERROR_SUCCESS) return Failed(std::wstring(L"cannot open ") + root.shown, result);
  ::DeleteFileW(file.c_str());
  result = ::RegSaveKeyW(key, file.c_str(), nullptr);
  ::RegCloseKey(key);
  return result == ERROR_SUCCESS || Failed(std::wstring(L"cannot save ") + root.shown, result);
}

bool IsHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

unsigned HexDigit(char c) {
  return static_cast<unsigned>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
}

// Reads text the server escaped, from <*at> up to the unescaped <end>, which
// it passes (false when the line ends first): "\x<hex>" and "\<octal>" for a
// character, "\<letter>" for a control character, "\<c>" for any other.
bool Unescaped(const std::string& text, size_t* at, char end, std::wstring* out) {
  static const char kControls[] = "abtnvfre";
  static const wchar_t kControlCodes[] = {7, 8, 9, 10, 11, 12, 13, 27};
  size_t i = *at;
  for (; i < text.size() && text[i] != end && text[i] != '\n'; ++i) {
    if (text[i] != '\\' || i + 1 >= text.size()) {
      *out += static_cast<wchar_t>(static_cast<unsigned char>(text[i]));
      continue;
    }
    const char next = text[++i];
    if (next == 'x') {
      unsigned code = 0;
      for (int digits = 0; digits < 4 && i + 1 < text.size() && IsHex(text[i + 1]); ++digits)
        code = code * 16 + HexDigit(text[++i]);
      *out += static_cast<wchar_t>(code);
    } else if (next >= '0' && next <= '7') {
      unsigned code = static_cast<unsigned>(next - '0');
      for (int digits = 1; digits < 3 && i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '7';
           ++digits) {
        code = code * 8 + static_cast<unsigned>(text[++i] - '0');
      }
      *out += static_cast<wchar_t>(code);
    } else if (const char* control = std::strchr(kControls, next); control != nullptr && next != 0) {
      *out += kControlCodes[control - kControls];
    } else {
      *out += static_cast<wchar_t>(static_cast<unsigned char>(next));
    }
  }
  *at = i + 1;
  return i < text.size() && text[i] == end;
}

// The key path of a section's first line: "\\" between names (no name holds
// a backslash), [ and ] escaped.
std::wstring SectionPath(const std::string& text, size_t at) {
  std::wstring path;
  ++at;
  Unescaped(text, &at, ']', &path);
  return path;
}

// A hexadecimal number at <*at>, which it passes.
bool HexNumber(const std::string& text, size_t* at, unsigned long* number) {
  const size_t start = *at;
  *number = 0;
  for (; *at < text.size() && IsHex(text[*at]) && *at - start < 8; ++*at)
    *number = *number * 16 + HexDigit(text[*at]);
  return *at > start;
}

bool Expect(const std::string& text, size_t* at, const char* word) {
  const size_t length = std::strlen(word);
  if (text.compare(*at, length, word) != 0) return false;
  *at += length;
  return true;
}

// The data of a value line after its "=": a quoted string (REG_SZ),
// str(<type>): and a quoted string (both without the terminating zero),
// dword:<8 hex digits>, or hex: (REG_BINARY) or hex(<type>): and the bytes,
// separated by commas, a "\" at the end of a line going on on the next.
bool ParseData(const std::string& text, size_t* at, Value* value) {
  size_t i = *at;
  unsigned long number = 0;
  bool string = false, bytes = true;
  if (text.compare(i, 1, "\"") == 0) {
    value->type = REG_SZ;
    string = true;
  } else if (Expect(text, &i, "str(")) {
    if (!HexNumber(text, &i, &number) || !Expect(text, &i, "):")) return false;
    value->type = static_cast<DWORD>(number);
    string = true;
  } else if (Expect(text, &i, "dword:")) {
    if (!HexNumber(text, &i, &number)) return false;
    value->type = REG_DWORD;
    const DWORD dword = static_cast<DWORD>(number);
    value->data.assign(reinterpret_cast<const BYTE*>(&dword), reinterpret_cast<const BYTE*>(&dword) + 4);
    bytes = false;
  } else if (Expect(text, &i, "hex:")) {
    value->type = REG_BINARY;
  } else if (Expect(text, &i, "hex(")) {
    if (!HexNumber(text, &i, &number) || !Expect(text, &i, "):")) return false;
    value->type = static_cast<DWORD>(number);
  } else {
    return false;
  }
  if (string) {
    std::wstring characters;
    ++i;
    if (!Unescaped(text, &i, '"', &characters)) return false;
    characters += L'\0';
    const BYTE* bytes = reinterpret_cast<const BYTE*>(characters.data());
    value->data.assign(bytes, bytes + characters.size() * sizeof(wchar_t));
  } else if (bytes) {
    while (i < text.size() && text[i] != '\n') {
      if (text[i] == ',') {
        ++i;
      } else if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '\n') {
        for (i += 2; i < text.size() && text[i] == ' ';) ++i;
      } else if (i + 1 < text.size() && IsHex(text[i]) && IsHex(text[i + 1])) {
        value->data.push_back(static_cast<BYTE>(HexDigit(text[i]) * 16 + HexDigit(text[i + 1])));
        i += 2;
      } else {
        return false;
      }
    }
  }
  if (i < text.size() && text[i] != '\n') return false;
  *at = i;
  return true;
}

// The key at <path> under <root>, made (with the keys on the way) when not
// there. The server saves a key's subkeys in order, so the one looked for is
// most often the last one made.
Key* KeyAt(Key* root, const std::wstring& path) {
  Key* key = root;
  for (size_t start = 0; !path.empty() && start <= path.size();) {
    size_t cut = path.find(L'\\', start);
    if (cut == std::wstring::npos) cut = path.size();
    const std::wstring name = path.substr(start, cut - start);
    Key* found = nullptr;
    if (!key->subkeys.empty() && SameName(key->subkeys.back().name, name)) found = &key->subkeys.back();
    for (size_t index = 0; found == nullptr && index < key->subkeys.size(); ++index) {
      if (SameName(key->subkeys[index].name, name)) found = &key->subkeys[index];
    }
    if (found == nullptr) {
      key->subkeys.push_back({name, {}, {}});
      found = &key->subkeys.back();
    }
    key = found;
    start = cut + 1;
  }
  return key;
}

// Where the first section of a saved key's text starts (its "["), or npos.
size_t FirstSection(const std::string& text) {
  return text.compare(0, 1, "[") == 0 ? 0 : text.find("\n[");
}

// The tree of keys and values a saved key holds. A key that holds only
// subkeys has no section of its own; a volatile one is not saved at all.
bool ParseSaved(const std::string& text, Key* root) {
  size_t at = FirstSection(text);
  while (at != std::string::npos) {
    if (text[at] == '\n') ++at;
    Key* const key = KeyAt(root, SectionPath(text, at));
    at = text.find('\n', at);
    while (at != std::string::npos && text.compare(at, 2, "\n[") != 0) {
      ++at;
      if (at >= text.size() || text[at] == '\n' || text[at] == '#') {
        at = text.find('\n', at);
        continue;
      }
      Value value;
      if (text[at] == '@') {
        ++at;
      } else if (text[at] != '"' || (++at, !Unescaped(text, &at, '"', &value.name))) {
        return false;
      }
      if (!Expect(text, &at, "=") || !ParseData(text, &at, &value)) return false;
      key->values.push_back(std::move(value));
      if (at >= text.size()) at = std::string::npos;
    }
  }
  return true;
}

// The sections of a saved key (<text>, which they point into) by their
// folded path.
using SectionMap = std::unordered_map<std::wstring, std::string_view>;

SectionMap Sections(const std::string& text) {
  SectionMap sections;
  size_t at = FirstSection(text);
  while (at != std::string::npos) {
    if (text[at] == '\n') ++at;
    const size_t end = text.find("\n[", at);
    sections[Folded(SectionPath(text, at))] =
        std::string_view(text).substr(at, end == std::string::npos ? end : end - at);
    at = end;
  }
  return sections;
}

// The path of the key that holds the one at <path> ("" for the root's own).
std::wstring ParentPath(const std::wstring& path) {
  const size_t cut = path.rfind(L'\\');
  return cut == std::wstring::npos ? L"" : path.substr(0, cut);
}

// Each key of a snapshot's tree with its path as spelled then, by its folded
// path.
using KeyIndex = std::map<std::wstring, std::pair<const Key*, std::wstring>>;

void Index(const Key& key, const std::wstring& path, KeyIndex* index) {
  (*index)[Folded(path)] = {&key, path};
  for (const Key& subkey : key.subkeys)
    Index(subkey, path.empty() ? subkey.name : path + L"\\" + subkey.name, index);
}

// Puts back the keys of <root> that changed since the last reset (<saved> is
// the root's saved text then) as the snapshot's text <made> has them (read
// only when needed), then saves the root again as the text the next reset
// compares with.
bool RestoreRoot(const Root& root, const std::wstring& made, const std::wstring& saved,
                 const std::wstring& scratch) {
  std::vector<BYTE> before, now, then_made;
  if (!ReadWholeFile(saved.c_str(), &before) || !SaveKey(root, scratch) ||
      !ReadWholeFile(scratch.c_str(), &now)) {
    return false;
  }
  ::DeleteFileW(scratch.c_str());
  if (before == now) return true;
  Key tree;
  if (!ReadWholeFile(made.c_str(), &then_made)) return false;
  if (!ParseSaved(std::string(then_made.begin(), then_made.end()), &tree))
    return Failed(L"the snapshot is damaged: " + made, ERROR_INVALID_DATA);
  const std::string before_text(before.begin(), before.end()), now_text(now.begin(), now.end());
  const SectionMap then = Sections(before_text);
  const SectionMap live = Sections(now_text);
  KeyIndex index;
  Index(tree, L"", &index);
  // Each changed path is put back from the nearest key the snapshot holds:
  // the key itself, or the one from which a new branch grew.
  std::map<std::wstring, bool> changed;
  auto mark = [&](std::wstring path) {
    while (index.count(path) == 0) path = ParentPath(path);
    changed[path] = true;
  };
  for (const auto& section : live) {
    const auto found = then.find(section.first);
    if (found == then.end() || found->second != section.second) mark(section.first);
  }
  for (const auto& section : then) {
    if (live.count(section.first) == 0) mark(section.first);
  }
  // A key that holds only subkeys has no section of its own.
  std::set<std::wstring> saved_now;
  for (const auto& section : live) {
    for (std::wstring path = section.first; saved_now.insert(path).second && !path.empty();)
      path = ParentPath(path);
  }
  HKEY base = nullptr;
  LONG result = OpenKey(root.base, root.path, KEY_ALL_ACCESS, &base);
  if (result != ERROR_SUCCESS) return Failed(std::wstring(L"cannot open ") + root.shown, result);
  bool ok = true;
  for (const auto& path : changed) {
    const auto& [key_in_snapshot, spelled] = index.at(path.first);
    const Key& key = *key_in_snapshot;
    const std::wstring shown = spelled.empty() ? root.shown : root.shown + (L"\\" + spelled);
    HKEY live_key = nullptr;
    DWORD disposition = 0;
    result = spelled.empty() ? OpenKey(base, L"", KEY_ALL_ACCESS, &live_key)
                             : ::RegCreateKeyExW(base, spelled.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                                 nullptr, &live_key, &disposition);
    if (result != ERROR_SUCCESS) {
      ok = Failed(L"cannot open " + shown, result);
      continue;
    }
    if (disposition == REG_CREATED_NEW_KEY) std::wprintf(L"put back the key %ls\n", shown.c_str());
    if (disposition == REG_CREATED_NEW_KEY || !Unreadable(live_key))
      ok = RestoreContent(live_key, shown, key, disposition == REG_CREATED_NEW_KEY, saved_now, path.first) &&
           ok;
    ::RegCloseKey(live_key);
  }
  ::RegCloseKey(base);
  return SaveKey(root, saved) && ok;
}

// The text of a root as the snapshot saved it ("made") and as the last reset
// left it ("last").
std::wstring SavedRoot(const wchar_t* file, size_t index, const wchar_t* which) {
  return std::wstring(file) + L"." + std::to_wstring(index) + L"." + which + L".reg";
}

// Exit code of a restore that found the session without a program it was
// made with (the desktop shell, the keeper, a service): the prefix cannot be
// put back and is made afresh instead.
constexpr int kSessionLost = 3;

int Damaged(const wchar_t* file) {
  Failed(std::wstring(L"the snapshot is damaged: ") + file, ERROR_INVALID_DATA);
  return 1;
}

int Restore(const wchar_t* file) {
  std::vector<BYTE> bytes;
  if (!ReadWholeFile(file, &bytes)) return 1;
  Reader in(std::move(bytes));
  unsigned long long count = 0;
  if (!in.Number(&count)) return Damaged(file);
  std::vector<Process> processes;
  for (unsigned long long index = 0; index < count; ++index) {
    unsigned long long id = 0;
    std::wstring image;
    if (!in.Number(&id) || !in.Text(&image)) return Damaged(file);
    processes.push_back({static_cast<DWORD>(id), image});
  }
  if (!in.AtEnd()) return Damaged(file);
  const std::vector<Process> running = RunningProcesses();
  if (!SessionWhole(processes, running)) return kSessionLost;
  if (!EnableBackupPrivilege()) {
    Failed(L"cannot save keys", static_cast<LONG>(::GetLastError()));
    return 1;
  }
  // The programs go first, so that none of them writes again what is put back.
  bool ok = EndNewProcesses(processes, running);
  for (size_t index = 0; index < sizeof kRoots / sizeof kRoots[0]; ++index) {
    ok = RestoreRoot(kRoots[index], SavedRoot(file, index, L"made"), SavedRoot(file, index, L"last"),
                     std::wstring(file) + L".now") &&
         ok;
  }
  return ok ? 0 : 1;
}

bool ResetInput() {
  bool ok = ::SetCursorPos(0, 0) != FALSE;
  std::vector<INPUT> releases;
  for (int key = 1; key < 256; ++key) {
    if ((::GetAsyncKeyState(key) & 0x8000) == 0) continue;
    INPUT input = {};
    if (key == VK_LBUTTON || key == VK_RBUTTON || key == VK_MBUTTON) {
      input.type = INPUT_MOUSE;
      input.mi.dwFlags = key == VK_LBUTTON   ? MOUSEEVENTF_LEFTUP
                         : key == VK_RBUTTON ? MOUSEEVENTF_RIGHTUP
                                             : MOUSEEVENTF_MIDDLEUP;
    } else if (key == VK_XBUTTON1 || key == VK_XBUTTON2) {
      input.type = INPUT_MOUSE;
      input.mi.dwFlags = MOUSEEVENTF_XUP;
      input.mi.mouseData = key == VK_XBUTTON1 ? XBUTTON1 : XBUTTON2;
    } else {
      input.type = INPUT_KEYBOARD;
      input.ki.wVk = static_cast<WORD>(key);
      input.ki.dwFlags = KEYEVENTF_KEYUP;
    }
    releases.push_back(input);
  }
  if (!releases.empty()) {
    const UINT sent = ::SendInput(static_cast<UINT>(releases.size()), releases.data(), sizeof(INPUT));
    ok = ok && sent == releases.size();
  }
  if (::OpenClipboard(nullptr)) {
    ok = ::EmptyClipboard() != FALSE && ok;
    ::CloseClipboard();
  } else {
    ok = false;
  }
  POINT at = {};
  ok = ok && ::GetCursorPos(&at) && at.x == 0 && at.y == 0;
  if (!ok) std::fwprintf(stderr, L"cannot put the cursor, the keys or the clipboard back\n");
  return ok;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  bool ok = true;
  if (argc == 3 && std::wstring(argv[1]) == L"--snapshot") {
    ok = Snapshot(argv[2]);
  } else if (argc == 3 && std::wstring(argv[1]) == L"--restore") {
    const int restored = Restore(argv[2]);
    if (restored == kSessionLost) return restored;
    ok = restored == 0;
  } else if (argc != 1) {
    std::fwprintf(stderr, L"usage: wine_session_reset.exe [--snapshot <file> | --restore <file>]\n");
    return 2;
  }
  ok = ResetInput() && ok;
  return ok ? 0 : 1;
}
