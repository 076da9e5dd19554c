/*
 * Turns a base64 profile record into plain members and answers yes/no questions from single bits
 * of its option words. ParsePB copies the fields that the record has; one that is absent leaves
 * its member as it was, so a second parse on the same object can mix old and new values. The
 * queries read only those members, so before a parse they answer from the initial values.
 */
#include "mailaddin/state/user_profile.h"

#include "winhelpers/json_text.h"

#include "webservice_schema/record_base64.h"
#include "webservice_schema/schema_reader.h"
#include "wlog/wlog.h"

namespace proto = com::quorvex::webapp::proto;
using winhelpers::FromUtf8;

namespace {

// `bit` counts from 0 at the low end and must stay below 64. The 64-bit parameter matters, as bit
// 32 would lie outside a 32-bit word.
bool IsBitSet(unsigned long long word, int bit) {
  return ((word >> bit) & 1u) != 0;
}

constexpr int kSubjectChangeIgnoredBit = 32;  // of the second option word
constexpr int kJoinUrlNotAddedBit = 14;       // of the third option word
constexpr int kJoinUrlLockedBit = 18;         // of the lock word

}  // namespace

CUserProfile::CUserProfile() = default;
CUserProfile::~CUserProfile() = default;

bool CUserProfile::ParsePB(const Text& text) {
  // Leaves before anything is replaced, so message_ and the members keep their former values.
  if (text.IsEmpty()) return false;
  message_ = std::make_unique<proto::UserProfile>();
  // A damaged record keeps what was read before the damage.
  proto::ReadSchemaMessage(proto::DecodeRecordBase64(winhelpers::ToUtf8(text.c_str())), message_.get());
  const proto::UserProfile& p = *message_;
  if (p.has_user_option()) userOption_ = static_cast<unsigned long long>(p.user_option());
  if (p.has_user_option2()) userOption2_ = static_cast<unsigned long long>(p.user_option2());
  if (p.has_user_option3()) userOption3_ = static_cast<unsigned long long>(p.user_option3());
  if (p.has_lock_option()) lockWord_ = static_cast<unsigned long long>(p.lock_option());
  if (p.has_text_14()) personalLink_ = FromUtf8(p.text_14());
  if (p.has_host_id()) accountId_ = FromUtf8(p.host_id());
  // The sense is turned round: basic_user 0 means paid, any other value not paid.
  if (p.has_basic_user()) paid_ = p.basic_user() == 0;
  WLOG(2) << L"MailAddin ParsePB Host is paid user " << (paid_ ? 1 : 0);
  // Worked out on each parse, even when the record lacks the second word; the bit then comes from
  // the value already held.
  subjectChangeTracked_ = !IsBitSet(userOption2_, kSubjectChangeIgnoredBit);
  return true;
}

bool CUserProfile::IsAddJoinUrlDefault() const {
  // A set bit means "not added", so a word of 0 gives true.
  return !IsBitSet(userOption3_, kJoinUrlNotAddedBit);
}

bool CUserProfile::IsJoinUrlLocked() const {
  return IsBitSet(lockWord_, kJoinUrlLockedBit);
}
