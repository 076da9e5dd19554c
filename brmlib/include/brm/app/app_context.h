// The application context: named values of the host application in an INI
// file, read and written through the system's private-profile functions,
// with an in-memory table of values by key that stands in front of the file
// for reading (a memory value hides the file's value of that key in every
// section).
//
// Texts go to and come from the file in the system ANSI code page. Results
// are 1 for success and 0 otherwise. A key, value or section holding a
// carriage return or a line feed is refused by every writer: in an INI file
// it would start a line of its own, that is, another key. So is a key
// holding "=", which would end the key there.
//
// The host makes one process-wide context with CreateAppContext and reaches
// it through GetAppContext. Contexts are used by one thread at a time.
#pragma once

#include <brm/export.h>
#include <brm/text/cstring.h>

#include <stdint.h>

namespace Brm {

class IQVXAppContext {
 public:
  virtual ~IQVXAppContext() {}
  // Sets the path only while none is set.
  virtual void SetIniFilePath(const CStringT<wchar_t>& path) = 0;
  // The memory value of the key, else the file's (section, key); 0 with
  // `value` unchanged when absent or empty.
  virtual int GetStringValue(const CStringT<wchar_t>& key, CStringT<wchar_t>& value,
                             const CStringT<wchar_t>& section) = 0;
  // Writes to the file only; an empty value removes the key.
  virtual int SetStringValue(const CStringT<wchar_t>& key, const CStringT<wchar_t>& value,
                             const CStringT<wchar_t>& section) = 0;
  // Found and numeric ("0", or a text that reads as a non-zero number).
  virtual int GetIntValue(const CStringT<wchar_t>& key, int& value, const CStringT<wchar_t>& section) = 0;
  // Exactly "true" (1) or "false" (0).
  virtual int GetBoolValue(const CStringT<wchar_t>& key, int& value, const CStringT<wchar_t>& section) = 0;
  virtual int GetInt64Value(const CStringT<wchar_t>& key, int64_t& value,
                            const CStringT<wchar_t>& section) = 0;
  virtual int SetIntValue(const CStringT<wchar_t>& key, const int& value,
                          const CStringT<wchar_t>& section) = 0;
  virtual int SetBoolValue(const CStringT<wchar_t>& key, const int& value,
                           const CStringT<wchar_t>& section) = 0;
  virtual int SetInt64Value(const CStringT<wchar_t>& key, const int64_t& value,
                            const CStringT<wchar_t>& section) = 0;
  // 1 when the file was deleted or did not exist; the path stays set.
  virtual int DeleteIniFile() = 0;
  // An empty value removes the key (1 when it was present).
  virtual int SetMemoryValue(const CStringT<wchar_t>& key, const CStringT<wchar_t>& value) = 0;
  virtual int GetMemoryValue(const CStringT<wchar_t>& key, CStringT<wchar_t>& value) = 0;
  virtual int Reserved1() = 0;  // does nothing, 1
  virtual int Reserved2() = 0;  // does nothing, 1
};

// A new context that the caller owns. With `processWide` non-zero and no
// process-wide context yet, it becomes the process-wide one. `tag` is kept
// with the context and not read.
BRM_API IQVXAppContext* CreateAppContext(const CStringT<wchar_t>& path, int tag, int processWide);
// The process-wide context, or null.
BRM_API IQVXAppContext* GetAppContext();
// Deletes the context; the process-wide one is forgotten first.
BRM_API void DestroyAppContext(IQVXAppContext* context);

}  // namespace Brm
