/*
 * Serves two members by dispatch id: GetDefaultFolder, which maps a folder number to one of the
 * host's folder objects, and MAPIOBJECT, which hands out the host's MAPI session. The objects come
 * from the host on each call, so nothing is cached here.
 */
#include "namespace_object.h"

#include "folder.h"
#include "host.h"
#include "mapi_session.h"

namespace {
enum : DISPID { kGetDefaultFolder = 1, kMapiObject };
constexpr long kFolderDeletedItems = 3;  // OlDefaultFolders
constexpr long kFolderCalendar = 9;
}  // namespace

CNamespace::CNamespace(CHost* host)
    : CHostObject({{L"GetDefaultFolder", kGetDefaultFolder}, {L"MAPIOBJECT", kMapiObject}}), host_(host) {}

HRESULT CNamespace::InvokeMember(DISPID id, WORD, const CDispatchArgs& args, VARIANT* result) {
  switch (id) {
    case kGetDefaultFolder: {
      long which = 0;
      // A missing or unusable number is told apart from a number that is not served, which gives
      // E_INVALIDARG.
      if (!args.GetLong(0, &which)) return DISP_E_PARAMNOTFOUND;
      if (which == kFolderCalendar) {
        SetResultDispatch(result, host_->calendar()->AsDispatch());
      } else if (which == kFolderDeletedItems) {
        SetResultDispatch(result, host_->deletedItems()->AsDispatch());
      } else {
        return E_INVALIDARG;  // the host's other folders are not served here
      }
      return S_OK;
    }
    case kMapiObject:
      SetResultUnknown(result, host_->mapiSession());
      return S_OK;
  }
  return DISP_E_MEMBERNOTFOUND;
}
