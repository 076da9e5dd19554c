// The DISPID caches of the host's object types: one per type and process,
// shared by every caller, since the host answers a member name with the same
// DISPID on every object of one type. Outlook's user-interface thread only.
#pragma once

#include "platform/disp_id_cache.h"

namespace host_ids {

platform::DispIdCache& Application();
platform::DispIdCache& Namespace();
platform::DispIdCache& Explorer();
platform::DispIdCache& Inspector();
platform::DispIdCache& Inspectors();
platform::DispIdCache& Appointment();
platform::DispIdCache& Recipients();
platform::DispIdCache& Recipient();
platform::DispIdCache& Attachments();
platform::DispIdCache& Attachment();
platform::DispIdCache& Folder();
platform::DispIdCache& View();
platform::DispIdCache& LanguageSettings();
platform::DispIdCache& Selection();
platform::DispIdCache& AddressEntry();
platform::DispIdCache& TimeZone();
platform::DispIdCache& UserProperties();
platform::DispIdCache& UserProperty();

}  // namespace host_ids
