// Registration of the schema and the declaration order of its messages.
#include "webservice_schema/schema_registration.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "meeting_schema_walk.h"

namespace proto = com::quorvex::webapp::proto;

namespace {

// The schema's messages in declaration order.
const std::vector<std::string> kDeclarationOrder = {"AttendeeProto",
                                                    "AttendeeListProto",
                                                    "InterpreterProto",
                                                    "InterpreterListProto",
                                                    "CountryCodeProto",
                                                    "CountryCodeListProto",
                                                    "H323DeviceProto",
                                                    "RCProto",
                                                    "PreAssignBoItemProto",
                                                    "MeetingProto",
                                                    "ThirdPartAttendeeInfo",
                                                    "AuthProto",
                                                    "RecordingReminderProto",
                                                    "PreAssignBoListProto",
                                                    "CalloutSIPTrunk",
                                                    "MeetingSettingForH323",
                                                    "MeetingListProto",
                                                    "FriendProto",
                                                    "FriendListProto",
                                                    "UserGroup",
                                                    "BrandingInfo",
                                                    "FileIntegration",
                                                    "FileIntegrationList",
                                                    "E2EKMSInfo",
                                                    "BandwidthLimitation",
                                                    "BandwidthLimitationList",
                                                    "UserPhoneInfo",
                                                    "UserProfile",
                                                    "DisclaimerPrivacyProto",
                                                    "LoginMeetingAuthProto",
                                                    "KREncryptionInfo",
                                                    "UpgradeInfo",
                                                    "LedHZ",
                                                    "CheckInInfo",
                                                    "BillingStatus",
                                                    "KeyValOption",
                                                    "ChannelLimitation",
                                                    "MessengerOptions",
                                                    "OperationTime",
                                                    "ClientSettings",
                                                    "SipPhoneIntegration",
                                                    "TrackingField",
                                                    "ProfileAmendment",
                                                    "ChangedBits",
                                                    "MediaDeviceSetting",
                                                    "RoomProfileTemplate",
                                                    "RemoteControlRequestProto",
                                                    "UpgradeRomREQ",
                                                    "UpgradeDowngradeREQ",
                                                    "RestartOSREQ",
                                                    "AutoLoginREQ",
                                                    "RemoteControlResponseProto",
                                                    "MeetingREQ",
                                                    "InviteContactREQ",
                                                    "JoinMeetingREQ",
                                                    "CalendarEvent",
                                                    "ProfileAmendmentREQ",
                                                    "ChangedField",
                                                    "RestartKRREQ",
                                                    "LeaveMeetingREQ",
                                                    "JoinDirectShareMeetingREQ",
                                                    "UploadKivoLogsREQ",
                                                    "KRInfos",
                                                    "KRMeetingPeopleCount",
                                                    "KRSettingsDeviceInfos",
                                                    "DeviceInfo",
                                                    "MDMDeviceInfo",
                                                    "VirtualBackground",
                                                    "KRVirtualBackground",
                                                    "KRVirtualBackgroundList",
                                                    "Rooms",
                                                    "CallProto",
                                                    "MeetingStatusProto",
                                                    "MeetingStatusListProto",
                                                    "TeleConfBridge",
                                                    "TeleConfParams",
                                                    "CreateTeleConfResult",
                                                    "MeetingToken",
                                                    "UICommandProto",
                                                    "UICommandListProto",
                                                    "LogProto",
                                                    "LogListProto",
                                                    "ContactProto",
                                                    "ContactListProto",
                                                    "PhoneProto",
                                                    "PhotoContactProto",
                                                    "PhoneContactListProto",
                                                    "VenueLink",
                                                    "KivoPresence",
                                                    "KivoPresence.Alert",
                                                    "AlternativeHost",
                                                    "ColocationRegion",
                                                    "Request",
                                                    "SSODomain",
                                                    "ServerDomain",
                                                    "KRAlertOptions",
                                                    "RCUserStub",
                                                    "RCUsers",
                                                    "SDKAuthResp",
                                                    "Response",
                                                    "RefreshGoogleToken",
                                                    "Marketplace",
                                                    "SubscribeData",
                                                    "SubscribeConfig",
                                                    "CMRStorage",
                                                    "IPInfo",
                                                    "NumberProto",
                                                    "ProxyServer",
                                                    "ProxyServerMap",
                                                    "SDKContext",
                                                    "LCPRecordItem",
                                                    "LaunchConfParameter",
                                                    "RecordingProto",
                                                    "RecordMeetingListProto",
                                                    "RecordMeetingProto",
                                                    "LocalRecordingProto",
                                                    "LocalRecordingListProto",
                                                    "PACInfo",
                                                    "PACMeeting",
                                                    "RoomRendererOptions",
                                                    "RendererGlobalOption",
                                                    "RendererOption",
                                                    "AllDailinNumbersProto",
                                                    "AllDailinNumbers",
                                                    "TSPProto",
                                                    "TSPAccountProto",
                                                    "BroadcastMeetingItem",
                                                    "BroadcastChannel",
                                                    "RemoteSessionProto",
                                                    "RemoteSessionResponse",
                                                    "BroadcastStatus",
                                                    "AvailableDialinCountry",
                                                    "CloudPBX",
                                                    "PBXNumber",
                                                    "CloudPBXCallLog",
                                                    "PBXSyncResponse",
                                                    "PBXCallLog",
                                                    "PBXVoiceMail",
                                                    "PBXAttachment",
                                                    "SplashPageForWaitingRoom"};

// The classes of meeting.pb.h in the order protoc defines them.
const std::vector<std::string> kGeneratedClasses = {
#include "generated_class_order.inc"
};

// Turns a schema name into the C++ class name that protoc gives it, by replacing each dot with an
// underscore in a copy. "KivoPresence.Alert" becomes "KivoPresence_Alert", while a name without a
// dot, such as "MeetingProto", comes back unchanged.
std::string ClassName(const std::string& schema_name) {
  std::string name = schema_name;
  for (char& c : name) {
    if (c == '.') {
      c = '_';
    }
  }
  return name;
}

// Makes no registration call of its own, so on a first run it passes only if loading the program
// has already registered the schema. The fatal checks come first because the loop indexes the
// registered array without any further test.
TEST(SchemaRegistration, RunsAtModuleLoadAndRegistersEveryMessageInDeclarationOrder) {
  // Pins the size of the list above as a literal. The next count is compared with that list, so a
  // message dropped from both the schema and the list would otherwise go unnoticed. Adding a
  // message means changing this number, the one in the last test and the index 139 further down.
  ASSERT_EQ(140u, kDeclarationOrder.size());
  // Must hold before the array is read: without a registration the pointer to the instances is
  // null, as the last test shows.
  ASSERT_TRUE(proto::IsMeetingSchemaRegistered());
  // Fatal rather than a mere expectation, because equal counts are what keep instances[i] inside
  // the registered array for every i of the loop.
  ASSERT_EQ(kDeclarationOrder.size(), proto::MeetingSchemaRegisteredCount());
  // An array of pointers to constant messages, one slot for each registered message. The test only
  // reads through it and frees nothing.
  const google::protobuf::MessageLite* const* instances = proto::MeetingSchemaRegisteredInstances();
  for (std::size_t i = 0; i < kDeclarationOrder.size(); ++i) {
    // The type name is the package followed by the schema name with its dots kept, so the nested
    // message is expected as "com.quorvex.webapp.proto.KivoPresence.Alert" and the list entry is
    // used without ClassName. A mismatch doesn't end the loop, and the streamed index tells which
    // position differs; one misplaced message therefore shows up as a run of failures.
    EXPECT_EQ("com.quorvex.webapp.proto." + kDeclarationOrder[i], instances[i]->GetTypeName()) << i;
  }
}

// Compares two constant lists and touches no registration, so its result doesn't depend on which
// tests ran before it. The expected order is derived from the declaration order in two steps:
// rename every entry to its class name, then correct the one place where protoc departs from that
// order.
TEST(SchemaRegistration, GeneratedClassesFollowTheDeclarationOrder) {
  // protoc defines a nested class right before the class that holds it; apart
  // from that its classes stand in declaration order.
  std::vector<std::string> expected;
  // The vector has to be complete before an iterator into it is taken below, since a later
  // push_back could reallocate it and leave that iterator dangling.
  for (const std::string& name : kDeclarationOrder) {
    expected.push_back(ClassName(name));
  }
  // The search compares whole strings, so it stops at the outer class and can't match
  // "KivoPresence_Alert".
  const auto outer = std::find(expected.begin(), expected.end(), "KivoPresence");
  // Guards the swap, which dereferences this iterator and the one after it. The second exists
  // because the nested message directly follows its holder in the declaration list.
  ASSERT_NE(expected.end(), outer);
  // Turns KivoPresence, KivoPresence_Alert into KivoPresence_Alert, KivoPresence. One swap is
  // enough because the list has a single dotted name, standing right after its holder; a further
  // nested message would need its own adjustment here.
  std::iter_swap(outer, outer + 1);
  // Comparing the vectors as a whole catches a missing class, an extra one and a changed order
  // alike.
  EXPECT_EQ(expected, kGeneratedClasses);
}

// Compares addresses and not contents: a registered entry has to be the very object that
// default_instance() returns, so an equal copy would fail.
TEST(SchemaRegistration, DefaultInstancesAreTheGettersAnswers) {
  // The array is null unless the schema is registered, so this test relies on the registration
  // being in place when it starts.
  const google::protobuf::MessageLite* const* instances = proto::MeetingSchemaRegisteredInstances();
  // Indexes 0, 9 and 139 are positions in kDeclarationOrder: the first message, MeetingProto and
  // the last one. Inserting or removing a message ahead of one of them shifts its index.
  EXPECT_EQ(&proto::AttendeeProto::default_instance(), instances[0]);
  EXPECT_EQ(&proto::MeetingProto::default_instance(), instances[9]);
  // default_instance() is a static member, so the call is resolved by the type that
  // attendee_list() returns, which ties that field of MeetingProto to AttendeeListProto.
  EXPECT_EQ(&proto::MeetingProto::default_instance().attendee_list().default_instance(),
            &proto::AttendeeListProto::default_instance());
  EXPECT_EQ(&proto::SplashPageForWaitingRoom::default_instance(), instances[139]);
}

// Takes the registration through a repeated call, a shutdown and a new registration. The state
// belongs to the whole process and the other tests read it, so the sequence has to end with the
// schema registered again.
TEST(SchemaRegistration, RegistrationRunsOnceAndAgainAfterShutdown) {
  const google::protobuf::MessageLite* const* before = proto::MeetingSchemaRegisteredInstances();
  // The schema is already registered here, so this second call must leave the existing array where
  // it is; the address saved above shows whether it did.
  proto::protobuf_AddDesc_meeting_2eproto();
  EXPECT_EQ(before, proto::MeetingSchemaRegisteredInstances());

  // From here until the next registration call the array is gone, and the pointer saved in before
  // must not be used any more.
  proto::protobuf_ShutdownFile_meeting_2eproto();
  // Shutdown has to reset both the flag and the pointer, so that code asking either one sees the
  // same unregistered state.
  EXPECT_FALSE(proto::IsMeetingSchemaRegistered());
  EXPECT_EQ(nullptr, proto::MeetingSchemaRegisteredInstances());
  // Default instances are constant data: they outlive the registration.
  EXPECT_EQ("com.quorvex.webapp.proto.UserProfile", proto::UserProfile::default_instance().GetTypeName());

  // Registration has to work again after a shutdown, so a guard that lets it run just once per
  // process would fail here. The call also restores the state that the other tests need.
  proto::protobuf_AddDesc_meeting_2eproto();
  EXPECT_TRUE(proto::IsMeetingSchemaRegistered());
  // The count must be 140 again and not 280: a new registration starts from nothing instead of
  // adding to the entries of the earlier one.
  EXPECT_EQ(140u, proto::MeetingSchemaRegisteredCount());
}

}  // namespace
