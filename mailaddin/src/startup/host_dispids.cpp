/*
 * Keeps one member-id cache for each kind of host object, shared by all callers in the module.
 * Each accessor picks its slot through Cache, so the object passed to a late-bound call and the
 * accessor used with it have to be of the same kind: ids are specific to a type, and a mixed-up
 * pair could call the wrong member.
 */
#include "mailaddin/startup/host_dispids.h"

namespace host_ids {
namespace {

enum Type {
  kApplication,
  kNamespace,
  kExplorer,
  kInspector,
  kInspectors,
  kAppointment,
  kRecipients,
  kRecipient,
  kAttachments,
  kAttachment,
  kFolder,
  kView,
  kLanguageSettings,
  kSelection,
  kAddressEntry,
  kTimeZone,
  kUserProperties,
  kUserProperty,
  // Sizes the cache array, so it has to stay last; a new type goes above it.
  kTypeCount
};

platform::DispIdCache& Cache(Type type) {
  // Built on the first call, which spares other static initialisers any dependence on the order of
  // construction.
  static platform::DispIdCache caches[kTypeCount];
  return caches[type];
}

}  // namespace

platform::DispIdCache& Application() {
  return Cache(kApplication);
}
platform::DispIdCache& Namespace() {
  return Cache(kNamespace);
}
platform::DispIdCache& Explorer() {
  return Cache(kExplorer);
}
platform::DispIdCache& Inspector() {
  return Cache(kInspector);
}
platform::DispIdCache& Inspectors() {
  return Cache(kInspectors);
}
platform::DispIdCache& Appointment() {
  return Cache(kAppointment);
}
platform::DispIdCache& Recipients() {
  return Cache(kRecipients);
}
platform::DispIdCache& Recipient() {
  return Cache(kRecipient);
}
platform::DispIdCache& Attachments() {
  return Cache(kAttachments);
}
platform::DispIdCache& Attachment() {
  return Cache(kAttachment);
}
platform::DispIdCache& Folder() {
  return Cache(kFolder);
}
platform::DispIdCache& View() {
  return Cache(kView);
}
platform::DispIdCache& LanguageSettings() {
  return Cache(kLanguageSettings);
}
platform::DispIdCache& Selection() {
  return Cache(kSelection);
}
platform::DispIdCache& AddressEntry() {
  return Cache(kAddressEntry);
}
platform::DispIdCache& TimeZone() {
  return Cache(kTimeZone);
}
platform::DispIdCache& UserProperties() {
  return Cache(kUserProperties);
}
platform::DispIdCache& UserProperty() {
  return Cache(kUserProperty);
}

}  // namespace host_ids
