// CUserProfile: the signed-in account's profile, a base64 text of the
// schema message UserProfile, with its option words, tracking fields and
// data-centre regions, and the yes/no questions asked of them.
//
// Each parse replaces the message. A field that is absent leaves its member
// as the previous profile set it; the tracking fields and regions are
// rebuilt at every parse.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "brm/text/cstring.h"
#include "meeting.pb.h"

struct TrackingFieldItem {
  Brm::CStringT<wchar_t> id;
  Brm::CStringT<wchar_t> trackingField;  // the field's name
  Brm::CStringT<wchar_t> trackingValue;  // the recommended values
  Brm::CStringT<wchar_t> mtValue;
  bool required = false;
};

class CUserProfile {
 public:
  using RegionList = std::vector<std::pair<Brm::CStringT<wchar_t>, Brm::CStringT<wchar_t>>>;

  CUserProfile();
  ~CUserProfile();
  CUserProfile(const CUserProfile&) = delete;
  CUserProfile& operator=(const CUserProfile&) = delete;

  // False, with nothing changed, for an empty text; true otherwise, also
  // for a damaged text (what could be read is kept).
  bool ParseFromBase64(const Brm::CStringT<wchar_t>& text);

  // The message, null until a profile was parsed.
  const com::quorvex::webapp::proto::UserProfile* GetProto() const { return message_.get(); }
  // False without a message; else copies the tracking fields.
  bool GetTrackingFields(std::vector<TrackingFieldItem>& fields) const;
  // (code, name) pairs of the profile's region entries.
  const RegionList& GetKeyValueList() const { return regions_; }
  Brm::CStringT<wchar_t> GetEmail() const { return email_; }
  bool IsPaidUser() const { return paid_; }

  bool IsHostVideoLocked() const;
  bool IsParticipantVideoLocked() const;
  bool IsAudioTypeLocked() const;
  bool IsJoinBeforeHostLocked() const;
  bool IsMuteUponEntryLocked() const;
  bool IsAutoRecordingLocked() const;
  bool IsPublicEventLocked() const;
  bool IsAudioWatermarkLocked() const;
  bool IsPersonalMeetingIdLocked() const;
  bool IsWaitingRoomLocked() const;
  bool IsJoinUrlInLocationLocked() const;
  bool IsPublicEventByDefault() const { return userOption3Bit5_; }
  bool IsMuteUponEntryByDefault() const;
  bool IsUsePMIByDefault() const;
  bool IsWaitingRoomByDefault() const;
  bool IsUserOption3Bit3() const { return userOption3Bit3_; }
  bool IsUserOption3Bit7() const;
  bool IsUserOption3Bit14Clear() const;
  bool IsUserOption3Bit27() const;
  bool IsUserOption3Bit37() const;
  bool IsUserOption3Bit38() const;
  bool IsUserOptionBit5() const;
  bool IsUserOptionBit28() const;
  bool IsUserOptionBit30() const;
  bool IsUserOptionBit51Clear() const;
  bool IsUserOptionBit25Flag() const { return userOptionBit25Flag_; }
  bool IsUserOption2Bit31Clear() const { return userOption2Bit31Clear_; }
  bool IsUserOption2Bit32Clear() const { return userOption2Bit32Clear_; }
  bool IsUserOption2Bit45() const;
  // False when the dial-in option value is 0 or 2, true for any other.
  bool IsDialinOptionSet() const;

 private:
  void UpdateCachedFlags();

  std::unique_ptr<com::quorvex::webapp::proto::UserProfile> message_;
  std::uint64_t userOption_ = 0;
  std::uint64_t userOption2_ = 0;
  std::uint64_t userOption3_ = 0;
  std::uint64_t lockOptions_ = 0;
  Brm::CStringT<wchar_t> email_;
  bool paid_ = true;
  bool field30Zero_ = false;
  std::int64_t dialinOption_ = 0;
  std::vector<TrackingFieldItem> trackingFields_;
  RegionList regions_;
  bool userOption2Bit31Clear_ = true;
  bool userOption2Bit32Clear_ = true;
  bool userOptionBit25Flag_ = true;
  bool userOption3Bit3_ = false;
  bool userOption3Bit5_ = false;
};
