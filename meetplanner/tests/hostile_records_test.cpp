// 100,000 mutated base64 texts of a meeting and of a profile through the
// meeting record and the user profile: no crash, no leak.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <random>
#include <string>

#include "meetplanner/records/meeting_info.h"
#include "meetplanner/records/user_config.h"
#include "meetplanner/records/user_profile.h"
#include "record_text.h"

namespace {

// Live allocations of this program (the schema runtime, jsoncpp and the
// component's code are linked into it; Brmlib's strings allocate in their
// own module).
std::atomic<long long> g_liveAllocations{0};

}  // namespace

void* operator new(std::size_t size) {
  void* block = std::malloc(size ? size : 1);
  if (!block) throw std::bad_alloc();
  ++g_liveAllocations;
  return block;
}
void operator delete(void* block) noexcept {
  if (!block) return;
  --g_liveAllocations;
  std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
  operator delete(block);
}

namespace {

constexpr int kTexts = 100000;

// One mutation of a valid text: characters replaced, cut, inserted or
// doubled, with characters from inside and outside the alphabet.
std::string Mutate(const std::string& text, std::mt19937& random) {
  static const char kCharacters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/==\n \x80*";
  std::string out = text;
  const int edits = 1 + static_cast<int>(random() % 8);
  for (int i = 0; i < edits && !out.empty(); ++i) {
    const size_t at = random() % out.size();
    const char c = kCharacters[random() % (sizeof(kCharacters) - 1)];
    switch (random() % 5) {
      case 0:
        out[at] = c;
        break;
      case 1:
        out.resize(at);
        break;
      case 2:
        out.insert(at, 1, c);
        break;
      case 3:
        out.erase(at, 1 + random() % 8);
        break;
      default:
        out.insert(at, out.substr(at, random() % 16));
        break;
    }
  }
  return out;
}

template <typename Parse>
void RunMutations(const Brm::CStringT<wchar_t>& valid, std::uint32_t seed, Parse parse) {
  const std::string text(valid.c_str(), valid.c_str() + valid.GetLength());
  std::mt19937 random(seed);
  for (int i = 0; i < 100; ++i) parse(Brm::CStringT<wchar_t>(Mutate(text, random).c_str()));  // warm-up
  const long long before = g_liveAllocations.load();
  for (int i = 0; i < kTexts; ++i) parse(Brm::CStringT<wchar_t>(Mutate(text, random).c_str()));
  EXPECT_EQ(g_liveAllocations.load(), before) << "allocations left behind";
}

TEST(HostileRecords, MutatedMeetingTexts) {
  CUserConfig withAccounts;
  withAccounts.ParseFromJson(L"{\"tspAccounts\":[1]}");
  RunMutations(meetplanner_test::Base64Of(meetplanner_test::FullMeeting()), 1,
               [&](const Brm::CStringT<wchar_t>& t) {
                 CMeetingInfo info(withAccounts);
                 if (info.ParseFromBase64(t)) {
                   info.SetPmiMeetingKey(L"1");
                   EXPECT_FALSE(info.GetSettingJson().IsEmpty());
                 }
               });
}

TEST(HostileRecords, MutatedProfileTexts) {
  RunMutations(meetplanner_test::Base64Of(meetplanner_test::FullProfile()), 2,
               [](const Brm::CStringT<wchar_t>& t) {
                 CUserProfile profile;
                 profile.ParseFromBase64(t);
                 profile.ParseFromBase64(t);
                 std::vector<TrackingFieldItem> fields;
                 profile.GetTrackingFields(fields);
               });
}

}  // namespace
