// Hostile input: mutated and random records read into the three records the
// system parses from the meeting client. No crash, no leak, and nothing that
// was skipped stays in the message.
#include "webservice_schema/schema_reader.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace proto = com::quorvex::webapp::proto;

// Live-allocation count of the whole program (protobuf included: it is
// linked statically and allocates through the global operator new).
namespace {
std::atomic<long long> g_live_allocations{0};

void* Allocate(std::size_t size) {
  void* p = std::malloc(size == 0 ? 1 : size);
  if (!p) throw std::bad_alloc();
  ++g_live_allocations;
  return p;
}

void Release(void* p) noexcept {
  if (p) {
    --g_live_allocations;
    std::free(p);
  }
}
}  // namespace

void* operator new(std::size_t size) {
  return Allocate(size);
}
void* operator new[](std::size_t size) {
  return Allocate(size);
}
void operator delete(void* p) noexcept {
  Release(p);
}
void operator delete[](void* p) noexcept {
  Release(p);
}
void operator delete(void* p, std::size_t) noexcept {
  Release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  Release(p);
}

namespace {

// Seeds: well-formed records with nested messages, strings, enums and lists.
std::vector<std::string> Seeds() {
  proto::MeetingProto meeting;
  meeting.set_host_id("host");
  meeting.set_subject("Weekly sync \xE2\x9C\x93");
  meeting.set_meeting_key(123456789);
  meeting.set_num_29(static_cast<std::int64_t>(0x8000000008000100ULL));
  meeting.set_meeting_type(proto::MeetingProto_MeetingType_MEETING_TYPE_3);
  meeting.mutable_meeting_auth()->set_auth_type(2);
  meeting.mutable_available_dialin_country()->set_hash("h");
  meeting.mutable_available_dialin_country()->add_selectedcountries("US");
  auto* tracking = meeting.add_tracking_fields();
  tracking->set_id("id");
  tracking->set_required(true);
  meeting.add_alternate_hosts()->set_email("a@example.com");
  meeting.add_additional_dc_regions("EU");
  meeting.mutable_attendee_list()->add_attendee()->set_text_1("attendee");
  auto* device = meeting.add_h323_device();
  device->set_text_1("dev");
  device->set_device_type(proto::H323DeviceProto_DeviceType_DEVICE_TYPE_2);
  meeting.mutable_tsp()->mutable_country_code_list()->add_country_code()->set_text_4("+1");

  proto::UserProfile profile;
  profile.set_host_id("host");
  profile.set_basic_user(1);
  profile.set_user_option(-1);
  profile.add_tracking_fields()->set_trackingvalue("a^^^b");
  profile.add_dc_regions("US:United States");
  profile.mutable_client_settings()->mutable_cloudpbx()->add_pbx_number()->set_text_1("pbx");
  profile.mutable_room_renderer_options()->add_renderer_option()->set_flag_7(true);
  profile.add_user_group()->set_text_1("group");

  proto::Response response;
  response.set_num_1(0);
  auto* pac = response.mutable_pacinfo()->add_pacmeetings();
  pac->set_conferencecode(-5);
  pac->add_country_code_3()->set_text_4("+1 555");
  pac->set_invitationtext("Join");
  *response.mutable_meeting() = meeting;
  *response.mutable_user_profile() = profile;
  response.add_text_59("x");

  proto::RecordingProto recording;
  recording.set_text_1("r");
  recording.add_num_5(1);
  recording.add_num_13(-1);

  return {meeting.SerializePartialAsString(), profile.SerializePartialAsString(),
          response.SerializePartialAsString(), recording.SerializePartialAsString()};
}

std::string Mutate(const std::string& seed, std::mt19937& rng) {
  std::string bytes = seed;
  std::uniform_int_distribution<int> byte(0, 255);
  const int edits = 1 + static_cast<int>(rng() % 8);
  for (int e = 0; e < edits && !bytes.empty(); ++e) {
    const std::size_t at = rng() % bytes.size();
    switch (rng() % 6) {
      case 0:  // flip bits
        bytes[at] = static_cast<char>(bytes[at] ^ (1 << (rng() % 8)));
        break;
      case 1:  // random byte
        bytes[at] = static_cast<char>(byte(rng));
        break;
      case 2:  // truncate
        bytes.resize(at);
        break;
      case 3:  // insert random bytes
        for (int i = static_cast<int>(rng() % 6); i >= 0; --i) {
          bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), static_cast<char>(byte(rng)));
        }
        break;
      case 4:  // duplicate a slice
        bytes.insert(at, bytes.substr(rng() % bytes.size(), rng() % 16));
        break;
      default:  // huge length prefix or varint
        bytes.insert(at, std::string("\x0A\xFF\xFF\xFF\xFF\x0F", 6));
        break;
    }
  }
  return bytes;
}

std::string Random(std::mt19937& rng) {
  std::string bytes(rng() % 64, '\0');
  for (char& c : bytes) c = static_cast<char>(rng() & 0xFF);
  return bytes;
}

template <typename Message>
void ReadAndCheck(const std::string& bytes, int& kept_unknown) {
  Message message;
  proto::ReadSchemaMessage(bytes, &message);
  // What the reader kept is exactly what the message writes and reads back.
  const std::string written = message.SerializePartialAsString();
  Message again;
  if (!proto::ReadSchemaMessage(written, &again) || again.SerializePartialAsString() != written ||
      !message.unknown_fields().empty()) {
    ++kept_unknown;
  }
}

TEST(SchemaHostileInput, MutatedAndRandomRecordsNeitherCrashNorLeak) {
  const std::vector<std::string> seeds = Seeds();
  std::mt19937 rng(20261213);
  int kept_unknown = 0;
  const long long live_before = g_live_allocations.load();
  {
    for (int i = 0; i < 100000; ++i) {
      const std::string bytes = (i % 4 == 3) ? Random(rng) : Mutate(seeds[rng() % seeds.size()], rng);
      ReadAndCheck<proto::MeetingProto>(bytes, kept_unknown);
      ReadAndCheck<proto::UserProfile>(bytes, kept_unknown);
      ReadAndCheck<proto::Response>(bytes, kept_unknown);
    }
  }
  EXPECT_EQ(live_before, g_live_allocations.load());
  EXPECT_EQ(0, kept_unknown);

  // The count sees what the runtime allocates for a message it reads.
  proto::Response response;
  ASSERT_TRUE(proto::ReadSchemaMessage(seeds[2], &response));
  EXPECT_GT(g_live_allocations.load(), live_before);
}

TEST(SchemaHostileInput, DeeplyNestedGroupsFailWithoutExhaustingTheStack) {
  // An unknown field opening 100000 nested groups: skipping them recurses, so
  // the runtime's recursion limit must stop it.
  const std::string bytes(100000, '\x0B');  // field 1, start group
  proto::UserProfile profile;
  EXPECT_FALSE(proto::ReadSchemaMessage(bytes, &profile));
}

}  // namespace
