/*
 * Turns a base64 profile record into plain members that the getters below answer from.
 * ParseFromBase64 copies the option words out of the decoded message and has UpdateCachedFlags
 * derive the cached flags from them. The lock and default getters test their bit in the stored
 * word at each call, so they need no refresh. A field the record lacks leaves its member as it
 * was, while the tracking fields and regions are replaced whole.
 */
#include "meetplanner/records/user_profile.h"

#include <string>

#include "meetplanner/records/base64_decode.h"
#include "meetplanner/records/option_word.h"
#include "webservice_schema/schema_reader.h"
#include "winhelpers/json_text.h"
#include "wlog/wlog.h"

namespace proto = com::quorvex::webapp::proto;
using meetplanner::IsBitSet;
using winhelpers::FromUtf8;

CUserProfile::CUserProfile() = default;
CUserProfile::~CUserProfile() = default;

bool CUserProfile::ParseFromBase64(const Brm::CStringT<wchar_t>& text) {
  // Leaves before anything changes, so an earlier profile stays in force.
  if (text.IsEmpty()) return false;
  const std::string bytes = meetplanner::DecodeRecordText(text);
  // From here on GetTrackingFields answers true, even if the text turns out to be damaged.
  message_ = std::make_unique<proto::UserProfile>();
  // A damaged record keeps what was read before the damage.
  proto::ReadSchemaMessage(bytes, message_.get());
  const proto::UserProfile& p = *message_;

  if (p.has_user_option()) userOption_ = p.user_option();
  if (p.has_user_option2()) userOption2_ = p.user_option2();
  if (p.has_user_option3()) userOption3_ = p.user_option3();
  if (p.has_lock_option()) lockOptions_ = p.lock_option();
  if (p.has_host_id()) email_ = FromUtf8(p.host_id());
  // Inverted: 0 means paid, other values unpaid.
  if (p.has_basic_user()) paid_ = p.basic_user() == 0;
  WLOG(2) << L"MeetPlanner ParsePB Host is paid user " << (paid_ ? 1 : 0);

  // The flags from the second and third words are final here; only the bit 25 flag still rests on
  // the earlier field30Zero_.
  UpdateCachedFlags();
  trackingFields_.clear();
  for (const proto::TrackingField& field : p.tracking_fields()) {
    TrackingFieldItem item;
    item.id = FromUtf8(field.id());
    item.trackingField = FromUtf8(field.trackingfield());
    item.trackingValue = FromUtf8(field.trackingvalue());
    item.mtValue = FromUtf8(field.mtvalue());
    item.required = field.required();
    trackingFields_.push_back(item);
  }

  if (p.has_num_30()) field30Zero_ = p.num_30() == 0;
  if (p.has_num_11()) dialinOption_ = p.num_11();
  // Again, so that the bit 25 flag takes this profile's field 30.
  UpdateCachedFlags();
  regions_.clear();
  for (const std::string& entry : p.dc_regions()) {
    // Cuts at the first colon: "a:b:c" gives "a" and "b:c". An entry without a colon is dropped,
    // one with an empty side is kept.
    const size_t colon = entry.find(':');
    if (colon == std::string::npos) continue;
    regions_.emplace_back(FromUtf8(entry.substr(0, colon)), FromUtf8(entry.substr(colon + 1)));
  }
  // A damaged record ends here too, so true does not mean that it was read whole.
  return true;
}

// Must run after each change to an option word or field30Zero_, or the cached flags go stale. The
// bit 25 flag needs both: with bit 25 set, a field 30 of 0 gives true and 5 gives false.
void CUserProfile::UpdateCachedFlags() {
  userOption2Bit31Clear_ = !IsBitSet(userOption2_, 31);
  userOption2Bit32Clear_ = !IsBitSet(userOption2_, 32);
  userOptionBit25Flag_ = field30Zero_ && IsBitSet(userOption_, 25);
  userOption3Bit3_ = IsBitSet(userOption3_, 3);
  userOption3Bit5_ = IsBitSet(userOption3_, 5);
}

// On false the caller's list is left untouched; on true it is overwritten, possibly with an empty
// one.
bool CUserProfile::GetTrackingFields(std::vector<TrackingFieldItem>& fields) const {
  if (!message_) return false;
  fields = trackingFields_;
  return true;
}

bool CUserProfile::IsHostVideoLocked() const {
  return IsBitSet(lockOptions_, 1);
}
bool CUserProfile::IsParticipantVideoLocked() const {
  return IsBitSet(lockOptions_, 2);
}
bool CUserProfile::IsAudioTypeLocked() const {
  return IsBitSet(lockOptions_, 3);
}
bool CUserProfile::IsJoinBeforeHostLocked() const {
  return IsBitSet(lockOptions_, 4);
}
bool CUserProfile::IsMuteUponEntryLocked() const {
  return IsBitSet(lockOptions_, 5);
}
bool CUserProfile::IsAutoRecordingLocked() const {
  return IsBitSet(lockOptions_, 9);
}
bool CUserProfile::IsPublicEventLocked() const {
  return IsBitSet(lockOptions_, 11);
}
bool CUserProfile::IsAudioWatermarkLocked() const {
  return IsBitSet(lockOptions_, 12);
}
bool CUserProfile::IsPersonalMeetingIdLocked() const {
  return IsBitSet(lockOptions_, 16);
}
bool CUserProfile::IsWaitingRoomLocked() const {
  return IsBitSet(lockOptions_, 17);
}
bool CUserProfile::IsJoinUrlInLocationLocked() const {
  return IsBitSet(lockOptions_, 18);
}
bool CUserProfile::IsMuteUponEntryByDefault() const {
  return IsBitSet(userOption3_, 6);
}
bool CUserProfile::IsUsePMIByDefault() const {
  return IsBitSet(userOption3_, 8);
}
bool CUserProfile::IsWaitingRoomByDefault() const {
  return IsBitSet(userOption3_, 9);
}
bool CUserProfile::IsUserOption3Bit7() const {
  return IsBitSet(userOption3_, 7);
}
bool CUserProfile::IsUserOption3Bit14Clear() const {
  return !IsBitSet(userOption3_, 14);
}
bool CUserProfile::IsUserOption3Bit27() const {
  return IsBitSet(userOption3_, 27);
}
bool CUserProfile::IsUserOption3Bit37() const {
  return IsBitSet(userOption3_, 37);
}
bool CUserProfile::IsUserOption3Bit38() const {
  return IsBitSet(userOption3_, 38);
}
bool CUserProfile::IsUserOptionBit5() const {
  return IsBitSet(userOption_, 5);
}
bool CUserProfile::IsUserOptionBit28() const {
  return IsBitSet(userOption_, 28);
}
bool CUserProfile::IsUserOptionBit30() const {
  return IsBitSet(userOption_, 30);
}
bool CUserProfile::IsUserOptionBit51Clear() const {
  return !IsBitSet(userOption_, 51);
}
bool CUserProfile::IsUserOption2Bit45() const {
  return IsBitSet(userOption2_, 45);
}
// Compares the whole number, not bits: 0 and 2 give false, 1 and 3 true.
bool CUserProfile::IsDialinOptionSet() const {
  return dialinOption_ != 0 && dialinOption_ != 2;
}
