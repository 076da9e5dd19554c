/*
 * Tests when policies are reloaded and who owns the loaded maps. A scripted loader replaces the
 * real source: each load yields a numbered map, so the number in the current map tells whether a
 * reload took place. The Windows loader is then tested with its change events, both with and
 * without a message loop.
 */
#include <brm/messaging/worker.h>
#include <brm/pref/policy_loader.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using kpref::PolicyMap;
using kpref::PolicyMapEntry;

// A loader whose source reports the change time a test sets, and whose
// loads hold one entry numbered by the load.
class ScriptedLoader : public kpref::AsyncPolicyLoader {
 public:
  ScriptedLoader() : kpref::AsyncPolicyLoader(nullptr) {}
  PolicyMap* LoadPolicies() override {
    PolicyMap* map = new PolicyMap();
    map->SetEntry("load", new PolicyMapEntry(Value::CreateIntegerValue(++loads), 0x40));
    return map;
  }
  void InitOnWorker() override {}
  Brm::Time GetLastChangeTime() override { return changed; }
  // Returns 0 while there is no map or an empty one; the first load is numbered 1, so the two
  // can't be confused.
  int CurrentLoad() const {
    int n = 0;
    const PolicyMap* map = GetCurrentMap();
    if (map && !map->GetEntries().empty()) map->GetEntries().begin()->second->m_value->GetAsInteger(&n);
    return n;
  }
  Brm::Time changed;
  int loads = 0;
};

// Times count in microseconds, so one second adds 1000000. The large base keeps negative seconds,
// such as At(-100), well above zero.
Brm::Time At(int64_t seconds) {
  return Brm::Time::FromInternalValue(1000000000000ll + seconds * 1000000);
}

TEST(PolicyLoader, SettlesFiveSecondsAfterAChange) {
  ScriptedLoader loader;
  EXPECT_TRUE(loader.IsSettled(At(0)));  // no change time known
  loader.changed = At(-100);
  struct Step {
    int64_t now;
    bool settled;
  };
  // The steps depend on their order, since the loader remembers when it first saw a change. The
  // change is dated -100, yet the five seconds run from the first query at 0: 4 is too early, 5 is
  // enough. Likewise the change at 61 is first seen at 62 and settles by 67.
  const Step steps[] = {{0, false}, {4, false}, {5, true}, {60, true}};
  for (const Step& step : steps) EXPECT_EQ(loader.IsSettled(At(step.now)), step.settled) << step.now;
  loader.changed = At(61);  // a new change starts the interval again
  EXPECT_FALSE(loader.IsSettled(At(62)));
  EXPECT_TRUE(loader.IsSettled(At(67)));
}

TEST(PolicyLoader, ReloadWaitsForTheSourceUnlessForced) {
  ScriptedLoader loader;
  loader.ReloadNow(false);  // null change time: loads at once
  EXPECT_EQ(loader.CurrentLoad(), 1);
  loader.changed = Brm::Time::Now();
  loader.ReloadNow(false);  // just changed: the current map stays
  EXPECT_EQ(loader.CurrentLoad(), 1);
  loader.ReloadNow(true);
  EXPECT_EQ(loader.CurrentLoad(), 2);
}

TEST(PolicyLoader, MapsOwnAndCloneTheirEntries) {
  PolicyMap map;
  map.SetEntry("a", new PolicyMapEntry(Value::CreateStringValue("x"), 0x40));
  map.SetEntry("b", new PolicyMapEntry(nullptr, 0x04));
  map.SetEntry("a", new PolicyMapEntry(Value::CreateStringValue("y"), 0x04));  // frees the first
  PolicyMap* copy = map.Clone();
  // Emptying the original before looking at the copy shows that the clone has entries of its own,
  // including one with a null value.
  map.Clear();
  EXPECT_TRUE(map.GetEntries().empty());
  ASSERT_EQ(copy->GetEntries().size(), 2u);
  const PolicyMapEntry* a = copy->GetEntries().at("a");
  std::string text;
  ASSERT_TRUE(a->m_value->GetAsString(&text));
  EXPECT_EQ(text, "y");
  EXPECT_EQ(a->m_level, 0x04);
  EXPECT_EQ(copy->GetEntries().at("b")->m_value, nullptr);
  EXPECT_EQ(copy->GetEntries().at("b")->m_level, 0x04);
  PolicyMap* empty = map.Clone();
  EXPECT_NE(empty, &map);
  EXPECT_TRUE(empty->GetEntries().empty());
  delete empty;
  delete copy;
}

TEST(PolicyLoader, WindowsLoaderRegistersForChangesOnlyWithALoop) {
  const Brm::CStringT<wchar_t> key(L"Software\\Policies\\Parlanten");
  kpref::PolicyLoaderWin bare(nullptr, nullptr, nullptr);
  EXPECT_EQ(bare.GetEvents(), nullptr);

  // The loop must outlive the loader that was given it, hence the inner block: the loader is
  // destroyed at its end, before DestroyMessageLoop.
  Brm::IKivoMessageLoop* loop = Brm::KivoWorkerFactory::MakeMessageLoop();
  {
    kpref::PolicyLoaderWin loader(loop, &key, nullptr);
    ASSERT_NE(loader.GetEvents(), nullptr);
    EXPECT_NE(loader.GetEvents()->m_userEvent, nullptr);
    EXPECT_NE(loader.GetEvents()->m_machineEvent, nullptr);
    EXPECT_FALSE(loader.GetEvents()->m_userRegistrationFailed);
    EXPECT_FALSE(loader.GetEvents()->m_machineRegistrationFailed);
    EXPECT_FALSE(loader.IsInitialized());
    loader.InitOnWorker();
    EXPECT_TRUE(loader.IsInitialized());
    loader.ReloadNow(false);
    ASSERT_NE(loader.GetCurrentMap(), nullptr);
    EXPECT_TRUE(loader.GetCurrentMap()->GetEntries().empty());  // reads no policy values
  }
  Brm::KivoWorkerFactory::DestroyMessageLoop(loop);
  kpref::PolicyChangeWatcher idle;
  EXPECT_FALSE(idle.StopWatching());
}

}  // namespace
