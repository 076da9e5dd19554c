/*
 * Checks the table that ties policy ids to descriptors, in both directions: an id gives a
 * descriptor, and a descriptor's type, key and flag lead back to the id. 243 is the answer when a
 * descriptor matches no policy; the highest real id is 242. Further tests cover which descriptors
 * count as valid or equal, the walk over the table with a visitor, and the names known for ids.
 * Most tests are driven by case arrays, so a changed table row usually means a changed case here.
 */
#include <brm/pref/policy_descriptor.h>
#include <brm/pref/policy_provider.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Brm::PolicyDescriptor;
using kpref::kPolicyId;

typedef Brm::CStringT<wchar_t> WString;

// Casts without a range check, which lets the tests pass numbers outside the table such as -1 or
// 500.
kPolicyId Id(int id) {
  return static_cast<kPolicyId>(id);
}

TEST(PolicyDescriptor, DescriptorsOfTableRows) {
  struct Case {
    int id;
    PolicyDescriptor::DescriptorType type;
    const wchar_t* key;
    // Nonzero just for the kOptionBit rows, where it is the policy's single bit in the mask that
    // the key names. Ids 15 and 97 share one key and differ by flag alone, 0x1 against bit 31. The
    // 64-bit literals keep a shift by 31 clear of the sign bit of an int.
    uint64_t flag;
    int contrary;
    Value::ValueType valueType;
  };
  const Case cases[] = {
      {15, PolicyDescriptor::kOptionBit, L"com.kivo.pt.settings.general", 0x1, 0, Value::TYPE_BOOLEAN},
      {16, PolicyDescriptor::kOptionBit, L"com.kivo.pt.settings.general.ex", 1ull << 23, 0,
       Value::TYPE_BOOLEAN},
      {97, PolicyDescriptor::kOptionBit, L"com.kivo.pt.settings.general", 1ull << 31, 0, Value::TYPE_BOOLEAN},
      {145, PolicyDescriptor::kOptionBit, L"com.kivo.pt.settings.general.ex.ex", 1ull << 17, 1,
       Value::TYPE_BOOLEAN},
      {139, PolicyDescriptor::kSettingKey3, L"com.kivo.noise.suppression", 0, 0, Value::TYPE_INTEGER},
      {154, PolicyDescriptor::kSettingKey3, L"com.kivo.client.disallow.participant.rename", 0, 0,
       Value::TYPE_BOOLEAN},
      {143, PolicyDescriptor::kSettingKey3, L"com.kivo.video.render.post.method", 0, 1, Value::TYPE_INTEGER},
      {170, PolicyDescriptor::kSettingKey4, L"speakerID", 0, 0, Value::TYPE_STRING},
      {40, PolicyDescriptor::kSettingKey4, L"com.kivo.agc", 0, 0, Value::TYPE_BOOLEAN},
      {74, PolicyDescriptor::kSettingKey5, L"messenger.include_link_preview", 0, 1, Value::TYPE_BOOLEAN},
      {238, PolicyDescriptor::kSettingKey5, L"com.kivo.meeting.settings.disable.pmi.alert", 0, 0,
       Value::TYPE_BOOLEAN},
  };
  for (const Case& c : cases) {
    const PolicyDescriptor d = Brm::PolicyDescriptorFromPolicyID(Id(c.id));
    EXPECT_EQ(d.GetType(), c.type) << c.id;
    EXPECT_EQ(d.GetPolicyID(), kpref::kPolicy_None) << c.id;  // the table keeps the id as the map key
    EXPECT_STREQ(d.GetLegacyKeyID().c_str(), c.key) << c.id;
    EXPECT_EQ(d.GetLegacyOptionFlag(), c.flag) << c.id;
    EXPECT_EQ(d.GetContrary(), c.contrary) << c.id;
    EXPECT_EQ(d.GetPolicyValueType(), c.valueType) << c.id;
    EXPECT_EQ(d.IsValid(), 1) << c.id;
    // The descriptor carries no id, as checked above, so this lookup has to find the row by
    // content.
    EXPECT_EQ(Brm::PolicyIDFromPolicyDescriptor(d), c.id) << c.id;
  }
  // Rows without a descriptor, "none" and numbers outside the table.
  for (int id : {0, 50, 62, 75, 242, 243, 244, -1}) {
    // These ids must give a descriptor equal to a default-constructed one, so a caller can't tell
    // an empty row from an id outside the table.
    const PolicyDescriptor d = Brm::PolicyDescriptorFromPolicyID(Id(id));
    EXPECT_TRUE(d == PolicyDescriptor()) << id;
    EXPECT_EQ(d.GetPolicyID(), kpref::kPolicy_None) << id;
  }
}

TEST(PolicyDescriptor, IdsFromDescriptors) {
  struct Case {
    const char* what;
    PolicyDescriptor descriptor;
    int id;
  };
  // The first case uses a bit that does exist under another key: bit 23 is policy 16 in the ".ex"
  // mask and nothing in the plain one, so key and flag must match together. In the same way
  // "speakerID" is 170 as kSettingKey4 and 243 as kSettingKey3.
  const Case cases[] = {
      {"bit 23 of the general mask belongs to no policy",
       PolicyDescriptor(WString(L"com.kivo.pt.settings.general"), 1ull << 23, 0), 243},
      {"contrary and value type take no part",
       PolicyDescriptor(PolicyDescriptor::kSettingKey4, WString(L"speakerID"), 1, Value::TYPE_BOOLEAN), 170},
      {"keys are case-sensitive",
       PolicyDescriptor(PolicyDescriptor::kSettingKey4, WString(L"SpeakerID"), 0, Value::TYPE_STRING), 243},
      {"the type enters the text key",
       PolicyDescriptor(PolicyDescriptor::kSettingKey3, WString(L"speakerID"), 0, Value::TYPE_STRING), 243},
      {"a descriptor made from an id maps back unchecked", PolicyDescriptor(Id(500)), 500},
      {"a bare descriptor names no policy", PolicyDescriptor(), 243},
  };
  for (const Case& c : cases) EXPECT_EQ(Brm::PolicyIDFromPolicyDescriptor(c.descriptor), c.id) << c.what;
}

// A descriptor made from an id is valid for 0 to 242. One made from a mask needs both a key and a
// nonzero flag, and the setting types need a key. A type outside the enumeration fails even with a
// key.
TEST(PolicyDescriptor, ValidityAndEquality) {
  struct Case {
    const char* what;
    PolicyDescriptor descriptor;
    int valid;
  };
  const Case cases[] = {
      {"id 0", PolicyDescriptor(Id(0)), 1},
      {"id 242", PolicyDescriptor(Id(242)), 1},
      {"id 243", PolicyDescriptor(Id(243)), 0},
      {"id 500", PolicyDescriptor(Id(500)), 0},
      {"id -1", PolicyDescriptor(Id(-1)), 0},
      {"mask bit without a flag", PolicyDescriptor(WString(L"k"), 0, 0), 0},
      {"mask bit without a key", PolicyDescriptor(WString(L""), 1, 0), 0},
      {"type 3 without a key",
       PolicyDescriptor(PolicyDescriptor::kSettingKey3, WString(L""), 0, Value::TYPE_INTEGER), 0},
      {"type 5 with a key",
       PolicyDescriptor(PolicyDescriptor::kSettingKey5, WString(L"k"), 0, Value::TYPE_BOOLEAN), 1},
      {"type 7",
       PolicyDescriptor(static_cast<PolicyDescriptor::DescriptorType>(7), WString(L"k"), 0,
                        Value::TYPE_BOOLEAN),
       0},
      {"bare", PolicyDescriptor(), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.descriptor.IsValid(), c.valid) << c.what;

  PolicyDescriptor a(PolicyDescriptor::kSettingKey4, WString(L"micID"), 0, Value::TYPE_STRING);
  PolicyDescriptor b(PolicyDescriptor::kSettingKey4, WString(L"micID"), 0, Value::TYPE_BOOLEAN);
  EXPECT_TRUE(a == b);  // the value type is not compared
  EXPECT_FALSE(a ==
               PolicyDescriptor(PolicyDescriptor::kSettingKey4, WString(L"micid"), 0, Value::TYPE_STRING));
  // Equality does compare the contrary value, unlike the lookup by descriptor, which finds 170
  // whatever that value is. Two unequal descriptors can therefore name the same policy.
  EXPECT_FALSE(a ==
               PolicyDescriptor(PolicyDescriptor::kSettingKey4, WString(L"micID"), 1, Value::TYPE_STRING));
  PolicyDescriptor copy;
  copy = a;
  EXPECT_TRUE(copy == a);
  // Checked separately because the equality above would hold even if assignment lost the value
  // type.
  EXPECT_EQ(copy.GetPolicyValueType(), Value::TYPE_STRING);
}

// Records the ids in the order visited and can ask for a stop or refuse a row. stopAfter and
// failAt count visits from 1; the default 0 never matches, as the id is stored before the
// comparison.
class RecordingVisitor : public Brm::IPolicyDescriptorVistor {
 public:
  int Visit(void* context, kPolicyId id, const PolicyDescriptor& descriptor, int* stop) override {
    // Each walk passes the visitor itself as context, which shows that the pointer arrives
    // unchanged.
    EXPECT_EQ(context, this);
    ids.push_back(id);
    EXPECT_EQ(descriptor.IsValid(), 1) << id;
    if (static_cast<int>(ids.size()) == stopAfter) *stop = 1;
    return static_cast<int>(ids.size()) == failAt ? 0 : 1;
  }
  std::vector<int> ids;
  int stopAfter = 0;
  int failAt = 0;
};

TEST(PolicyDescriptor, VisitorWalksStoredRowsInAscendingOrder) {
  RecordingVisitor all;
  EXPECT_EQ(Brm::VisitAllPolicyDescriptors(&all, &all), 1);
  // Exactly the rows with a descriptor, each once, in ascending order.
  std::vector<int> expected;
  for (int id = 0; id < kpref::kPolicyIdCount; ++id) {
    if (Brm::PolicyDescriptorFromPolicyID(Id(id)).GetType() != PolicyDescriptor::kNone)
      expected.push_back(id);
  }
  EXPECT_EQ(all.ids, expected);
  // An ASSERT, so that front and back below are not called on an empty vector. The count is fixed
  // and has to be updated when a row gains or loses its descriptor.
  ASSERT_EQ(all.ids.size(), 181u);
  EXPECT_EQ(all.ids.front(), 15);
  EXPECT_EQ(all.ids.back(), 238);

  RecordingVisitor stopped;
  stopped.stopAfter = 1;
  // A stop asked for by the visitor still counts as success and returns 1; a refusal makes the
  // result 0, even when later rows are accepted.
  EXPECT_EQ(Brm::VisitAllPolicyDescriptors(&stopped, &stopped), 1);
  EXPECT_EQ(stopped.ids, std::vector<int>({15}));

  RecordingVisitor failing;
  failing.failAt = 3;
  EXPECT_EQ(Brm::VisitAllPolicyDescriptors(&failing, &failing), 0);
  EXPECT_EQ(failing.ids, expected);  // a refusal does not end the walk

  EXPECT_EQ(Brm::VisitAllPolicyDescriptors(nullptr, nullptr), 0);
}

TEST(PolicyDescriptor, KnownNamesByIdAndContextCopies) {
  struct Case {
    int id;
    const char* name;
  };
  const Case cases[] = {{0, "EnableClientAutoUpdate"},
                        {15, "AutoStartAfterReboot"},
                        {34, "AlwaysShowMeetingControls"},
                        {242, "EnableElevateForAdvDSCP"},
                        {243, nullptr},
                        {1000, nullptr},
                        {-1, nullptr}};
  for (const Case& c : cases) {
    const char* name = kpref::QueryKnownStrViaID(Id(c.id));
    if (!c.name) {
      EXPECT_EQ(name, nullptr) << c.id;
    } else {
      EXPECT_STREQ(name, c.name) << c.id;
    }
  }
  kpref::PolicyContext_s context;
  EXPECT_EQ(context.m_type, 4);
  context.m_policyKey = L"Software\\Policies\\Parlanten";
  kpref::PolicyContext_s copy(context);
  // Changing the original after the copy shows that the copy holds its own key text.
  context.m_policyKey = L"changed";
  EXPECT_STREQ(copy.m_policyKey.c_str(), L"Software\\Policies\\Parlanten");
}

}  // namespace
