/*
 * Checks the preference classes that hold one policy value per source: ConfigItem alone,
 * ConfigItemTable over many ids, and IsSameValue. A source is a single bit from 0x01 to 0x80, and
 * the value in force comes from the highest bit present. Values are heap objects with passed
 * ownership, so the tests build them as CountingValue and compare the shared live counter with
 * what should still exist. Policy maps and a TestStore feed the table, which reports the ids it
 * regards as changed in a ChangedSet. A table look-up can itself create an item with a default, so
 * the order of calls matters within a test.
 */
#include <brm/pref/config_item.h>
#include <brm/pref/policy_loader.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "pref_test_values.h"

namespace {

using kpref::ConfigItem;
using kpref::ConfigItemTable;
using kpref::IConfigItem;
using pref_test::CountingValue;
using pref_test::TestStore;

// Fails the test when values were leaked or freed twice.
class ConfigItemTest : public ::testing::Test {
 protected:
  // The counter is static and outlives a test, so it is reset here; otherwise one leaking test
  // would also fail those after it.
  void SetUp() override { CountingValue::live = 0; }
  void TearDown() override { EXPECT_EQ(CountingValue::live, 0) << "values leaked or freed twice"; }
};

// Knows keys of the form "id:<number>".
class TestSearcher : public kpref::IPolicyIDSearcher {
 public:
  // An unknown key gives 243, an id for which the table has no item and refuses values (see
  // BuiltInDefaults).
  int SearchPolicyID(const Brm::CStringT<char>& key) override {
    const std::string text(key.c_str());
    // std::stoi throws when no number follows the prefix, so keys such as "id:" must not be used.
    return text.compare(0, 3, "id:") == 0 ? std::stoi(text.substr(3)) : 243;
  }
};

// Reads an Integer first, then a Boolean as 1 or 0, and gives -1 for null or a String. Integer 1
// and Boolean true therefore look alike here; tests that care about the kind use IsSameValue or
// the change sets.
int IntOf(const Value* value) {
  int i = -1;
  bool b = false;
  if (value && value->GetAsInteger(&i)) return i;
  if (value && value->GetAsBoolean(&b)) return b ? 1 : 0;
  return -1;
}

TEST_F(ConfigItemTest, PrecedenceOfSources) {
  // Each source holds its own bit as an Integer, so the value in force
  // names the source that won.
  struct Case {
    int sources;
    int inForce;
    bool modifiable;
    bool user;
  };
  // In these rows the item is modifiable while the value in force comes from 0x10 or below, and it
  // is a user value exactly when 0x10 wins. For 0x31 the sources are 0x01, 0x10 and 0x20, so 0x20
  // wins and both flags are false.
  const Case cases[] = {
      {0x01, 0x01, true, false},  {0x11, 0x10, true, true},   {0x12, 0x10, true, true},
      {0x31, 0x20, false, false}, {0x13, 0x10, true, true},   {0x06, 0x04, true, false},
      {0x50, 0x40, false, false}, {0x90, 0x80, false, false}, {0xFF, 0x80, false, false},
      {0x08, 0x08, true, false},  {0x18, 0x10, true, true},   {0x70, 0x40, false, false},
  };
  for (const Case& c : cases) {
    ConfigItem item;
    // Sources go in from the highest bit down, so an item that simply kept the last value set
    // would fail.
    for (int bit = 0x80; bit != 0; bit >>= 1) {
      if (c.sources & bit) item.SetSourceValue(bit, CountingValue::Integer(bit));
    }
    EXPECT_EQ(item.GetSources(), c.sources);
    EXPECT_EQ(IntOf(item.GetEffectiveValue()), c.inForce) << std::hex << c.sources;
    EXPECT_EQ(item.IsModifiable(), c.modifiable) << std::hex << c.sources;
    EXPECT_EQ(item.IsUserValue(), c.user) << std::hex << c.sources;
  }
}

TEST_F(ConfigItemTest, ItemKeepsOneValuePerSource) {
  ConfigItem item;
  item.SetSourceValue(0x10, CountingValue::Integer(1));
  item.SetSourceValue(0x10, CountingValue::Integer(2));  // frees the first
  EXPECT_EQ(CountingValue::live, 1);
  CountingValue* refused = CountingValue::Boolean(true);
  item.SetSourceValue(0, refused);  // refused: still ours
  EXPECT_EQ(CountingValue::live, 2);
  delete refused;
  // A null value adds no source, so the mask still shows 0x10 alone.
  item.SetSourceValue(0x20, nullptr);
  EXPECT_EQ(item.GetSources(), 0x10);

  Value* taken = nullptr;
  // Taking a value passes ownership to the caller, which is why the test deletes it. The result is
  // 0 here and also for the absent source below, so it does not tell the two cases apart.
  EXPECT_EQ(item.TakeSourceValue(0x10, &taken), 0);
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(IntOf(taken), 2);
  delete taken;
  // A marker address that is only compared, not dereferenced; it shows that the out pointer is
  // left alone when the source has no value.
  Value* untouched = reinterpret_cast<Value*>(1);
  EXPECT_EQ(item.TakeSourceValue(0x40, &untouched), 0);
  EXPECT_EQ(untouched, reinterpret_cast<Value*>(1));
  EXPECT_EQ(item.GetEffectiveValue(), nullptr);
}

TEST_F(ConfigItemTest, BuiltInDefaults) {
  ConfigItemTable table;
  struct Case {
    int id;
    bool hasItem;
    bool value;
  };
  const Case cases[] = {{17, true, true},    {15, true, false},   {0, true, true},
                        {50, true, true},    {62, true, false},   {139, false, false},
                        {170, false, false}, {243, false, false}, {-1, false, false}};
  for (const Case& c : cases) {
    IConfigItem* item = table.GetItem(c.id);
    // Stops the test on a mismatch, since the lines below would otherwise use a null item. The
    // streamed id names the failing row.
    ASSERT_EQ(item != nullptr, c.hasItem) << c.id;
    if (!item) continue;
    EXPECT_EQ(item->GetSources(), 0x01) << c.id;
    EXPECT_EQ(IntOf(item->GetEffectiveValue()), c.value ? 1 : 0) << c.id;
    EXPECT_TRUE(item->IsModifiable());
    EXPECT_FALSE(item->IsUserValue());
  }
  // An item made by another source gets no default; once that source goes,
  // the next look-up makes it again with the default.
  table.SetItemValue(18, 0x10, CountingValue::Boolean(true));
  EXPECT_EQ(table.GetItem(18)->GetSources(), 0x10);
  // With 0x10 stripped no source is left, so the item goes away and the next GetItem builds a new
  // one holding 0x01.
  EXPECT_TRUE(table.StripItemSources(18, 0x10, 0, nullptr));
  EXPECT_EQ(table.GetItem(18)->GetSources(), 0x01);
  // Ids outside the table are refused, and the value is not taken.
  CountingValue* refused = CountingValue::Integer(1);
  // The same pointer is offered three times and then deleted once, which works only because each
  // call leaves ownership with the caller. The third call has a valid id but source 0.
  table.SetItemValue(243, 0x10, refused);
  table.SetItemValue(-5, 0x10, refused);
  table.SetItemValue(10, 0, refused);
  delete refused;
}

TEST_F(ConfigItemTest, StrippingKeepsTheHigherSourcesValue) {
  ConfigItemTable table;
  table.SetItemValue(30, 0x40, CountingValue::Integer(40));
  table.SetItemValue(30, 0x04, CountingValue::Integer(4));
  table.SetItemValue(31, 0x04, CountingValue::Integer(4));
  table.SetItemValue(31, 0x10, CountingValue::Integer(10));
  ConfigItemTable::Collection removed;
  // Strips 0x04 and 0x40 together. Item 30 loses both values and hands out the 0x40 one, while
  // item 31 loses only 0x04 and keeps its 0x10 value.
  table.StripSources(0x04, 0x40, &removed);
  EXPECT_EQ(IntOf(removed[30]), 40);  // the higher source's value is kept
  EXPECT_EQ(IntOf(removed[31]), 4);
  EXPECT_EQ(table.GetItem(30)->GetSources(), 0x01);  // deleted, then made again with the default
  EXPECT_EQ(table.GetItem(31)->GetSources(), 0x10);
  // The collection holds plain pointers that now belong to the test, so they are freed by hand.
  for (auto& entry : removed) delete entry.second;
}

TEST_F(ConfigItemTest, ChangeSetsOfMergeReloadAndDrop) {
  // Each step runs against the state the earlier steps left.
  ConfigItemTable table;
  TestSearcher searcher;
  TestStore store(0x20);
  struct Step {
    const char* what;
    // A plain function pointer, so the lambdas cannot capture anything; the shared table, searcher
    // and store come in as arguments.
    void (*act)(ConfigItemTable&, TestSearcher&, TestStore&, ConfigItemTable::ChangedSet*);
    std::set<int> changed;
  };
  const Step steps[] = {
      {"merge sets two ids",
       [](ConfigItemTable& t, TestSearcher& s, TestStore&, ConfigItemTable::ChangedSet* changed) {
         kpref::PolicyMap map;
         map.SetEntry("id:25", new kpref::PolicyMapEntry(CountingValue::Integer(1), 0x40));
         map.SetEntry("id:26", new kpref::PolicyMapEntry(CountingValue::Boolean(true), 0x04));
         // The searcher turns this key into 243, which the table refuses, so nothing is reported
         // for it. The null value for id 27 is not reported either.
         map.SetEntry("unknown", new kpref::PolicyMapEntry(CountingValue::Integer(1), 0x40));
         map.SetEntry("id:27", new kpref::PolicyMapEntry(nullptr, 0x40));
         // The map is local to the step and frees its own values at the end, so the table has to
         // work with copies.
         t.MergePolicyMap(&map, &s, changed);
       },
       {25, 26}},
      {"an equal mandatory value is no change; a recommended one always is",
       [](ConfigItemTable& t, TestSearcher& s, TestStore&, ConfigItemTable::ChangedSet* changed) {
         kpref::PolicyMap map;
         map.SetEntry("id:25", new kpref::PolicyMapEntry(CountingValue::Integer(1), 0x40));
         map.SetEntry("id:26", new kpref::PolicyMapEntry(CountingValue::Boolean(true), 0x04));
         t.MergePolicyMap(&map, &s, changed);
       },
       {26}},
      {"a change of kind is a change",
       [](ConfigItemTable& t, TestSearcher& s, TestStore&, ConfigItemTable::ChangedSet* changed) {
         kpref::PolicyMap map;
         // Boolean true would read as 1 through IntOf, just like the Integer 1 it replaces; only a
         // comparison that includes the kind sees this change.
         map.SetEntry("id:25", new kpref::PolicyMapEntry(CountingValue::Boolean(true), 0x40));
         t.MergePolicyMap(&map, &s, changed);
       },
       {25}},
      {"an empty map removes every group value and reports nothing",
       [](ConfigItemTable& t, TestSearcher& s, TestStore&, ConfigItemTable::ChangedSet* changed) {
         kpref::PolicyMap map;
         t.MergePolicyMap(&map, &s, changed);
         // GetItem rebuilds the item with its default, so source 0x01 alone proves that the group
         // value is gone.
         EXPECT_EQ(t.GetItem(25)->GetSources(), 0x01);
         EXPECT_EQ(t.GetItem(26)->GetSources(), 0x01);
       },
       {}},
      {"reload reports every value that is new",
       [](ConfigItemTable& t, TestSearcher&, TestStore& store, ConfigItemTable::ChangedSet* changed) {
         store.Put(4, CountingValue::Integer(1));
         store.Put(5, CountingValue::String("a"));
         t.ReloadStore(&store, changed);
       },
       {4, 5}},
      {"reload with one value changed and one gone reports the changed one",
       [](ConfigItemTable& t, TestSearcher&, TestStore& store, ConfigItemTable::ChangedSet* changed) {
         store.Put(5, CountingValue::String("b"));
         // Id 4 is missing from the expected set: a value that disappears on reload is removed
         // without being reported.
         store.Remove(4);
         t.ReloadStore(&store, changed);
         EXPECT_EQ(IntOf(t.GetItem(4)->GetEffectiveValue()), 0);  // back to the default
       },
       {5}},
      {"drop reports every id the store has, changed or not",
       [](ConfigItemTable& t, TestSearcher&, TestStore& store, ConfigItemTable::ChangedSet* changed) {
         // The store still holds id 5 with the value already loaded, so the id is reported
         // although nothing about it is new.
         t.DropStore(&store, changed);
         EXPECT_EQ(t.GetItem(5), nullptr);  // a String policy has no default
       },
       {5}},
  };
  // The change set is fresh for each step but the table and store are not, so steps cannot be
  // reordered or removed without changing later expectations.
  for (const Step& step : steps) {
    ConfigItemTable::ChangedSet changed;
    step.act(table, searcher, store, &changed);
    EXPECT_EQ(changed, step.changed) << step.what;
  }
  // A null map, searcher or set does nothing harmful.
  table.MergePolicyMap(nullptr, &searcher, nullptr);
  table.ReloadStore(&store, nullptr);
  table.DropStore(&store, nullptr);
  store.Clear();
}

// Values for a source the table refuses (not one bit up to 0x80) are freed,
// whether a store handed them over or the table copied them; TearDown counts
// them.
TEST_F(ConfigItemTest, RefusedSourceLeavesNoValueBehind) {
  ConfigItemTable table;
  TestSearcher searcher;
  for (bool handOver : {true, false}) {
    TestStore store(0x100, handOver);
    store.Put(100, CountingValue::Boolean(true));
    // Repeated so that a leak per reload would add up. The one live value afterwards is the
    // store's own.
    for (int reload = 0; reload < 3; ++reload) table.ReloadStore(&store, nullptr);
    EXPECT_EQ(CountingValue::live, 1) << handOver;
    store.Clear();
  }
  kpref::PolicyMap map;
  // 0x300 has two bits set, both above 0x80, so the table must free its copy; the remaining live
  // value belongs to the map.
  map.SetEntry("id:25", new kpref::PolicyMapEntry(CountingValue::Integer(1), 0x300));
  table.MergePolicyMap(&map, &searcher, nullptr);
  EXPECT_EQ(CountingValue::live, 1);
}

TEST_F(ConfigItemTest, ReloadTakesValuesThatTheStoreHandsOver) {
  ConfigItemTable table;
  // With true the store gives its copies away on reload, and the table becomes responsible for
  // freeing them.
  TestStore store(0x10, true);
  store.Put(100, CountingValue::Boolean(true));
  ConfigItemTable::ChangedSet changed;
  table.ReloadStore(&store, &changed);
  EXPECT_EQ(changed, std::set<int>({100}));
  EXPECT_TRUE(table.GetItem(100)->IsUserValue());
  table.DropStore(&store, &changed);  // frees the copies it was handed
  store.Clear();
}

TEST_F(ConfigItemTest, SameValueTable) {
  struct Case {
    const char* what;
    Value* a;
    Value* b;
    int same;
  };
  const Case cases[] = {
      {"two nulls", nullptr, nullptr, 1},
      {"null and a value", nullptr, CountingValue::Boolean(false), 0},
      {"a value and null", CountingValue::Integer(0), nullptr, 0},
      {"equal Booleans", CountingValue::Boolean(true), CountingValue::Boolean(true), 1},
      {"different Booleans", CountingValue::Boolean(true), CountingValue::Boolean(false), 0},
      {"different Integers", CountingValue::Integer(1), CountingValue::Integer(2), 0},
      {"equal Strings", CountingValue::String("x"), CountingValue::String("x"), 1},
      {"Strings differing in case", CountingValue::String("x"), CountingValue::String("X"), 0},
      // A value of another kind is another value, whatever it reads as.
      {"Integer 1 and Boolean true", CountingValue::Integer(1), CountingValue::Boolean(true), 0},
      {"Integer 0 and Boolean false", CountingValue::Integer(0), CountingValue::Boolean(false), 0},
      {"Integer 0 and String", CountingValue::Integer(0), CountingValue::String("zz"), 0},
      {"String \"1\" and Integer 1", CountingValue::String("1"), CountingValue::Integer(1), 0},
  };
  // The rows allocated their values when the table was built. EXPECT lets the loop go on after a
  // failure, so each row still frees its pair; deleting null does nothing.
  for (const Case& c : cases) {
    EXPECT_EQ(kpref::IsSameValue(c.a, c.b), c.same) << c.what;
    delete c.a;
    delete c.b;
  }
}

}  // namespace
