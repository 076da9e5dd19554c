/*
 * Carries out registration scripts on the registry. A script resource is loaded as text, parsed
 * into a tree of roots and keys, and walked once: registering writes parents before their
 * children, and unregistering visits the children first. The walk goes on after an error and hands
 * back the first failure, so a failed run may have done part of its work. A separate scoped
 * override points HKEY_CLASSES_ROOT at the current user's classes, for code that writes to that
 * root by itself.
 */
#include "platform/registrar.h"

#include <cwchar>
#include <string>

#include "platform/unique_handle.h"

namespace platform {
namespace {

struct RootKey {
  HKEY hive = nullptr;
  const wchar_t* path = nullptr;  // below the hive; null for the hive itself
};

// HKCR is mapped to Software\Classes in the hive the scope selects, so a write lands in a known
// hive instead of the merged classes view. Names that spell out HKCU or HKLM ignore the scope.
bool RootOf(const std::wstring& name, RegistrationScope scope, RootKey* root) {
  const auto is = [&name](const wchar_t* text) { return _wcsicmp(name.c_str(), text) == 0; };
  if (is(L"HKCR") || is(L"HKEY_CLASSES_ROOT")) {
    *root = {scope == RegistrationScope::kUser ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE,
             L"Software\\Classes"};
    return true;
  }
  if (is(L"HKCU") || is(L"HKEY_CURRENT_USER")) {
    *root = {HKEY_CURRENT_USER, nullptr};
    return true;
  }
  if (is(L"HKLM") || is(L"HKEY_LOCAL_MACHINE")) {
    *root = {HKEY_LOCAL_MACHINE, nullptr};
    return true;
  }
  return false;
}

// Folds one status into the running result: the first failure stays, later ones are dropped. A
// missing key or value is no failure, so removing what is already gone succeeds. With
// ERROR_ACCESS_DENIED (5) first and another error after it, the result stays 0x80070005.
void Remember(HRESULT* first, LONG status) {
  if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND && SUCCEEDED(*first))
    *first = HRESULT_FROM_WIN32(status);
}

LONG SetValue(HKEY key, const wchar_t* name, const ScriptValue& value) {
  if (value.kind == ScriptValue::Kind::kDword) {
    const DWORD number = value.number;
    return ::RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof(number));
  }
  // The size is in bytes and includes the terminating null: 'Apartment' has 9 characters, so (9 +
  // 1) * 2 = 20 bytes are stored.
  return ::RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.text.c_str()),
                          static_cast<DWORD>((value.text.size() + 1) * sizeof(wchar_t)));
}

void RegisterKey(HKEY parent, const ScriptKey& entry, HRESULT* first) {
  // Both flags clear the old key first. Delete then stops, so values and subkeys listed under it
  // are not written; ForceRemove goes on to create the key afresh, without leftovers of an earlier
  // registration.
  if (entry.flag == ScriptKey::Flag::kDelete || entry.flag == ScriptKey::Flag::kForceRemove) {
    Remember(first, ::RegDeleteTreeW(parent, entry.name.c_str()));
    if (entry.flag == ScriptKey::Flag::kDelete) {
      // RegDeleteTree leaves the (now empty) key itself.
      Remember(first, ::RegDeleteKeyW(parent, entry.name.c_str()));
      return;
    }
    Remember(first, ::RegDeleteKeyW(parent, entry.name.c_str()));
  }
  UniqueRegKey key;
  const LONG created = ::RegCreateKeyExW(parent, entry.name.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                         KEY_READ | KEY_WRITE, nullptr, key.put(), nullptr);
  // Without the key there is nowhere to put its values and subkeys, so the whole branch is skipped
  // while its siblings still get their turn.
  if (created != ERROR_SUCCESS) {
    Remember(first, created);
    return;
  }
  if (entry.defaultValue) Remember(first, SetValue(key.get(), nullptr, *entry.defaultValue));
  for (const auto& [name, value] : entry.values) Remember(first, SetValue(key.get(), name.c_str(), value));
  for (const ScriptKey& sub : entry.subkeys) RegisterKey(key.get(), sub, first);
}

void UnregisterKey(HKEY parent, const ScriptKey& entry, HRESULT* first) {
  // Registration has already removed a Delete key, so there is nothing to undo.
  if (entry.flag == ScriptKey::Flag::kDelete) return;
  if (entry.flag == ScriptKey::Flag::kForceRemove) {
    Remember(first, ::RegDeleteTreeW(parent, entry.name.c_str()));
    Remember(first, ::RegDeleteKeyW(parent, entry.name.c_str()));
    return;
  }
  UniqueRegKey key;
  const LONG opened = ::RegOpenKeyExW(parent, entry.name.c_str(), 0, KEY_READ | KEY_WRITE, key.put());
  if (opened != ERROR_SUCCESS) {
    Remember(first, opened);
    return;
  }
  // Subkeys go first, because RegDeleteKey refuses a key that still has some. A NoRemove key is
  // therefore still cleaned below, but keeps its own values.
  for (const ScriptKey& sub : entry.subkeys) UnregisterKey(key.get(), sub, first);
  if (entry.flag == ScriptKey::Flag::kNoRemove) return;
  for (const auto& value : entry.values) Remember(first, ::RegDeleteValueW(key.get(), value.first.c_str()));
  // A key that still has subkeys after the script's own were removed is in use by something else,
  // or holds a NoRemove key, and stays.
  DWORD subkeys = 0;
  if (::RegQueryInfoKeyW(key.get(), nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr, nullptr,
                         nullptr, nullptr, nullptr) == ERROR_SUCCESS &&
      subkeys == 0) {
    // Our own handle is closed first, because a deleted key lingers until its last open handle is
    // closed.
    key.reset();
    Remember(first, ::RegDeleteKeyW(parent, entry.name.c_str()));
  }
}

// The script text of a resource: UTF-16 after its mark, else UTF-8.
bool LoadScriptText(HMODULE module, UINT id, std::wstring* text) {
  HRSRC found = ::FindResourceW(module, MAKEINTRESOURCEW(id), L"REGISTRY");
  if (found == nullptr) return false;
  HGLOBAL loaded = ::LoadResource(module, found);  // not owned: resource memory lives with the module
  const DWORD size = ::SizeofResource(module, found);
  const auto* bytes = static_cast<const unsigned char*>(loaded ? ::LockResource(loaded) : nullptr);
  if (bytes == nullptr) return false;
  if (size >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
    // Skips the two bytes of the mark and counts the rest in characters: a 10-byte resource gives
    // (10 - 2) / 2 = 4. The text is copied, so it does not depend on the module staying loaded.
    text->assign(reinterpret_cast<const wchar_t*>(bytes + 2), (size - 2) / sizeof(wchar_t));
    return true;
  }
  // The first call only measures and the second converts. An empty resource also yields 0 here,
  // which the size test tells apart from a failure.
  const int length = ::MultiByteToWideChar(CP_UTF8, 0, reinterpret_cast<const char*>(bytes),
                                           static_cast<int>(size), nullptr, 0);
  if (length <= 0 && size != 0) return false;
  text->resize(static_cast<std::size_t>(length));
  if (length > 0)
    ::MultiByteToWideChar(CP_UTF8, 0, reinterpret_cast<const char*>(bytes), static_cast<int>(size),
                          text->data(), length);
  return true;
}

}  // namespace

HRESULT RunRegistryScript(const std::vector<ScriptRoot>& roots, bool registering, RegistrationScope scope) {
  // Every root must be known before anything is written.
  for (const ScriptRoot& root : roots) {
    RootKey key;
    if (!RootOf(root.root, scope, &key)) return E_INVALIDARG;
  }
  HRESULT first = S_OK;
  for (const ScriptRoot& root : roots) {
    RootKey where;
    // Cannot fail here, since the loop above accepted the same name.
    RootOf(root.root, scope, &where);
    UniqueRegKey base;
    HKEY parent = where.hive;  // not owned: a predefined key, or base's
    if (where.path != nullptr) {
      const LONG opened = ::RegCreateKeyExW(where.hive, where.path, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                            KEY_READ | KEY_WRITE, nullptr, base.put(), nullptr);
      // A root that cannot be opened costs only its own keys; the next root is still tried.
      if (opened != ERROR_SUCCESS) {
        Remember(&first, opened);
        continue;
      }
      parent = base.get();
    }
    for (const ScriptKey& entry : root.keys) {
      if (registering) {
        RegisterKey(parent, entry, &first);
      } else {
        UnregisterKey(parent, entry, &first);
      }
    }
  }
  return first;
}

HRESULT RunRegistryScriptResource(HMODULE module, UINT id, const ScriptReplacements& replacements,
                                  bool registering, RegistrationScope scope) {
  std::wstring text;
  if (!LoadScriptText(module, id, &text)) return HRESULT_FROM_WIN32(ERROR_RESOURCE_NAME_NOT_FOUND);
  std::vector<ScriptRoot> roots;
  std::wstring error;
  if (!ParseRegistryScript(text, replacements, &roots, &error)) return E_INVALIDARG;
  return RunRegistryScript(roots, registering, scope);
}

ClassesRootOverride::ClassesRootOverride(RegistrationScope scope) noexcept {
  if (scope != RegistrationScope::kUser) return;
  UniqueRegKey classes;
  LONG status = ::RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Classes", 0, nullptr,
                                  REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, classes.put(), nullptr);
  // The override holds for the whole process, so other threads using HKEY_CLASSES_ROOT see the
  // user's classes as well until the destructor lifts it.
  if (status == ERROR_SUCCESS) status = ::RegOverridePredefKey(HKEY_CLASSES_ROOT, classes.get());
  active_ = status == ERROR_SUCCESS;
  status_ = HRESULT_FROM_WIN32(status);
}

ClassesRootOverride::~ClassesRootOverride() {
  // Passing null restores the predefined key. active_ keeps an object that set no override from
  // lifting one set elsewhere.
  if (active_) ::RegOverridePredefKey(HKEY_CLASSES_ROOT, nullptr);
}

}  // namespace platform
