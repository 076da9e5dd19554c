#include <brm/app/app_context.h>
#include <brm/messaging/message_catalogue.h>
#include <brm/messaging/message_frame.h>
#include <brm/pref/policy_api.h>
#include <brm/pref/policy_provider.h>
#include <brm/text/a2b.h>

#include <memory>
#include <string>

namespace Brm {

namespace {

const wchar_t kSection[] = L"CorvanthisChat";
const int kPolicyUpdatedId = 30010;
const int kInitUserPolicySettingsId = 30011;

bool IsPolicyId(int id) {
  return static_cast<unsigned int>(id) < static_cast<unsigned int>(kpref::kPolicyIdCount);
}

// The settings-file key of ids 21 and 22, else null.
const wchar_t* SettingsFileKey(int id) {
  if (id == kpref::kPolicy_EnableAutoUploadDumps) return L"conf.crash.enable.auto.uploaddumps";
  if (id == kpref::kPolicy_EnableAutoUploadMemlogs) return L"conf.crash.enable.auto.uploadmemlogs";
  return nullptr;
}

// The id's item and its value in force, or null.
const Value* ValueInForce(int id, kpref::IConfigItem** item) {
  *item = nullptr;
  if (!IsPolicyId(id)) return nullptr;
  kpref::IPolicyProvider* provider = kpref::GetPolicyProvider();
  if (!provider) return nullptr;
  *item = provider->GetConfigItem(id);
  return *item ? (*item)->GetEffectiveValue() : nullptr;
}

void SetFlags(const kpref::IConfigItem* item, bool* locked, bool* user) {
  if (locked) *locked = !item->IsModifiable();
  if (user) *user = item->IsUserValue();
}

int UpdateUserValue(int id, Value* value, int notify, kpref::IPolicyUpdateObserver* source) {
  kpref::IPolicyProvider* provider = kpref::GetPolicyProvider();
  if (!IsPolicyId(id) || !provider || !value) {
    delete value;
    return 0;
  }
  // The answer is what the provider now holds as the user's value, not
  // that it was asked.
  const std::unique_ptr<Value> wanted(value->DeepCopy());
  provider->SetUserValue(id, value, notify, source);
  kpref::IConfigItem* item = provider->GetConfigItem(id);
  return item && kpref::IsSameValue(item->GetSourceValue(kpref::kPolicySourceUser), wanted.get()) ? 1 : 0;
}

// The frame's id when it is one of ours, else 0.
int FrameId(const BrmMQ_Msg* message) {
  const BrmInternelMsg* frame = dynamic_cast<const BrmInternelMsg*>(message);
  return frame ? frame->GetMessageId() : 0;
}

template <typename Message>
void ApplyPacked(const BrmMQ_Msg* message, int expectedId, int full) {
  // ParseMsg reads any frame it is given; only the expected message may
  // touch the user's settings.
  if (!message || FrameId(message) != expectedId) return;
  Message parsed;
  if (!parsed.ParseMsg(message)) return;
  kpref::IPolicyProvider* provider = kpref::GetPolicyProvider();
  if (!provider) return;
  provider->ApplyUserSettings(&parsed.Get_packed_settings(), full);
}

}  // namespace

int QueryBooleanPolicyValueFromMemory(kpref::kPolicyId id, int& value, bool* locked, bool* user) {
  if (user) *user = false;
  bool isLocked = false;
  int result = 0;
  kpref::IConfigItem* item = nullptr;
  if (const Value* found = ValueInForce(id, &item)) {
    bool boolean = false;
    int integer = -1;
    if (found->GetAsBoolean(&boolean)) {
      value = boolean ? 1 : 0;
      result = 1;
    } else if (found->GetAsInteger(&integer)) {
      value = integer == 1 ? 1 : 0;
      result = 1;
    }
    if (result) {
      isLocked = !item->IsModifiable();
      if (user) *user = item->IsUserValue();
    }
  }
  const wchar_t* fileKey = SettingsFileKey(id);
  if (fileKey && !isLocked) {
    if (IQVXAppContext* context = GetAppContext()) {
      CStringT<wchar_t> text;
      if (context->GetStringValue(CStringT<wchar_t>(fileKey), text, CStringT<wchar_t>(kSection))) {
        value = text.Compare(L"true") == 0 ? 1 : 0;
        if (user) *user = true;
        result = 1;
      }
    }
  }
  if (locked) *locked = isLocked;
  return result;
}

int QueryInt32PolicyValueFromMemory(kpref::kPolicyId id, int& value, bool* locked, bool* user) {
  if (locked) *locked = false;
  if (user) *user = false;
  kpref::IConfigItem* item = nullptr;
  const Value* found = ValueInForce(id, &item);
  if (!found || !found->GetAsInteger(&value)) return 0;
  SetFlags(item, locked, user);
  return 1;
}

int QueryStringPolicyValueFromMemory(kpref::kPolicyId id, CStringT<wchar_t>& value, bool* locked,
                                     bool* user) {
  if (locked) *locked = false;
  if (user) *user = false;
  kpref::IConfigItem* item = nullptr;
  const Value* found = ValueInForce(id, &item);
  std::string text;
  if (!found || !found->GetAsString(&text)) return 0;
  // An empty text leaves the caller's string as it was.
  if (!text.empty()) value = A2BT<65001, char, wchar_t>(text.data(), text.size());
  SetFlags(item, locked, user);
  return 1;
}

int UpdateUserSettingAsBoolean(kpref::kPolicyId id, const int& value, int notify,
                               kpref::IPolicyUpdateObserver* source) {
  if (!IsPolicyId(id)) return 0;
  if (const wchar_t* fileKey = SettingsFileKey(id)) {
    // Nothing written is no success: the caller would believe the user's
    // choice kept.
    IQVXAppContext* context = GetAppContext();
    if (!context) return 0;
    return context->SetStringValue(CStringT<wchar_t>(fileKey), CStringT<wchar_t>(value ? L"true" : L"false"),
                                   CStringT<wchar_t>(kSection))
               ? 1
               : 0;
  }
  return UpdateUserValue(id, Value::CreateBooleanValue(value != 0), notify, source);
}

int UpdateUserSettingAsInt32(kpref::kPolicyId id, const int& value, int notify,
                             kpref::IPolicyUpdateObserver* source) {
  if (!IsPolicyId(id) || !kpref::GetPolicyProvider()) return 0;
  return UpdateUserValue(id, Value::CreateIntegerValue(value), notify, source);
}

int UpdateUserSettingAsString(kpref::kPolicyId id, const CStringT<wchar_t>& value, int notify,
                              kpref::IPolicyUpdateObserver* source) {
  if (!IsPolicyId(id) || !kpref::GetPolicyProvider()) return 0;
  const A2BT<65001, wchar_t, char> utf8(value.c_str());
  return UpdateUserValue(id, Value::CreateStringValue(std::string(utf8.c_str(), utf8.GetLength())), notify,
                         source);
}

IPolicySettingObserver::~IPolicySettingObserver() {}

IPolicySettingIPCAdaptor::IPolicySettingIPCAdaptor() {}

IPolicySettingIPCAdaptor::IPolicySettingIPCAdaptor(const IPolicySettingIPCAdaptor&)
    : IPolicySettingObserver() {}

IPolicySettingIPCAdaptor::~IPolicySettingIPCAdaptor() {}

void IPolicySettingIPCAdaptor::OnUserManualPolicyUpdated(const CStringT<char>& packed) {
  CQVMBMessage_PolicyUpdated message;
  message.Set_packed_settings(packed);
  if (BrmMQ_Msg* frame = message.MakeMsg(-1)) SendPolicyMessage(frame);
}

void IPolicySettingIPCAdaptor::InitRemoteUserPolicySettings() {
  kpref::IPolicyProvider* provider = kpref::GetPolicyProvider();
  if (!provider) return;
  CStringT<char> packed;
  if (!provider->PackUserSettings(&packed)) return;
  CQVMBMessage_InitUserPolicySettings message;
  message.Set_packed_settings(packed);
  if (BrmMQ_Msg* frame = message.MakeMsg(-1)) SendPolicyMessage(frame);
}

void IPolicySettingIPCAdaptor::HandlePolicyUpdatedMessage(const BrmMQ_Msg* message) {
  ApplyPacked<CQVMBMessage_PolicyUpdated>(message, kPolicyUpdatedId, 0);
}

void IPolicySettingIPCAdaptor::HandleInitUserPolicySettingsMessage(const BrmMQ_Msg* message) {
  ApplyPacked<CQVMBMessage_InitUserPolicySettings>(message, kInitUserPolicySettingsId, 1);
}

}  // namespace Brm
