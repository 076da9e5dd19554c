// The registry key object Brm::win::RegKey and forward iterators over the
// values and the subkeys of a key.
//
// Every operation returns the Win32 status (0 for success) unless stated
// otherwise; names and texts are UTF-16. A RegKey owns the key it holds and
// closes it when it is destroyed, closed or replaced; a failed open or create
// keeps the key held before. The iterators hold theirs in the platform's
// key owner: a program that includes this header links the platform target.
#pragma once

#include <windows.h>

#include <brm/base/memory.h>
#include <brm/export.h>
#include <platform/unique_handle.h>

#include <stdint.h>

#include <string>
#include <vector>

namespace Brm {
namespace win {

class BRM_API RegKey {
 public:
  RegKey();
  explicit RegKey(HKEY key);  // adopts it (no view bits)
  // Creates the key when the access asks for writing (KEY_SET_VALUE,
  // KEY_CREATE_SUB_KEY or KEY_CREATE_LINK), else opens it. A null root only
  // records the view bits.
  RegKey(HKEY root, const wchar_t* subkey, REGSAM access);
  ~RegKey();

  LONG Create(HKEY root, const wchar_t* subkey, REGSAM access);
  LONG CreateWithDisposition(HKEY root, const wchar_t* subkey, DWORD* disposition, REGSAM access);
  // Relative to the held key, which is replaced by the subkey on success.
  // The access's KEY_WOW64 bits must equal the held view bits (else 87).
  LONG CreateKey(const wchar_t* name, REGSAM access);
  LONG Open(HKEY root, const wchar_t* subkey, REGSAM access);
  LONG OpenKey(const wchar_t* relativeKeyName, REGSAM access);
  void Close();
  void Set(HKEY key);
  HKEY Take();  // the held key, now the caller's to close
  HKEY Handle() const { return key_; }
  bool Valid() const { return key_ != nullptr; }

  bool HasValue(const wchar_t* name) const;
  DWORD GetValueCount() const;
  LONG GetValueNameAt(int index, std::wstring* name) const;
  // Removes the subkey and everything below it.
  LONG DeleteKey(const wchar_t* name);
  // Removes the subkey when it has no values (145 otherwise).
  LONG DeleteEmptyKey(const wchar_t* name);
  LONG DeleteValue(const wchar_t* name);

  // REG_DWORD or 4-byte REG_BINARY (else 1012).
  LONG ReadValueDW(const wchar_t* name, DWORD* out) const;
  // REG_QWORD or 8-byte REG_BINARY (else 1012).
  LONG ReadInt64(const wchar_t* name, int64_t* out) const;
  // REG_SZ, or REG_EXPAND_SZ expanded, of up to 1024 characters (else 234
  // for a longer text, 1012 for another type).
  LONG ReadValue(const wchar_t* name, std::wstring* out) const;
  LONG ReadValue(const wchar_t* name, void* data, DWORD* size, DWORD* type) const;
  // REG_MULTI_SZ into a list (1012 for another type).
  LONG ReadValues(const wchar_t* name, std::vector<std::wstring>* out) const;
  LONG WriteValue(const wchar_t* name, DWORD value);
  LONG WriteValue(const wchar_t* name, const wchar_t* value);
  LONG WriteValue(const wchar_t* name, const void* data, DWORD size, DWORD type);

 private:
  RegKey(const RegKey&);
  RegKey& operator=(const RegKey&);
  static LONG RegDeleteKeyExWrapper(HKEY key, const wchar_t* subkey, REGSAM access, DWORD reserved);
  static LONG RegDelRecurse(HKEY root, const std::wstring& name, REGSAM access);

  HKEY key_;
  REGSAM wow64access_;
};

// Walks the values of a key from the last index down to 0.
class BRM_API RegistryValueIterator {
 public:
  RegistryValueIterator(HKEY root, const wchar_t* folder);
  RegistryValueIterator(HKEY root, const wchar_t* folder, REGSAM wow64access);
  ~RegistryValueIterator();

  DWORD ValueCount() const;
  bool Valid() const;
  void operator++();
  const wchar_t* Name() const { return name_.c_str(); }
  // The data as wide text; always followed by NUL units, whatever an earlier
  // value left in the buffer.
  const wchar_t* Value() const { return reinterpret_cast<const wchar_t*>(value_.GetData()); }
  DWORD ValueSize() const { return value_size_; }
  DWORD Type() const { return type_; }
  int Index() const { return index_; }

 private:
  RegistryValueIterator(const RegistryValueIterator&);
  RegistryValueIterator& operator=(const RegistryValueIterator&);
  void Initialize(HKEY root, const wchar_t* folder, REGSAM wow64access);
  bool Read();

  platform::UniqueRegKey key_;
  int index_;
  std::wstring name_;
  VariableByteStream value_;
  DWORD value_size_;
  DWORD type_;
};

// Walks the subkeys of a key from the last index down to 0.
class BRM_API RegistryKeyIterator {
 public:
  RegistryKeyIterator(HKEY root, const wchar_t* folder);
  RegistryKeyIterator(HKEY root, const wchar_t* folder, REGSAM wow64access);
  ~RegistryKeyIterator();

  DWORD SubkeyCount() const;
  bool Valid() const;
  void operator++();
  const wchar_t* Name() const { return name_; }
  int Index() const { return index_; }

 private:
  RegistryKeyIterator(const RegistryKeyIterator&);
  RegistryKeyIterator& operator=(const RegistryKeyIterator&);
  void Initialize(HKEY root, const wchar_t* folder, REGSAM wow64access);
  bool Read();

  platform::UniqueRegKey key_;
  int index_;
  wchar_t name_[MAX_PATH];
};

}  // namespace win
}  // namespace Brm
