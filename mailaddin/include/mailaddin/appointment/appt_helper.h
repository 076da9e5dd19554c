// Named text values that the add-in keeps on an appointment.
//
// A value is written as a MAPI named property of the public-strings set
// (PT_UNICODE, through a stream) under the name with "mapi_" in front, on the
// item's MAPIOBJECT; the message is not saved here, the host saves it with
// the item. Values that older versions stored as the item's user properties
// of the plain name are still read when the MAPI value cannot be, and such a
// user property is removed once the value has been written the MAPI way. An
// empty value removes the named property too.
//
// Built for one call and dropped; it keeps no state but the item.
#pragma once

#include <windows.h>
#include <oaidl.h>
#include <wrl/client.h>

#include "brm/text/cstring.h"

class CApptHelper {
 public:
  // `item` is the appointment (_AppointmentItem); null makes every call fail.
  explicit CApptHelper(IDispatch* item);
  virtual ~CApptHelper();
  CApptHelper(const CApptHelper&) = delete;
  CApptHelper& operator=(const CApptHelper&) = delete;

  // Writes the value; the result is that of the MAPI write. An empty name
  // does nothing and succeeds.
  virtual HRESULT SetNameValue(BSTR name, BSTR value);
  // Reads the MAPI value and, when that fails, the user property. A value
  // absent everywhere is success with *value untouched; so is an empty name.
  virtual HRESULT GetNameValue(BSTR name, BSTR* value);

  // Reads the user property of that name: its text when it holds one. The
  // result is that of the Value read, or of the search when nothing is found
  // (success, *value untouched); E_FAIL without an item.
  HRESULT GetNameValue_OOM(BSTR name, BSTR* value);

  // The MAPI name of a value: the name itself when it is longer than the
  // prefix and begins with "mapi_" in any letter case, else "mapi_" + name.
  static Brm::CStringT<wchar_t> MapiName(const wchar_t* name);

 private:
  HRESULT SetMapiValue(const wchar_t* name, BSTR value);
  HRESULT GetMapiValue(const wchar_t* name, BSTR* value);
  HRESULT DeleteMapiValue(const wchar_t* name);
  void RemoveUserProperty(BSTR name);

  Microsoft::WRL::ComPtr<IDispatch> item_;
};
