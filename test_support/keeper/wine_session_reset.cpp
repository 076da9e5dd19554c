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
// into <file> what a test may change: the processes running then and the
// user's and the machine's software keys (HKEY_CURRENT_USER whole and
// HKEY_LOCAL_MACHINE\Software). With --restore, run before each test, it ends
// every process that was not running then, puts those keys back as they were
// and says on its standard output each thing it had to put back. In every
// case it then puts the cursor at the top-left corner (where a fresh session
// has it), releases every key and button the session holds down and empties
// the clipboard. Exit code 0 when all was put back; otherwise it says what
// failed on its standard error.
#include <windows.h>
#include <tlhelp32.h>

#include <cstdio>
#include <cstring>
#include <cwctype>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Value {
  std::wstring name;
  DWORD type = 0;
  std::vector<BYTE> data;
};

// A key that cannot be queried (Wine serves the performance counters' texts,
// Perflib\<language>, that way) is kept as it is, marked by a time no key has.
constexpr DWORD kOpaque = 0xffffffff;

struct Key {
  std::wstring name;
  FILETIME written = {};
  std::vector<Value> values;
  std::vector<Key> subkeys;
};

struct Root {
  HKEY base;
  const wchar_t* path;
  const wchar_t* shown;
};

// Sorted as the registry compares names: without regard to case.
std::wstring Folded(const std::wstring& name) {
  std::wstring folded(name);
  for (wchar_t& c : folded) c = static_cast<wchar_t>(std::towupper(c));
  return folded;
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

bool WrittenAt(HKEY key, const std::wstring& path, FILETIME* written) {
  const LONG result = ::RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                         nullptr, nullptr, nullptr, written);
  return result == ERROR_SUCCESS || Failed(L"cannot query " + path, result);
}

bool Opaque(const Key& key) {
  return key.written.dwHighDateTime == kOpaque && key.written.dwLowDateTime == kOpaque;
}

bool ReadKey(HKEY key, const std::wstring& path, Key* out) {
  std::vector<std::wstring> names;
  if (::RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                         nullptr, nullptr) == ERROR_INVALID_HANDLE) {
    out->written = {kOpaque, kOpaque};
    return true;
  }
  if (!WrittenAt(key, path, &out->written) || !ReadValues(key, path, &out->values) ||
      !ReadSubkeyNames(key, path, &names)) {
    return false;
  }
  for (const std::wstring& name : names) {
    HKEY subkey = nullptr;
    const LONG result = OpenKey(key, name, KEY_READ, &subkey);
    if (result != ERROR_SUCCESS) return Failed(L"cannot open " + path + L"\\" + name, result);
    out->subkeys.push_back({name, {}, {}, {}});
    const bool read = ReadKey(subkey, path + L"\\" + name, &out->subkeys.back());
    ::RegCloseKey(subkey);
    if (!read) return false;
  }
  return true;
}

// The snapshot file: the processes, then each root's tree, in a plain binary
// form read back only by this program.
class Writer {
 public:
  void Number(unsigned long long n) { Bytes(&n, sizeof n); }
  void Text(const std::wstring& text) {
    Number(text.size());
    Bytes(text.data(), text.size() * sizeof(wchar_t));
  }
  void Data(const std::vector<BYTE>& data) {
    Number(data.size());
    Bytes(data.data(), data.size());
  }
  void Tree(const Key& key) {
    Text(key.name);
    Number((static_cast<unsigned long long>(key.written.dwHighDateTime) << 32) | key.written.dwLowDateTime);
    Number(key.values.size());
    for (const Value& value : key.values) {
      Text(value.name);
      Number(value.type);
      Data(value.data);
    }
    Number(key.subkeys.size());
    for (const Key& subkey : key.subkeys) Tree(subkey);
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
  bool Data(std::vector<BYTE>* data) {
    unsigned long long size = 0;
    if (!Number(&size) || size > bytes_.size() - at_) return false;
    data->resize(size);
    return Bytes(data->data(), size);
  }
  bool Tree(Key* key) {
    unsigned long long written = 0, count = 0;
    if (!Text(&key->name) || !Number(&written) || !Number(&count)) return false;
    key->written.dwLowDateTime = static_cast<DWORD>(written);
    key->written.dwHighDateTime = static_cast<DWORD>(written >> 32);
    key->values.resize(count);
    for (Value& value : key->values) {
      unsigned long long type = 0;
      if (!Text(&value.name) || !Number(&type) || !Data(&value.data)) return false;
      value.type = static_cast<DWORD>(type);
    }
    if (!Number(&count)) return false;
    key->subkeys.resize(count);
    for (Key& subkey : key->subkeys) {
      if (!Tree(&subkey)) return false;
    }
    return true;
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
std::wstring SavedRoot(const wchar_t* file, size_t index);

bool Snapshot(const wchar_t* file) {
  Writer out;
  const std::vector<Process> processes = RunningProcesses();
  out.Number(processes.size());
  for (const Process& process : processes) {
    out.Number(process.id);
    out.Text(process.image);
  }
  for (const Root& root : kRoots) {
    HKEY key = nullptr;
    const LONG result = OpenKey(root.base, root.path, KEY_READ, &key);
    if (result != ERROR_SUCCESS) return Failed(std::wstring(L"cannot open ") + root.shown, result);
    Key tree;
    const bool read = ReadKey(key, root.shown, &tree);
    ::RegCloseKey(key);
    if (!read) return false;
    out.Tree(tree);
  }
  if (!EnableBackupPrivilege()) return Failed(L"cannot save keys", static_cast<LONG>(::GetLastError()));
  for (size_t index = 0; index < sizeof kRoots / sizeof kRoots[0]; ++index) {
    if (!SaveKey(kRoots[index], SavedRoot(file, index))) return false;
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
// is looked at only inside one made again (<all>).
bool RestoreContent(HKEY key, const std::wstring& path, const Key& saved, bool all) {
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
    const LONG result = ::RegDeleteTreeW(key, name.c_str());
    ok = (result == ERROR_SUCCESS || Failed(L"cannot delete " + path + L"\\" + name, result)) && ok;
    std::wprintf(L"removed the key %ls\\%ls\n", path.c_str(), name.c_str());
  }
  for (const Key& subkey : saved.subkeys) {
    if (Opaque(subkey)) continue;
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
    if (made || all) ok = RestoreContent(child, path + L"\\" + subkey.name, subkey, true) && ok;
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
// the whole of the machine's software keys would take seconds.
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

// The key path of a section's first line, as the server escaped it: "\\"
// between names (no name holds a backslash), "\x<hex>" and "\<octal>" for
// a character, "\<letter>" for a control character, "\<c>" for [ and ].
std::wstring SectionPath(const std::string& text, size_t at) {
  static const char kControls[] = "abtnvfre";
  static const wchar_t kControlCodes[] = {7, 8, 9, 10, 11, 12, 13, 27};
  std::wstring path;
  for (size_t i = at + 1; i < text.size() && text[i] != ']' && text[i] != '\n'; ++i) {
    if (text[i] != '\\' || i + 1 >= text.size()) {
      path += static_cast<wchar_t>(static_cast<unsigned char>(text[i]));
      continue;
    }
    const char next = text[++i];
    if (next == 'x') {
      unsigned code = 0;
      for (int digits = 0; digits < 4 && i + 1 < text.size() && IsHex(text[i + 1]); ++digits) {
        const char c = text[++i];
        code = code * 16 + static_cast<unsigned>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
      }
      path += static_cast<wchar_t>(code);
    } else if (next >= '0' && next <= '7') {
      unsigned code = static_cast<unsigned>(next - '0');
      for (int digits = 1; digits < 3 && i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '7';
           ++digits) {
        code = code * 8 + static_cast<unsigned>(text[++i] - '0');
      }
      path += static_cast<wchar_t>(code);
    } else if (const char* control = std::strchr(kControls, next); control != nullptr && next != 0) {
      path += kControlCodes[control - kControls];
    } else {
      path += static_cast<wchar_t>(static_cast<unsigned char>(next));
    }
  }
  return path;
}

// The sections of a saved key by their folded path.
std::map<std::wstring, std::string> Sections(const std::string& text) {
  std::map<std::wstring, std::string> sections;
  size_t at = text.find("\n[");
  if (text.compare(0, 1, "[") == 0) at = 0;
  while (at != std::string::npos) {
    if (text[at] == '\n') ++at;
    const size_t end = text.find("\n[", at);
    sections[Folded(SectionPath(text, at))] = text.substr(at, end == std::string::npos ? end : end - at);
    at = end;
  }
  return sections;
}

// Each key of a snapshot's tree with its path as spelled then, by its folded
// path.
using KeyIndex = std::map<std::wstring, std::pair<const Key*, std::wstring>>;

void Index(const Key& key, const std::wstring& path, KeyIndex* index) {
  (*index)[Folded(path)] = {&key, path};
  for (const Key& subkey : key.subkeys)
    Index(subkey, path.empty() ? subkey.name : path + L"\\" + subkey.name, index);
}

// Puts back the keys of <root> that changed since the snapshot (<saved> is
// the root's saved text then, <tree> what it held, read only when needed),
// then saves the root again as the text the next reset compares with.
bool RestoreRoot(const Root& root, const std::function<const Key*()>& tree_of, const std::wstring& saved,
                 const std::wstring& scratch) {
  std::vector<BYTE> before, now;
  if (!ReadWholeFile(saved.c_str(), &before) || !SaveKey(root, scratch) ||
      !ReadWholeFile(scratch.c_str(), &now)) {
    return false;
  }
  ::DeleteFileW(scratch.c_str());
  if (before == now) return true;
  const Key* const tree_read = tree_of();
  if (tree_read == nullptr) return false;
  const Key& tree = *tree_read;
  const std::map<std::wstring, std::string> then = Sections(std::string(before.begin(), before.end()));
  const std::map<std::wstring, std::string> live = Sections(std::string(now.begin(), now.end()));
  KeyIndex index;
  Index(tree, L"", &index);
  // Each changed path is put back from the nearest key the snapshot holds:
  // the key itself, or the one from which a new branch grew.
  std::map<std::wstring, bool> changed;
  auto mark = [&](std::wstring path) {
    while (index.count(path) == 0) {
      const size_t cut = path.rfind(L'\\');
      path = cut == std::wstring::npos ? L"" : path.substr(0, cut);
    }
    changed[path] = true;
  };
  for (const auto& section : live) {
    const auto found = then.find(section.first);
    if (found == then.end() || found->second != section.second) mark(section.first);
  }
  for (const auto& section : then) {
    if (live.count(section.first) == 0) mark(section.first);
  }
  HKEY base = nullptr;
  LONG result = OpenKey(root.base, root.path, KEY_ALL_ACCESS, &base);
  if (result != ERROR_SUCCESS) return Failed(std::wstring(L"cannot open ") + root.shown, result);
  bool ok = true;
  for (const auto& path : changed) {
    const Key& key = *index[path.first].first;
    const std::wstring& spelled = index[path.first].second;
    if (Opaque(key)) continue;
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
    ok = RestoreContent(live_key, shown, key, disposition == REG_CREATED_NEW_KEY) && ok;
    ::RegCloseKey(live_key);
  }
  ::RegCloseKey(base);
  return SaveKey(root, saved) && ok;
}

std::wstring SavedRoot(const wchar_t* file, size_t index) {
  return std::wstring(file) + L"." + std::to_wstring(index) + L".reg";
}

// Exit code of a restore that found the session without a program it was
// made with (the desktop shell, the keeper, a service): the prefix cannot be
// put back and is made afresh instead.
constexpr int kSessionLost = 3;

int Restore(const wchar_t* file) {
  std::vector<BYTE> bytes;
  if (!ReadWholeFile(file, &bytes)) return 1;
  Reader in(std::move(bytes));
  unsigned long long count = 0;
  if (!in.Number(&count)) {
    Failed(std::wstring(L"the snapshot is damaged: ") + file, ERROR_INVALID_DATA);
    return 1;
  }
  std::vector<Process> processes;
  for (unsigned long long index = 0; index < count; ++index) {
    unsigned long long id = 0;
    std::wstring image;
    if (!in.Number(&id) || !in.Text(&image)) {
      Failed(std::wstring(L"the snapshot is damaged: ") + file, ERROR_INVALID_DATA);
      return 1;
    }
    processes.push_back({static_cast<DWORD>(id), image});
  }
  // The trees are read the first time a root has changed: most tests leave
  // the keys as they were.
  std::vector<Key> trees;
  bool damaged = false;
  auto tree_of = [&](size_t index) -> const Key* {
    if (trees.empty() && !damaged) {
      trees.resize(sizeof kRoots / sizeof kRoots[0]);
      for (Key& tree : trees) damaged = damaged || !in.Tree(&tree);
      damaged = damaged || !in.AtEnd();
      if (damaged) Failed(std::wstring(L"the snapshot is damaged: ") + file, ERROR_INVALID_DATA);
    }
    return damaged ? nullptr : &trees[index];
  };
  const std::vector<Process> running = RunningProcesses();
  if (!SessionWhole(processes, running)) return kSessionLost;
  if (!EnableBackupPrivilege()) {
    Failed(L"cannot save keys", static_cast<LONG>(::GetLastError()));
    return 1;
  }
  // The programs go first, so that none of them writes again what is put back.
  bool ok = EndNewProcesses(processes, running);
  for (size_t index = 0; index < sizeof kRoots / sizeof kRoots[0]; ++index) {
    ok = RestoreRoot(
             kRoots[index], [&] { return tree_of(index); }, SavedRoot(file, index),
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
