/*
 * Serves one appointment item to a custom appointment object that Init creates and that gets this
 * service as its way back to the item. Init must run before the other calls, and Uninit cuts the
 * link and releases both sides. Calls read or write the item by member name, or hand the work to
 * the body, the stored-data helper or the Exchange address lookup. Texts leave as new BSTRs that
 * the caller frees. Many methods turn a C++ exception into E_OUTOFMEMORY, so that none crosses the
 * COM boundary.
 */
#include "mailaddin/appointment/appointment_service.h"

#include <comutil.h>

#include <new>
#include <string>
#include <string_view>

#include "mailaddin/appointment/appointment_info.h"
#include "mailaddin/appointment/appt_helper.h"
#include "mailaddin/appointment/kivo_appt.h"
#include "mailaddin/body/body.h"
#include "mailaddin/exchange/exchange_address.h"
#include "mailaddin/startup/addin_parts.h"
#include "mailaddin/startup/host_dispids.h"
#include "mailaddin/startup/outlook_connector.h"
#include "mailaddin/state/global_info.h"
#include "office/outlook_interfaces.h"
#include "office/outlook_members.h"
#include "platform/late_bound.h"
#include "wlog/wlog.h"

using Microsoft::WRL::ComPtr;
namespace member = outlook::member;

namespace {

// Hands `text` out as a new BSTR, whole; nothing for a null out pointer.
HRESULT HandOut(std::wstring_view text, BSTR* out) {
  // Here the out pointer is optional and a null one is no error, unlike in GetText, which answers
  // E_POINTER.
  if (out == nullptr) return S_OK;
  *out = ::SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  // A null result counts as a failed allocation only when there was text to copy, because a null
  // BSTR already stands for an empty string.
  return *out || text.empty() ? S_OK : E_OUTOFMEMORY;
}

// The BOOL results of the interface carry a VARIANT_BOOL in their low 16
// bits; the callers read them from a 16-bit variable.
void PutVariantBool(BOOL* out, bool value) {
  // Only 16 of the 32 bits are written and the upper half keeps what the caller had there.
  // Starting from 0, true gives 0x0000FFFF.
  if (out) *reinterpret_cast<VARIANT_BOOL*>(out) = value ? VARIANT_TRUE : VARIANT_FALSE;
}

// Read anew for each CBody, so a changed option takes effect with the next call. Without global
// state the defaults of BodyOptions apply.
BodyOptions CurrentBodyOptions() {
  BodyOptions options;
  if (CGlobalInfo* global = CGlobalInfo::Get()) {
    options.forcePlaintext = global->IsForcePlaintext();
    options.putInvitationAtTheTop = global->IsPutInvitationAtTheTop();
  }
  return options;
}

// The whole BSTR, a NUL inside it included: the segment and its identifier
// carry the invitation.
CBody::Text AsText(BSTR text) {
  return text ? CBody::Text(text, ::SysStringLen(text)) : CBody::Text();
}

}  // namespace

CAppointmentService::CAppointmentService() = default;
CAppointmentService::~CAppointmentService() = default;

// Binds the service to `item` and creates the custom object. Each Init starts with client
// scheduling off, until Put_IsClientSchedule sets it.
HRESULT CAppointmentService::Init(IDispatch* item) {
  CAutoFunTrace trace(L"CAppointmentService::Init");
  item_ = item;
  isClientSchedule_ = FALSE;
  ComPtr<ICustAdviser> adviser;
  if (FAILED(platform::ComObject<CKivoAppt>::Create(adviser.GetAddressOf())) || !adviser) {
    WLOG(0) << L"CAppointmentService::Init" << L"pKivoAppt == NULL";
    return E_FAIL;
  }
  adviser_ = adviser;
  // The same object seen through its second interface; GetCustObj hands this one out.
  adviser.As(&custAppt_);
  // Advising comes last, so that the item and both pointers are already set should the object call
  // back at once.
  adviser_->Advise(static_cast<IAppointmentService*>(this));
  return S_OK;
}

HRESULT CAppointmentService::Uninit() {
  CAutoFunTrace trace(L"CAppointmentService::Uninit");
  // The object must drop its way back to this service while the pointer to it is still held. A
  // second Uninit finds null here and does nothing.
  if (adviser_) adviser_->UnAdvise();
  adviser_.Reset();
  item_.Reset();
  custAppt_.Reset();
  return S_OK;
}

BOOL CAppointmentService::IsSameItem(IDispatch* item) const {
  // Compares the bare interface pointers, so one object reached through two different pointers
  // counts as two items. After Uninit a null `item` matches.
  return item == item_.Get() ? TRUE : FALSE;
}

HRESULT CAppointmentService::GetCustObj(ICustAppt** custObj) {
  if (custObj == nullptr) return E_POINTER;
  // CopyTo adds a reference that the caller must release. Before Init and after Uninit the answer
  // is S_OK with a null pointer.
  return custAppt_.CopyTo(custObj);
}

STDMETHODIMP CAppointmentService::GetApptInfo(BSTR* lpbJsonApptInfo) {
  CAutoFunTrace trace(L"CAppointmentService::GetApptInfo");
  if (lpbJsonApptInfo == nullptr) return S_OK;
  try {
    _variant_t subject;
    // A failed read leaves the variant empty, and the subject is then written as an empty text
    // instead of failing the whole call.
    platform::LateBound(item_.Get(), host_ids::Appointment()).Get(member::kSubject, &subject);
    Text text = subject.vt == VT_BSTR && subject.bstrVal ? Text(subject.bstrVal) : Text();
    // The subject is read here and not in AppointmentInfoJson so that the emoji replacement can
    // run before the JSON is composed.
    if (CGlobalInfo* global = CGlobalInfo::Get()) global->ReplaceEmoji(text);
    return HandOut(mailaddin::AppointmentInfoJson(item_.Get(), text), lpbJsonApptInfo);
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

// S_OK alone does not tell that a segment was committed: the new identifier is handed out only
// when the body reports success and gives a non-empty one. Of the other outcomes only an
// invitation without text has its own code; the rest answer S_OK and leave the out text untouched.
STDMETHODIMP CAppointmentService::CommitCustMailSeg(BSTR bstrCustMailSeg, BSTR bstrOldSegId,
                                                    BSTR* lpbstrNewSegId) {
  CAutoFunTrace trace(L"CAppointmentService::CommitCustMailSeg");
  try {
    CBody body(item_.Get(), CurrentBodyOptions());
    CBody::Text newSegId;
    if (body.CommitSegment(AsText(bstrCustMailSeg), AsText(bstrOldSegId), isClientSchedule_, newSegId) &&
        !newSegId.IsEmpty()) {
      // Handed over with its length, so that a NUL inside the identifier does not cut it short.
      HandOut({newSegId.c_str(), newSegId.GetLength()}, lpbstrNewSegId);
    } else if (body.IsInvitationWithoutText()) {
      return kInvitationWithoutText;
    }
    return S_OK;
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

STDMETHODIMP CAppointmentService::StoreData(BSTR bstrName, BSTR bstrValue) {
  CAutoFunTrace trace(L"CAppointmentService::StoreData");
  try {
    return CApptHelper(item_.Get()).SetNameValue(bstrName, bstrValue);
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

STDMETHODIMP CAppointmentService::GetStoreData(BSTR bstrName, BSTR* lpbstrValue) {
  CAutoFunTrace trace(L"CAppointmentService::GetStoreData");
  try {
    return CApptHelper(item_.Get()).GetNameValue(bstrName, lpbstrValue);
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

STDMETHODIMP CAppointmentService::MakeUnsaved() {
  CAutoFunTrace trace(L"CAppointmentService::MakeUnsaved");
  try {
    mailaddin::MakeItemUnsaved(item_.Get());
    return S_OK;
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

// Reads a text member for the property getters. The host's own error code is passed on, and a
// value that is not a string is refused rather than converted. On success the BSTR moves out of
// the variant without a copy and belongs to the caller.
HRESULT CAppointmentService::GetText(const wchar_t* name, BSTR* value) {
  if (value == nullptr) return E_POINTER;
  try {
    _variant_t text;
    const platform::CallResult call =
        platform::LateBound(item_.Get(), host_ids::Appointment()).Get(name, &text);
    if (!call) return call.Code();
    if (text.vt != VT_BSTR) return DISP_E_TYPEMISMATCH;
    *value = text.Detach().bstrVal;
    return S_OK;
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

HRESULT CAppointmentService::PutText(const wchar_t* name, BSTR value) {
  try {
    // A plain VARIANT on purpose: the destructor of _variant_t would free the BSTR, which still
    // belongs to the caller.
    VARIANT text;
    ::VariantInit(&text);
    text.vt = VT_BSTR;
    text.bstrVal = value;  // borrowed for the call
    return platform::LateBound(item_.Get(), host_ids::Appointment()).Put(name, text).Code();
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

STDMETHODIMP CAppointmentService::get_Location(BSTR* pVal) {
  CAutoFunTrace trace(L"CAppointmentService::get_Location");
  return GetText(member::kLocation, pVal);
}

STDMETHODIMP CAppointmentService::put_Location(BSTR newVal) {
  CAutoFunTrace trace(L"CAppointmentService::put_Location");
  return PutText(member::kLocation, newVal);
}

STDMETHODIMP CAppointmentService::get_Subject(BSTR* pVal) {
  CAutoFunTrace trace(L"CAppointmentService::get_Subject");
  return GetText(member::kSubject, pVal);
}

STDMETHODIMP CAppointmentService::put_Subject(BSTR newVal) {
  CAutoFunTrace trace(L"CAppointmentService::put_Subject");
  return PutText(member::kSubject, newVal);
}

STDMETHODIMP CAppointmentService::get_Owner(BSTR* pVal) {
  CAutoFunTrace trace(L"CAppointmentService::get_Owner");
  try {
    // The lookup runs until it succeeds once; after that the cached JSON answers. A failure is not
    // cached, so the next call tries again.
    if (owner_.IsEmpty()) {
      mailaddin::SmtpAddressList addresses;
      mailaddin::CExchangeAddress(item_.Get()).GetOwner(addresses);
      if (addresses.empty()) return E_FAIL;
      std::vector<Text> owner;
      for (const std::wstring& address : addresses) owner.push_back(address.c_str());
      // The JSON is cached in its final form, at most 30 addresses, and later calls only copy it.
      owner_ = mailaddin::OwnerJson(owner).c_str();
    }
    return HandOut(owner_.c_str(), pVal);
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

void CAppointmentService::GetRoomNames(std::vector<Text>& rooms) {
  rooms = mailaddin::MeetingRoomNames(item_.Get());
}

STDMETHODIMP CAppointmentService::GetMeetingRooms(BSTR* lpbstrRooms) {
  CAutoFunTrace trace(L"CAppointmentService::GetMeetingRooms");
  try {
    std::vector<Text> rooms;
    GetRoomNames(rooms);
    return HandOut(mailaddin::RoomsJson(rooms), lpbstrRooms);
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

// Reads a stored value from the series master for an item that belongs to a series. A single
// appointment or the master itself gets E_FAIL, and so does an item whose state cannot be read.
STDMETHODIMP CAppointmentService::GetParentStoreData(BSTR bstrName, BSTR* lpbstrValue) {
  CAutoFunTrace trace(L"CAppointmentService::GetParentStoreData");
  try {
    platform::LateBound item(item_.Get(), host_ids::Appointment());
    _variant_t state;
    if (!item.Get(member::kRecurrenceState, &state) || FAILED(::VariantChangeType(&state, &state, 0, VT_I4)))
      return E_FAIL;
    if (state.lVal != 2 && state.lVal != 3) return E_FAIL;  // neither occurrence nor exception
    _variant_t parent;
    // For an occurrence or exception Outlook gives the master as the parent; for other items it is
    // the folder, which is why the state is checked first.
    if (!item.Get(member::kParent, &parent) || parent.vt != VT_DISPATCH || parent.pdispVal == nullptr)
      return E_FAIL;
    ComPtr<outlook::_AppointmentItem> master;
    // Makes sure that the parent really is an appointment before its stored data is read.
    if (FAILED(parent.pdispVal->QueryInterface(IID_PPV_ARGS(&master)))) return E_FAIL;
    return CApptHelper(master.Get()).GetNameValue(bstrName, lpbstrValue);
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

STDMETHODIMP CAppointmentService::CanIdentifySegment(BSTR segmentId, BOOL* bFind) {
  CAutoFunTrace trace(L"CAppointmentService::CanIdentifySegment");
  try {
    CBody body(item_.Get(), CurrentBodyOptions());
    // The finding goes into `bFind` alone; the call answers S_OK whether or not the segment was
    // found.
    PutVariantBool(bFind, body.CanIdentifySegment(AsText(segmentId)) != FALSE);
    return S_OK;
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

STDMETHODIMP CAppointmentService::IsInviteChanged(BSTR bstrSegId, BSTR newSegment, BOOL* bChanged) {
  CAutoFunTrace trace(L"CAppointmentService::IsInviteChanged");
  try {
    CBody body(item_.Get(), CurrentBodyOptions());
    // As with CanIdentifySegment, the HRESULT tells only that the comparison ran, not how it came
    // out.
    PutVariantBool(bChanged, body.IsInviteChanged(AsText(bstrSegId), AsText(newSegment)) != FALSE);
    return S_OK;
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

STDMETHODIMP CAppointmentService::CopyKivoSegmentToClipboard(BSTR bstrSegId) {
  CAutoFunTrace trace(L"CAppointmentService::CopyKivoSegmentToClipboard");
  try {
    // Only an exact S_OK counts as copied; another success code such as S_FALSE also becomes
    // E_FAIL.
    return CBody(item_.Get(), CurrentBodyOptions()).CopyKivoSegmentToClipboard(AsText(bstrSegId)) == S_OK
               ? S_OK
               : E_FAIL;
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

STDMETHODIMP CAppointmentService::CopyAllContentToClipboard() {
  CAutoFunTrace trace(L"CAppointmentService::CopyAllContentToClipboard");
  try {
    return CBody(item_.Get(), CurrentBodyOptions()).CopyAllContentToClipboard() == S_OK ? S_OK : E_FAIL;
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

// Turns an invitee's address into one that can be mailed. Type "smtp" is returned as it is, type
// "ex" is looked up and its first hit taken, and any other type gives an empty text. InviteesJson
// drops entries with an empty address, so such an invitee is missing from the result.
CAppointmentService::Text CAppointmentService::InviteeAddress(const Text& addressType, const Text& address,
                                                              mailaddin::CExchangeAddress& exchange) {
  if (addressType.CompareNoCase(L"smtp") == 0) return address;
  if (addressType.CompareNoCase(L"ex") != 0) return Text();
  mailaddin::SmtpAddressList found;
  exchange.ResolveName(address.c_str(), found);
  return found.empty() ? Text() : Text(found.front().c_str());
}

STDMETHODIMP CAppointmentService::GetInvitees(BSTR* lpbstrInvitees) {
  CAutoFunTrace trace(L"CAppointmentService::GetInvitees");
  try {
    std::vector<std::pair<Text, Text>> invitees;
    mailaddin::CExchangeAddress exchange(item_.Get());  // the cache read and written once for the walk
    for (const mailaddin::Invitee& invitee : mailaddin::InviteeEntries(item_.Get()))
      invitees.emplace_back(invitee.displayName,
                            InviteeAddress(invitee.addressType, invitee.address, exchange));
    const std::wstring json = mailaddin::InviteesJson(invitees);
    // With nobody left to invite the out text stays untouched and the answer is still S_OK, so the
    // caller must set it to null beforehand.
    if (!json.empty()) HandOut(json, lpbstrInvitees);
    return S_OK;
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

// The flag is kept for later CommitCustMailSeg calls, which pass it to the body. Only the low half
// counts: 0x0000FFFF reads as TRUE, 0x00010000 as FALSE.
STDMETHODIMP CAppointmentService::Put_IsClientSchedule(BOOL isClientSchedule) {
  CAutoFunTrace trace(L"CAppointmentService::Put_IsClientSchedule");
  // A VARIANT_BOOL in the low 16 bits.
  isClientSchedule_ = static_cast<VARIANT_BOOL>(LOWORD(isClientSchedule)) != VARIANT_FALSE ? TRUE : FALSE;
  return S_OK;
}

STDMETHODIMP CAppointmentService::Refresh() {
  // Without a connector there is nothing to update, and that still counts as success.
  if (g_pConnector) g_pConnector->UpdateUI();
  return S_OK;
}

// Gives the visible window in which the item is open. S_FALSE with a null window means that there
// is none, which is a normal answer and not an error.
STDMETHODIMP CAppointmentService::GetInspectorWindow(HWND* window) {
  if (window == nullptr) return E_POINTER;
  *window = nullptr;
  if (!item_) return S_FALSE;
  _variant_t inspector;
  // The call's result need not be checked: after a failure the variant is still empty and the type
  // test below catches it.
  platform::LateBound(item_.Get(), host_ids::Appointment()).Call(member::kGetInspector, {}, &inspector);
  if (inspector.vt != VT_DISPATCH || inspector.pdispVal == nullptr) return S_FALSE;
  // The host may answer a closed item with an inspector it has not shown.
  ComPtr<IOleWindow> frame;
  // The handle stays in a local until the visibility test has passed, so the caller never receives
  // a hidden window.
  HWND shown = nullptr;
  // The order matters: `frame` is usable only once QueryInterface succeeded, and `shown` only once
  // GetWindow did.
  if (FAILED(inspector.pdispVal->QueryInterface(IID_PPV_ARGS(&frame))) || FAILED(frame->GetWindow(&shown)) ||
      shown == nullptr || !::IsWindowVisible(shown))
    return S_FALSE;
  *window = shown;
  return S_OK;
}
