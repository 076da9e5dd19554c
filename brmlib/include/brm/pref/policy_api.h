// Typed access by policy id to the values in force (the policy provider's),
// the user's own settings, and the base of the bridge that keeps the user's
// settings in step between two processes.
//
// Ids 0 to 242 are accepted; anything else (243, larger, negative) is
// refused. Queries return 1 when a value was found and leave `value` as it
// was otherwise; the optional flags are "locked" (a mandatory source holds
// the value) and "the user's own value". Ids 21 and 22 (crash-dump and
// memory-log upload) live in the application context's settings file,
// section "CorvanthisChat", unless a mandatory source fixes them.
#pragma once

#include <brm/export.h>
#include <brm/pref/policy_descriptor.h>
#include <brm/text/cstring.h>

namespace kpref {
class IPolicyUpdateObserver;
}

namespace Brm {

class BrmMQ_Msg;

BRM_API int QueryBooleanPolicyValueFromMemory(kpref::kPolicyId id, int& value, bool* locked, bool* user);
BRM_API int QueryInt32PolicyValueFromMemory(kpref::kPolicyId id, int& value, bool* locked, bool* user);
BRM_API int QueryStringPolicyValueFromMemory(kpref::kPolicyId id, CStringT<wchar_t>& value, bool* locked,
                                             bool* user);

// The user's own setting. With `notify` the provider tells its observers at
// once (all but `source`), else the change waits for the next notification.
// 1 when the user's value is now the one given (of the kind given): ids 21
// and 22 answer 0 when there is no application context or its settings file
// could not be written.
BRM_API int UpdateUserSettingAsBoolean(kpref::kPolicyId id, const int& value, int notify,
                                       kpref::IPolicyUpdateObserver* source);
BRM_API int UpdateUserSettingAsInt32(kpref::kPolicyId id, const int& value, int notify,
                                     kpref::IPolicyUpdateObserver* source);
BRM_API int UpdateUserSettingAsString(kpref::kPolicyId id, const CStringT<wchar_t>& value, int notify,
                                      kpref::IPolicyUpdateObserver* source);

// Told when the user's own settings changed, with their packed text.
class BRM_API IPolicySettingObserver {
 public:
  virtual void OnUserManualPolicyUpdated(const CStringT<char>& packed) = 0;
  virtual ~IPolicySettingObserver();
};

// The base of a bridge that keeps the user's settings in step with a peer
// process: local changes go out as message 30010, a snapshot as 30011, and
// the same messages coming in are applied (30011 replaces the user's
// settings as a whole). The derived class supplies the transport; it must
// hand the handlers only messages from a peer it has checked to be one of
// the user's own processes, since a 30011 rewrites every setting.
class BRM_API IPolicySettingIPCAdaptor : public IPolicySettingObserver {
 public:
  IPolicySettingIPCAdaptor();
  IPolicySettingIPCAdaptor(const IPolicySettingIPCAdaptor& other);
  virtual void OnUserManualPolicyUpdated(const CStringT<char>& packed);
  virtual ~IPolicySettingIPCAdaptor();
  // Sends the user's current settings (30011); nothing without a provider
  // or a user store.
  void InitRemoteUserPolicySettings();

 protected:
  // Delivers the message to the peer and becomes its owner.
  virtual void SendPolicyMessage(BrmMQ_Msg* message) = 0;
  // Apply a message of id 30010 (an update) or 30011 (a replacement); a
  // null message, one of another id, or one that does not parse is
  // dropped. The message stays the caller's.
  void HandlePolicyUpdatedMessage(const BrmMQ_Msg* message);
  void HandleInitUserPolicySettingsMessage(const BrmMQ_Msg* message);
};

}  // namespace Brm
