// The add-in's user profile: the few answers the add-in needs from the base64
// UserProfile record in the user configuration's "profile" member.
//
// A profile that lacks a field keeps the value an earlier profile gave it, so
// a partial record never resets what is known. This is the add-in's own
// class; the scheduling component has another of the same name.
#pragma once

#include <memory>

#include "brm/text/cstring.h"
#include "meeting.pb.h"

class CUserProfile {
 public:
  using Text = Brm::CStringT<wchar_t>;

  CUserProfile();
  virtual ~CUserProfile();
  CUserProfile(const CUserProfile&) = delete;
  CUserProfile& operator=(const CUserProfile&) = delete;

  // Decodes a base64 UserProfile through the schema's reader and takes the
  // fields it holds. False only for an empty text, which changes nothing.
  bool ParsePB(const Text& text);

  // Field 12 was 0 in the last profile that had it; true until then.
  bool IsPaidUser() const { return paid_; }
  // Bit 32 of the second option word (field 47) is clear.
  bool IsSubjectChangeTracked() const { return subjectChangeTracked_; }
  // Bit 14 of the third option word (field 68) is clear.
  bool IsAddJoinUrlDefault() const;
  // Bit 18 of the lock word (field 69) is set.
  bool IsJoinUrlLocked() const;
  const Text& GetPersonalLink() const { return personalLink_; }
  const Text& GetAccountId() const { return accountId_; }
  // The last decoded profile, or null before the first.
  const com::quorvex::webapp::proto::UserProfile* GetMessage() const { return message_.get(); }

 private:
  unsigned long long userOption_ = 0;
  unsigned long long userOption2_ = 0;
  unsigned long long userOption3_ = 0;
  unsigned long long lockWord_ = 0;
  std::unique_ptr<com::quorvex::webapp::proto::UserProfile> message_;
  Text personalLink_;
  Text accountId_;
  bool paid_ = true;
  bool subjectChangeTracked_ = true;
};
