// File-level registration of the schema `meeting`.
//
// protobuf_AddDesc_meeting_2eproto registers the schema once per module: it
// checks that the headers the generated code was built with match the linked
// runtime (a mismatch is a fatal error of the runtime), visits the default
// instance of every message in declaration order and hands
// protobuf_ShutdownFile_meeting_2eproto to the runtime's shutdown list. It runs
// at module load (a static initializer in schema_registration.cc) and again,
// as a no-op, from every ReadSchemaMessage call, so it has run before any
// message is read. It takes no lock: it runs first on the loading thread.
//
// The generated classes build their default instances as constant data, so
// the default instances exist before registration and are never freed;
// registration does not create them, and shutdown frees nothing.
#pragma once

#include <cstddef>

#include <google/protobuf/message_lite.h>

namespace com::quorvex::webapp::proto {

void protobuf_AddDesc_meeting_2eproto();

// Forgets the registration; the next protobuf_AddDesc_meeting_2eproto call
// registers again. Runs from the runtime's library shutdown, which the system
// never invokes.
void protobuf_ShutdownFile_meeting_2eproto();

// True once protobuf_AddDesc_meeting_2eproto has run (and shutdown has not).
bool IsMeetingSchemaRegistered();

// The default instances in the order registration visited them (declaration
// order); null before registration. MeetingSchemaRegisteredCount() of them.
const google::protobuf::MessageLite* const* MeetingSchemaRegisteredInstances();
std::size_t MeetingSchemaRegisteredCount();

}  // namespace com::quorvex::webapp::proto
