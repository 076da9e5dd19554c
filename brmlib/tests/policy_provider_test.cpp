// The process-wide policy provider with its real worker thread, stores and
// default loop. Runs in a prefix of its own: Init reads the machine's
// install options.
#include <windows.h>
#include <brm/messaging/worker.h>
#include <brm/pref/policy_provider.h>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "pref_test_values.h"

namespace {

using kpref::IConfigItem;
using pref_test::TestStore;

// What an observer heard: "replaced", or "updated:" and the ids it got.
class RecordingObserver : public kpref::IPolicyUpdateObserver {
 public:
  void OnUserSettingsReplaced() override { calls.push_back("replaced"); }
  void OnPolicyUpdated(const std::map<int, IConfigItem*>& items) override {
    std::string line = "updated:";
    for (const auto& entry : items) line += std::to_string(entry.first) + ",";
    calls.push_back(line);
  }
  std::vector<std::string> Take() {
    std::vector<std::string> taken;
    taken.swap(calls);
    return taken;
  }
  std::vector<std::string> calls;
};

typedef std::vector<std::string> Calls;

// Runs the default loop until `done`, for at most 10 s.
template <typename Done>
bool ProcessDefaultLoopUntil(Done done) {
  Brm::IKivoMessageLoop* loop = Brm::KivoWorkerFactory::GetDefaultMessageLoop();
  for (int i = 0; i < 1000; ++i) {
    bool quit = false;
    loop->ProcessMessages(&quit);
    if (done()) return true;
    ::Sleep(10);
  }
  return false;
}

class PolicyProviderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    provider_ = kpref::CreatePolicyProvider(kpref::PolicyContext_s());
    ASSERT_NE(provider_, nullptr);
  }
  void TearDown() override {
    kpref::DestoryPolicyProvider();
    EXPECT_EQ(kpref::GetPolicyProvider(), nullptr);
    bool quit = false;
    Brm::KivoWorkerFactory::GetDefaultMessageLoop()->ProcessMessages(&quit);
  }
  std::set<int> Ids(std::initializer_list<int> ids) { return std::set<int>(ids); }

  kpref::IPolicyProvider* provider_ = nullptr;
};

TEST_F(PolicyProviderTest, OneProcessWideInstance) {
  kpref::PolicyContext_s other;
  other.m_type = 9;
  EXPECT_EQ(kpref::CreatePolicyProvider(other), provider_);
  EXPECT_EQ(kpref::GetPolicyProvider(), provider_);
  // Built-in defaults answer before any store.
  ASSERT_NE(provider_->GetConfigItem(17), nullptr);
  EXPECT_EQ(provider_->GetConfigItem(17)->GetSources(), 0x01);
  EXPECT_EQ(provider_->GetConfigItem(170), nullptr);
}

TEST_F(PolicyProviderTest, StoresAndTheirNotifications) {
  RecordingObserver a, b;
  const std::set<int> idsA = Ids({24, 40, 170});
  const std::set<int> idsB = Ids({170});
  provider_->AddObserver(&a, &idsA);
  provider_->AddObserver(&b, &idsB);

  TestStore user(0x10);
  user.Put(24, Value::CreateBooleanValue(true));
  provider_->AddStore(&user);
  EXPECT_EQ(user.observer(), static_cast<kpref::IPolicyStoreOfSource::IPolicyStoreObserver*>(
                                 static_cast<kpref::PolicyProvider*>(provider_)));
  EXPECT_EQ(a.Take(), Calls());  // the user store comes in silently
  EXPECT_TRUE(provider_->GetConfigItem(24)->IsUserValue());

  TestStore web(0x80);
  provider_->AddStore(&web);  // changes nothing: everyone with items hears of it
  EXPECT_EQ(a.Take(), Calls({"updated:24,40,"}));
  EXPECT_EQ(b.Take(), Calls());  // 170 is a String policy without a value

  web.Put(170, Value::CreateStringValue("mic"));
  provider_->RemoveStore(&web);
  EXPECT_EQ(a.Take(), Calls());  // 170 had no item: nothing to report
  EXPECT_EQ(b.Take(), Calls());
  provider_->AddStore(&web);
  EXPECT_EQ(a.Take(), Calls({"updated:170,"}));
  EXPECT_EQ(b.Take(), Calls({"updated:170,"}));
  EXPECT_FALSE(provider_->GetConfigItem(170)->IsModifiable());

  provider_->RemoveObserver(&a);
  provider_->RemoveStore(&web);
  EXPECT_EQ(a.Take(), Calls());
  EXPECT_EQ(b.Take(), Calls());  // 170 lost its only value: no item to report
  EXPECT_EQ(provider_->GetConfigItem(170), nullptr);
  provider_->RemoveStore(&user);
  provider_->RemoveObserver(&b);
}

// An observer that, when told, removes another one (which its owner then
// deletes: here it is only marked gone).
class RemovingObserver : public RecordingObserver {
 public:
  RemovingObserver(kpref::IPolicyProvider* provider, RecordingObserver* other)
      : provider_(provider), other_(other) {}
  void OnUserSettingsReplaced() override { RemoveOther(); }
  void OnPolicyUpdated(const std::map<int, IConfigItem*>&) override { RemoveOther(); }
  void RemoveOther() {
    if (removed_) return;
    removed_ = true;
    provider_->RemoveObserver(other_);
    other_->calls.push_back("gone");
  }

 private:
  bool removed_ = false;
  kpref::IPolicyProvider* provider_;
  RecordingObserver* other_;
};

TEST_F(PolicyProviderTest, ObserverRemovedDuringANotificationIsNotToldAgain) {
  TestStore user(0x10);
  provider_->AddStore(&user);
  const std::set<int> ids = Ids({24});
  // The full replacement of the user's settings tells the observers twice:
  // that they were replaced, then what changed.
  for (int full : {0, 1}) {
    RecordingObserver removed;
    RemovingObserver remover(provider_, &removed);
    provider_->AddObserver(&remover, &ids);
    provider_->AddObserver(&removed, &ids);
    const Brm::CStringT<char> text("24=b:1;");
    user.Put(24, Value::CreateBooleanValue(full != 0));
    provider_->ApplyUserSettings(&text, full);
    EXPECT_EQ(removed.Take(), Calls({"gone"})) << full;
    provider_->RemoveObserver(&remover);
  }
  provider_->RemoveStore(&user);
}

TEST_F(PolicyProviderTest, UserValuesAndTheirNotifications) {
  RecordingObserver source, other;
  const std::set<int> ids = Ids({24, 139});
  provider_->AddObserver(&source, &ids);
  provider_->AddObserver(&other, &ids);
  TestStore user(0x10);
  user.Put(24, Value::CreateBooleanValue(true));
  provider_->AddStore(&user);

  struct Step {
    const char* what;
    int id;
    Value* value;
    int notify;
    Calls source;
    Calls other;
  };
  const Step steps[] = {
      {"equal to the user store's value: nothing", 24, Value::CreateBooleanValue(true), 1, {}, {}},
      {"without notify the id waits", 139, Value::CreateIntegerValue(3), 0, {}, {}},
      {"with notify the pending ids go out, not to the source",
       24,
       Value::CreateBooleanValue(false),
       1,
       {},
       {"updated:24,139,"}},
      {"outside the table: refused", 243, Value::CreateIntegerValue(3), 1, {}, {}},
  };
  for (const Step& step : steps) {
    provider_->SetUserValue(step.id, step.value, step.notify, &source);
    EXPECT_EQ(source.Take(), step.source) << step.what;
    EXPECT_EQ(other.Take(), step.other) << step.what;
  }
  int owned = 0;
  bool value = true;
  ASSERT_NE(user.GetValue(24, &owned), nullptr);
  EXPECT_TRUE(user.GetValue(24, &owned)->GetAsBoolean(&value));
  EXPECT_FALSE(value);  // the user store got its own copy

  // A notification with nothing changed still reaches every observer but
  // the source, with an empty map.
  RecordingObserver idle;
  const std::set<int> none = Ids({5});
  provider_->AddObserver(&idle, &none);
  provider_->SetUserValue(139, Value::CreateIntegerValue(4), 1, &source);
  EXPECT_EQ(idle.Take(), Calls({"updated:"}));
  provider_->RemoveStore(&user);
  for (auto* o : {&source, &other, &idle}) provider_->RemoveObserver(o);
}

TEST_F(PolicyProviderTest, WebMandatoryValuesByKnownName) {
  RecordingObserver observer;
  const std::set<int> ids = Ids({15, 34});
  provider_->AddObserver(&observer, &ids);
  struct Step {
    const char* key;
    bool known;
    int notify;
    Calls heard;
  };
  const Step steps[] = {
      {"autostartafterreboot", true, 0, {}},
      {"NotAPolicy", false, 1, {"updated:15,"}},  // flushes what was pending
      {"ALWAYSSHOWMEETINGCONTROLS", true, 1, {"updated:34,"}},
      {"", false, 1, {"updated:15,34,"}},  // nothing pending stands for all ids
  };
  for (const Step& step : steps) {
    const Brm::CStringT<char> key(step.key);
    provider_->SetWebMandatoryValue(&key, Value::CreateBooleanValue(true), step.notify);
    EXPECT_EQ(observer.Take(), step.heard) << step.key;
  }
  EXPECT_FALSE(provider_->GetConfigItem(15)->IsModifiable());
  EXPECT_EQ(provider_->GetConfigItem(15)->GetSources(), 0x80);  // made by that source: no default
  provider_->RemoveObserver(&observer);
}

TEST_F(PolicyProviderTest, HeldGroupPolicyAppliesTheLastMapOnce) {
  kpref::PolicyProvider* provider = static_cast<kpref::PolicyProvider*>(provider_);
  RecordingObserver observer;
  const std::set<int> ids = Ids({25, 26});
  provider->AddObserver(&observer, &ids);
  provider->SetHoldPolicyUpdates(1);
  for (const char* key : {"autojoinvoip", "TurnOffVideoCameraOnJoin"}) {
    kpref::PolicyMap* map = new kpref::PolicyMap();
    map->SetEntry(key, new kpref::PolicyMapEntry(Value::CreateBooleanValue(true), 0x40));
    int taken = 0;
    provider->OnPolicyMapLoaded(map, &taken);
    EXPECT_EQ(taken, 1);
  }
  EXPECT_EQ(observer.Take(), Calls());
  provider->SetHoldPolicyUpdates(0);
  EXPECT_EQ(observer.Take(), Calls({"updated:25,"}));  // only the second map
  EXPECT_EQ(provider->GetConfigItem(26)->GetSources(), 0x01);
  provider->SetHoldPolicyUpdates(0);
  EXPECT_EQ(observer.Take(), Calls());

  // A reload through the worker loads the system's (empty) group policy
  // and so removes the mandatory value, on the default loop.
  provider->ReloadPolicies();
  EXPECT_TRUE(ProcessDefaultLoopUntil([&] { return provider->GetConfigItem(25)->GetSources() == 0x01; }));
  provider->RemoveObserver(&observer);
}

TEST_F(PolicyProviderTest, UserSettingsPackedAndApplied) {
  RecordingObserver observer;
  const std::set<int> ids = Ids({24, 40});
  provider_->AddObserver(&observer, &ids);
  Brm::CStringT<char> packed;
  EXPECT_EQ(provider_->PackUserSettings(&packed), 0);  // no user store yet
  EXPECT_EQ(provider_->ApplyUserSettings(&packed, 1), 0);

  TestStore user(0x10);
  user.Put(24, Value::CreateBooleanValue(true));
  provider_->AddStore(&user);
  ASSERT_EQ(provider_->PackUserSettings(&packed), 1);
  EXPECT_STREQ(packed.c_str(), "24=b:1;");

  const Brm::CStringT<char> update("40=b:0;");
  EXPECT_EQ(provider_->ApplyUserSettings(&update, 0), 1);
  EXPECT_EQ(observer.Take(), Calls({"updated:40,"}));  // 40 defaults to true
  EXPECT_EQ(provider_->ApplyUserSettings(&update, 0), 1);
  EXPECT_EQ(observer.Take(), Calls());  // nothing changed, not full: silent

  const Brm::CStringT<char> replacement("40=b:1;");
  EXPECT_EQ(provider_->ApplyUserSettings(&replacement, 1), 1);
  EXPECT_EQ(observer.Take(), Calls({"replaced", "updated:40,"}));
  EXPECT_EQ(provider_->GetConfigItem(24)->GetSources(), 0x01);  // replaced as a whole
  const Brm::CStringT<char> broken("garbage");
  EXPECT_EQ(provider_->ApplyUserSettings(&broken, 0), 0);
  provider_->RemoveStore(&user);
  provider_->RemoveObserver(&observer);
}

// A reload still queued for the default loop when the provider goes must
// not reach it, nor a provider made after it.
TEST(PolicyProviderLifetime, QueuedReloadOutlivesNoProvider) {
  kpref::IPolicyProvider* first = kpref::CreatePolicyProvider(kpref::PolicyContext_s());
  ASSERT_NE(first, nullptr);
  for (int i = 0; i < 3; ++i) first->ReloadPolicies();
  // The worker runs the reloads before its quit item, so they wait in the
  // default loop once this returns.
  kpref::DestoryPolicyProvider();
  EXPECT_EQ(kpref::GetPolicyProvider(), nullptr);

  kpref::IPolicyProvider* second = kpref::CreatePolicyProvider(kpref::PolicyContext_s());
  ASSERT_NE(second, nullptr);
  RecordingObserver observer;
  const std::set<int> ids = {25};
  second->AddObserver(&observer, &ids);
  bool quit = false;
  // The first provider's init item and its three reloads at least.
  EXPECT_GE(Brm::KivoWorkerFactory::GetDefaultMessageLoop()->ProcessMessages(&quit), 4);
  // Applied to any provider, an (empty) loaded map would be reported for
  // all ids.
  EXPECT_EQ(observer.Take(), Calls());
  second->RemoveObserver(&observer);
  kpref::DestoryPolicyProvider();
  Brm::KivoWorkerFactory::GetDefaultMessageLoop()->ProcessMessages(&quit);
}

// The default loop goes while the provider's start-up load and three reloads
// wait for, or run on, its worker: they are dropped with it, and nothing
// reaches the default loop made afterwards.
TEST(PolicyProviderLifetime, DefaultLoopGoesWhileItemsAnswerToIt) {
  kpref::IPolicyProvider* provider = kpref::CreatePolicyProvider(kpref::PolicyContext_s());
  ASSERT_NE(provider, nullptr);
  for (int i = 0; i < 3; ++i) provider->ReloadPolicies();
  Brm::KivoWorkerFactory::DestroyDefaultMessageLoop();
  kpref::DestoryPolicyProvider();
  bool quit = false;
  EXPECT_EQ(0, Brm::KivoWorkerFactory::GetDefaultMessageLoop()->ProcessMessages(&quit));
}

}  // namespace
