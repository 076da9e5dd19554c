/*
 * Wraps Windows registry keys: opening, creating, reading, writing, recursive deletion and
 * enumeration. A RegKey owns one HKEY together with the WOW64 view bits it was opened with, and
 * its relative operations work in that view, so that one object does not mix the 32-bit and 64-bit
 * trees. The two iterators open a handle of their own, start at the last index and count down to
 * -1; after each step Read refreshes the current entry. RegKey's reads, writes and deletions
 * return Win32 codes, while the iterators turn a failure into an empty entry or an invalid state.
 */
#include <brm/base/registry.h>

#include <limits.h>
#include <string.h>

#include "platform/unique_handle.h"

namespace Brm {
namespace win {

namespace {

const REGSAM kWow64Bits = KEY_WOW64_32KEY | KEY_WOW64_64KEY;
const DWORD kMaxValueNameChars = 16384;
const DWORD kStringChars = 1024;

// Zero entries give -1, which Valid() takes as the end; three give 2. Larger counts than INT_MAX
// are clamped because the iterators keep a signed index.
int LastIndex(DWORD count) {
  return count > static_cast<DWORD>(INT_MAX) ? INT_MAX : static_cast<int>(count) - 1;
}

// The number of subkeys (values = false) or values of an open key; false
// when the system cannot tell.
bool CountOf(HKEY key, bool values, DWORD* count) {
  *count = 0;
  return ::RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, values ? nullptr : count, nullptr, nullptr,
                            values ? count : nullptr, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

// A failed query looks the same as an empty key here. OpenForIteration calls CountOf directly
// because it has to tell the two apart.
DWORD CountOrZero(HKEY key, bool values) {
  DWORD count = 0;
  return CountOf(key, values, &count) ? count : 0;
}

// Opens `folder` for reading and sets *index to its last subkey or value
// (the iterators walk backwards); null when it cannot be opened or counted.
HKEY OpenForIteration(HKEY root, const wchar_t* folder, REGSAM wow64access, bool values, int* index) {
  // The guard closes the key when counting fails; release() hands it to the caller on success. On
  // failure *index is left alone, so the iterators keep their initial -1.
  platform::UniqueRegKey key;
  if (::RegOpenKeyExW(root, folder, 0, KEY_READ | wow64access, key.put()) != ERROR_SUCCESS) {
    return nullptr;
  }
  DWORD count = 0;
  if (!CountOf(key.get(), values, &count)) return nullptr;
  *index = LastIndex(count);
  return key.release();
}

}  // namespace

// --- RegKey -------------------------------------------------------------------

RegKey::RegKey() : key_(nullptr), wow64access_(0) {}
// Takes ownership: the destructor closes this handle.
RegKey::RegKey(HKEY key) : key_(key), wow64access_(0) {}

RegKey::RegKey(HKEY root, const wchar_t* subkey, REGSAM access) : key_(nullptr), wow64access_(0) {
  // Without a root nothing is opened; only the view bits are kept.
  if (!root) {
    wow64access_ = access & kWow64Bits;
    return;
  }
  // Any right that writes selects Create, which makes a missing key; otherwise a missing key stays
  // missing. KEY_READ therefore opens, while KEY_WRITE, which includes KEY_SET_VALUE, creates. The
  // result code is dropped, so a failure shows only as a null key_.
  if (access & (KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_CREATE_LINK)) {
    Create(root, subkey, access);
  } else {
    Open(root, subkey, access);
  }
}

RegKey::~RegKey() {
  Close();
}

LONG RegKey::Create(HKEY root, const wchar_t* subkey, REGSAM access) {
  DWORD disposition = 0;
  return CreateWithDisposition(root, subkey, &disposition, access);
}

LONG RegKey::CreateWithDisposition(HKEY root, const wchar_t* subkey, DWORD* disposition, REGSAM access) {
  HKEY key = nullptr;
  const LONG result = ::RegCreateKeyExW(root, subkey, 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr,
                                        &key, disposition);
  // The old key is closed only after the new one is open, so a failed call leaves the object as it
  // was. The view is stored after Close(), which zeroes it.
  if (result == ERROR_SUCCESS) {
    Close();
    key_ = key;
    wow64access_ = access & kWow64Bits;
  }
  return result;
}

// Replaces the held key with a subkey of it, created if missing.
LONG RegKey::CreateKey(const wchar_t* name, REGSAM access) {
  // The request must name the same view as the held key. A key opened with KEY_WOW64_64KEY rejects
  // a plain KEY_READ here, since the bits differ.
  if ((access & kWow64Bits) != wow64access_) return ERROR_INVALID_PARAMETER;
  HKEY key = nullptr;
  const LONG result =
      ::RegCreateKeyExW(key_, name, 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, &key, nullptr);
  if (result == ERROR_SUCCESS) {
    // Close() zeroes wow64access_, so the view is saved across it. The parent can be closed at
    // this point because the subkey handle does not depend on it.
    const REGSAM view = wow64access_;
    Close();
    key_ = key;
    wow64access_ = view;
  }
  return result;
}

LONG RegKey::Open(HKEY root, const wchar_t* subkey, REGSAM access) {
  HKEY key = nullptr;
  const LONG result = ::RegOpenKeyExW(root, subkey, 0, access, &key);
  if (result == ERROR_SUCCESS) {
    Close();
    key_ = key;
    wow64access_ = access & kWow64Bits;
  }
  return result;
}

// Moves down to an existing subkey under the same rules as CreateKey: the view must match, and on
// failure the current key stays held.
LONG RegKey::OpenKey(const wchar_t* relativeKeyName, REGSAM access) {
  if ((access & kWow64Bits) != wow64access_) return ERROR_INVALID_PARAMETER;
  HKEY key = nullptr;
  const LONG result = ::RegOpenKeyExW(key_, relativeKeyName, 0, access, &key);
  if (result == ERROR_SUCCESS) {
    const REGSAM view = wow64access_;
    Close();
    key_ = key;
    wow64access_ = view;
  }
  return result;
}

// May be called repeatedly. The view is reset only when a key was held, so bits recorded by the
// constructor without a root survive.
void RegKey::Close() {
  if (key_) {
    ::RegCloseKey(key_);
    key_ = nullptr;
    wow64access_ = 0;
  }
}

// Takes ownership of the handle. Passing the handle already held must do nothing, or Close() would
// invalidate the very key being stored.
void RegKey::Set(HKEY key) {
  if (key != key_) {
    Close();
    key_ = key;
  }
}

// Hands the key to the caller, who must close it; the destructor then finds nothing to close.
HKEY RegKey::Take() {
  HKEY key = key_;
  key_ = nullptr;
  wow64access_ = 0;
  return key;
}

// Null data and size pointers ask about existence alone, so the value's type and length play no
// part. Any error counts as absent.
bool RegKey::HasValue(const wchar_t* name) const {
  return ::RegQueryValueExW(key_, name, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

DWORD RegKey::GetValueCount() const {
  return CountOrZero(key_, true);
}

// The buffer has room for 255 characters and a terminator; a longer name returns ERROR_MORE_DATA
// and leaves *name unchanged. On success size excludes the terminator.
LONG RegKey::GetValueNameAt(int index, std::wstring* name) const {
  wchar_t buffer[256];
  DWORD size = 256;
  const LONG result = ::RegEnumValueW(key_, index, buffer, &size, nullptr, nullptr, nullptr, nullptr);
  if (result == ERROR_SUCCESS && name) name->assign(buffer, size);
  return result;
}

// The key is opened first just to report a missing name, because RegDelRecurse treats a missing
// key as success. That handle is closed before deleting, since Windows keeps a deleted key until
// its last handle is closed.
LONG RegKey::DeleteKey(const wchar_t* name) {
  platform::UniqueRegKey subkey;
  const LONG result = ::RegOpenKeyExW(key_, name, 0, READ_CONTROL | wow64access_, subkey.put());
  if (result != ERROR_SUCCESS) return result;
  subkey.reset();
  return RegDelRecurse(key_, name, wow64access_);
}

// Refuses a key that has values. Subkeys are not counted here because the delete call itself fails
// on a key that still has them.
LONG RegKey::DeleteEmptyKey(const wchar_t* name) {
  platform::UniqueRegKey subkey;
  LONG result = ::RegOpenKeyExW(key_, name, 0, KEY_READ | wow64access_, subkey.put());
  if (result != ERROR_SUCCESS) return result;
  DWORD count = 0;
  result = ::RegQueryInfoKeyW(subkey.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count,
                              nullptr, nullptr, nullptr, nullptr);
  subkey.reset();
  if (result != ERROR_SUCCESS) return result;
  if (count > 0) return ERROR_DIR_NOT_EMPTY;
  return RegDeleteKeyExWrapper(key_, name, wow64access_, 0);
}

LONG RegKey::DeleteValue(const wchar_t* name) {
  return ::RegDeleteValueW(key_, name);
}

// Accepts REG_BINARY as well, provided it holds exactly four bytes. A two-byte binary gives
// ERROR_CANTREAD, a longer one ERROR_MORE_DATA from the query; *out is written on success only.
LONG RegKey::ReadValueDW(const wchar_t* name, DWORD* out) const {
  DWORD type = 0, value = 0, size = sizeof(value);
  const LONG result = ::RegQueryValueExW(key_, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
  if (result != ERROR_SUCCESS) return result;
  if ((type != REG_DWORD && type != REG_BINARY) || size != sizeof(value)) return ERROR_CANTREAD;
  if (out) *out = value;
  return ERROR_SUCCESS;
}

// Same rules as ReadValueDW with eight bytes; a REG_DWORD is not widened but refused with
// ERROR_CANTREAD.
LONG RegKey::ReadInt64(const wchar_t* name, int64_t* out) const {
  DWORD type = 0;
  int64_t value = 0;
  DWORD size = sizeof(value);
  const LONG result = ::RegQueryValueExW(key_, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
  if (result != ERROR_SUCCESS) return result;
  if ((type != REG_QWORD && type != REG_BINARY) || size != sizeof(value)) return ERROR_CANTREAD;
  if (out) *out = value;
  return ERROR_SUCCESS;
}

// Reads up to 1024 stored units; longer text returns ERROR_MORE_DATA from the query. The result
// ends at the first null character.
LONG RegKey::ReadValue(const wchar_t* name, std::wstring* out) const {
  // One unit more than offered, so that a text stored without its
  // terminator still ends.
  wchar_t raw[kStringChars + 1] = {};
  DWORD type = 0, size = kStringChars * sizeof(wchar_t);
  const LONG result = ::RegQueryValueExW(key_, name, nullptr, &type, reinterpret_cast<BYTE*>(raw), &size);
  if (result != ERROR_SUCCESS) return result;
  if (type == REG_SZ) {
    if (out) out->assign(raw);
    return ERROR_SUCCESS;
  }
  if (type == REG_EXPAND_SZ) {
    wchar_t expanded[kStringChars];
    // The returned count includes the terminator, so 1024 still fits and 1025 means the text was
    // cut. A failed expansion, count 0, is reported with the same code.
    const DWORD needed = ::ExpandEnvironmentStringsW(raw, expanded, kStringChars);
    if (needed == 0 || needed > kStringChars) return ERROR_MORE_DATA;
    if (out) out->assign(expanded);
    return ERROR_SUCCESS;
  }
  return ERROR_CANTREAD;
}

LONG RegKey::ReadValue(const wchar_t* name, void* data, DWORD* size, DWORD* type) const {
  return ::RegQueryValueExW(key_, name, nullptr, type, static_cast<BYTE*>(data), size);
}

// Asks for the size first, then reads into a buffer of that size. The list is cleared up front, so
// old entries do not survive a failure.
LONG RegKey::ReadValues(const wchar_t* name, std::vector<std::wstring>* out) const {
  out->clear();
  DWORD type = 0, size = 0;
  LONG result = ::RegQueryValueExW(key_, name, nullptr, &type, nullptr, &size);
  if (result != ERROR_SUCCESS) return result;
  // Tested before the type, so an empty value of any type yields an empty list and success.
  if (size == 0) return ERROR_SUCCESS;
  if (type != REG_MULTI_SZ) return ERROR_CANTREAD;
  // The extra unit also covers an odd byte count: 5 bytes give 2 + 1 units, or 6 bytes.
  std::vector<wchar_t> buffer(size / sizeof(wchar_t) + 1, L'\0');
  result = ::RegQueryValueExW(key_, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &size);
  if (result != ERROR_SUCCESS) return result;
  const size_t units = size / sizeof(wchar_t);
  size_t i = 0;
  // An empty string ends the list, and the units limit ends it when terminators are missing. For
  // "ab", "c" and the final null, 6 units, the strings start at 0 and 3 and the loop stops at 5.
  while (i < units && buffer[i] != L'\0') {
    const size_t start = i;
    while (i < units && buffer[i] != L'\0') ++i;
    out->emplace_back(buffer.data() + start, i - start);
    ++i;
  }
  return ERROR_SUCCESS;
}

LONG RegKey::WriteValue(const wchar_t* name, DWORD value) {
  return WriteValue(name, &value, sizeof(value), REG_DWORD);
}

LONG RegKey::WriteValue(const wchar_t* name, const wchar_t* value) {
  // REG_SZ data is stored with its terminator: "ab" takes 6 bytes. The value must not be null.
  const DWORD bytes = static_cast<DWORD>((wcslen(value) + 1) * sizeof(wchar_t));
  return WriteValue(name, value, bytes, REG_SZ);
}

LONG RegKey::WriteValue(const wchar_t* name, const void* data, DWORD size, DWORD type) {
  return ::RegSetValueExW(key_, name, 0, type, static_cast<const BYTE*>(data), size);
}

// Looks RegDeleteKeyExW up at run time. Where it is absent, RegDeleteKeyW is used and the access
// bits have no effect.
LONG RegKey::RegDeleteKeyExWrapper(HKEY key, const wchar_t* subkey, REGSAM access, DWORD reserved) {
  typedef LONG(WINAPI * DeleteKeyEx)(HKEY, LPCWSTR, REGSAM, DWORD);
  HMODULE advapi = ::GetModuleHandleA("advapi32.dll");
  auto deleteKeyEx = advapi ? reinterpret_cast<DeleteKeyEx>(
                                  reinterpret_cast<void*>(::GetProcAddress(advapi, "RegDeleteKeyExW")))
                            : nullptr;
  if (deleteKeyEx) return deleteKeyEx(key, subkey, access, reserved);
  return ::RegDeleteKeyW(key, subkey);
}

// Deletes a tree depth first. A leaf goes with the first call; otherwise the children are removed
// and the key is tried again. Names stay relative to root, so child "b" of "a" recurses as "a\b".
LONG RegKey::RegDelRecurse(HKEY root, const std::wstring& name, REGSAM access) {
  LONG result = RegDeleteKeyExWrapper(root, name.c_str(), access, 0);
  if (result == ERROR_SUCCESS) return result;

  platform::UniqueRegKey target;
  result = ::RegOpenKeyExW(root, name.c_str(), 0, KEY_ENUMERATE_SUB_KEYS | access, target.put());
  // A key that is already gone counts as deleted.
  if (result == ERROR_FILE_NOT_FOUND) return ERROR_SUCCESS;
  if (result != ERROR_SUCCESS) return result;

  std::wstring prefix = name;
  if (prefix.empty() || prefix.back() != L'\\') prefix += L'\\';
  // Index 0 is read each time because a deletion moves the remaining subkeys down. A child that
  // cannot be deleted must end the loop, or the same one would come up forever; the last delete
  // call then reports the error.
  for (;;) {
    wchar_t child[MAX_PATH];
    DWORD size = MAX_PATH;
    if (::RegEnumKeyExW(target.get(), 0, child, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
      break;
    }
    if (RegDelRecurse(root, prefix + std::wstring(child, size), access) != ERROR_SUCCESS) break;
  }
  target.reset();
  return RegDeleteKeyExWrapper(root, name.c_str(), access, 0);
}

// --- RegistryValueIterator ------------------------------------------------------

RegistryValueIterator::RegistryValueIterator(HKEY root, const wchar_t* folder)
    : index_(-1), name_(MAX_PATH, L'\0'), value_(1), value_size_(0), type_(0) {
  Initialize(root, folder, 0);
}

RegistryValueIterator::RegistryValueIterator(HKEY root, const wchar_t* folder, REGSAM wow64access)
    : index_(-1), name_(MAX_PATH, L'\0'), value_(1), value_size_(0), type_(0) {
  Initialize(root, folder, wow64access);
}

void RegistryValueIterator::Initialize(HKEY root, const wchar_t* folder, REGSAM wow64access) {
  // The buffer has to be sized before Read(), which subtracts two bytes from its length.
  value_.Reserve(520);
  key_.reset(OpenForIteration(root, folder, wow64access, true, &index_));
  Read();
}

RegistryValueIterator::~RegistryValueIterator() = default;

DWORD RegistryValueIterator::ValueCount() const {
  return CountOrZero(key_.get(), true);
}

// Depends on the handle and index alone. An entry that cannot be read appears with an empty name
// and size 0 but does not end the walk.
bool RegistryValueIterator::Valid() const {
  return key_ && index_ >= 0;
}

void RegistryValueIterator::operator++() {
  --index_;
  Read();
}

bool RegistryValueIterator::Read() {
  if (Valid()) {
    DWORD nameChars = static_cast<DWORD>(name_.size());
    // Two bytes are held back so that a wide terminator fits behind even the longest data
    // accepted.
    DWORD dataBytes = value_.GetBuffLen() - 2;
    LONG result = ::RegEnumValueW(key_.get(), index_, &name_[0], &nameChars, nullptr, &type_,
                                  value_.GetData(), &dataBytes);
    if (result == ERROR_MORE_DATA) {
      // Rounds the byte count up to whole characters and adds a terminator: 601 bytes give 302
      // characters, so 604 bytes are reserved.
      const DWORD neededChars = (dataBytes + 1) / 2 + 1;
      value_.Reserve(neededChars * sizeof(wchar_t));
      // ERROR_MORE_DATA does not say which buffer was short. A name length at the limit points to
      // the name, which then grows once to the registry's maximum of 16383 characters plus
      // terminator.
      if (nameChars >= name_.size() - 1 && name_.size() < kMaxValueNameChars) {
        name_.assign(kMaxValueNameChars, L'\0');
      }
      nameChars = static_cast<DWORD>(name_.size());
      dataBytes = value_.GetBuffLen() - 2;
      result = ::RegEnumValueW(key_.get(), index_, &name_[0], &nameChars, nullptr, &type_, value_.GetData(),
                               &dataBytes);
    }
    if (result == ERROR_SUCCESS) {
      value_size_ = dataBytes;
      // Clear what an earlier, longer value left behind the data, so that the
      // data read as text ends here.
      memset(value_.GetData() + dataBytes, 0, value_.GetBuffLen() - dataBytes);
      return true;
    }
  }
  name_[0] = L'\0';
  value_size_ = 0;
  return false;
}

// --- RegistryKeyIterator -----------------------------------------------------------

RegistryKeyIterator::RegistryKeyIterator(HKEY root, const wchar_t* folder) : index_(-1) {
  Initialize(root, folder, 0);
}

RegistryKeyIterator::RegistryKeyIterator(HKEY root, const wchar_t* folder, REGSAM wow64access) : index_(-1) {
  Initialize(root, folder, wow64access);
}

void RegistryKeyIterator::Initialize(HKEY root, const wchar_t* folder, REGSAM wow64access) {
  name_[0] = L'\0';
  key_.reset(OpenForIteration(root, folder, wow64access, false, &index_));
  Read();
}

RegistryKeyIterator::~RegistryKeyIterator() = default;

DWORD RegistryKeyIterator::SubkeyCount() const {
  return CountOrZero(key_.get(), false);
}

bool RegistryKeyIterator::Valid() const {
  return key_ && index_ >= 0;
}

void RegistryKeyIterator::operator++() {
  --index_;
  Read();
}

bool RegistryKeyIterator::Read() {
  if (Valid()) {
    // Registry key names have at most 255 characters, so MAX_PATH leaves room and no retry is
    // needed, unlike for values.
    DWORD size = MAX_PATH;
    if (::RegEnumKeyExW(key_.get(), index_, name_, &size, nullptr, nullptr, nullptr, nullptr) ==
        ERROR_SUCCESS) {
      return true;
    }
  }
  name_[0] = L'\0';
  return false;
}

}  // namespace win
}  // namespace Brm
