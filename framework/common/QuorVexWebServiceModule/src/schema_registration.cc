/*
 * Keeps a table of the schema's default instances that is handed out only between registration and
 * shutdown. A static initializer fills it at load, later registration calls return early, and
 * protobuf's shutdown list empties it. One flag guards the table, so the accessors return null and
 * 0 while it is false.
 */
#include "webservice_schema/schema_registration.h"

#include <google/protobuf/stubs/common.h>

#include "meeting_schema_walk.h"

namespace com::quorvex::webapp::proto {
namespace {

// Plain flag without a lock: registration first runs during the module's
// static initialization, on the loading thread.
bool g_registered = false;
// Borrowed pointers: shutdown clears the slots but deletes nothing.
const google::protobuf::MessageLite* g_instances[kMeetingSchemaMessageCount] = {};

}  // namespace

void protobuf_AddDesc_meeting_2eproto() {
  if (g_registered) {
    return;
  }
  // Set before the work below, so a nested call returns at once.
  g_registered = true;
  GOOGLE_PROTOBUF_VERIFY_VERSION;
  const google::protobuf::MessageLite* const* instances = MeetingSchemaDefaultInstances();
  for (std::size_t i = 0; i < kMeetingSchemaMessageCount; ++i) {
    g_instances[i] = instances[i];
  }
  google::protobuf::internal::OnShutdown(&protobuf_ShutdownFile_meeting_2eproto);
}

void protobuf_ShutdownFile_meeting_2eproto() {
  for (const google::protobuf::MessageLite*& instance : g_instances) {
    instance = nullptr;
  }
  g_registered = false;
}

bool IsMeetingSchemaRegistered() {
  return g_registered;
}

const google::protobuf::MessageLite* const* MeetingSchemaRegisteredInstances() {
  return g_registered ? g_instances : nullptr;
}

std::size_t MeetingSchemaRegisteredCount() {
  return g_registered ? kMeetingSchemaMessageCount : 0;
}

// Runs the registration among the module's static initializers.
struct StaticDescriptorInitializer_meeting_2eproto {
  StaticDescriptorInitializer_meeting_2eproto() { protobuf_AddDesc_meeting_2eproto(); }
};
// The flag and the table are constant-initialized, so they are ready before this constructor runs.
static StaticDescriptorInitializer_meeting_2eproto static_descriptor_initializer_meeting_2eproto;

}  // namespace com::quorvex::webapp::proto
