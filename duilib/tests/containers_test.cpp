/*
 * Checks the growth, bounds, copying and ordering rules of a pointer array, an array of fixed-size
 * values and a hash map from strings to pointers. Each test builds its own containers, so the
 * tests do not depend on one another. Stored pointers are made-up numbers that are compared but
 * never followed. Growth is seen from outside by asking the C runtime for the size of the array's
 * block, and the map's bucket layout by the order in which its keys come back. The exact slot
 * counts and key orders are therefore part of what is tested.
 */
#include <windows.h>

#include <malloc.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "duilib/core/std_ptr_array.h"
#include "duilib/core/std_val_array.h"
#include "duilib/core/string_ptr_map.h"

namespace DuiLib {
namespace {

// The added 1 keeps Item(0) from being a null pointer, which the containers return for "not
// there".
void* Item(int i) {
  return reinterpret_cast<void*>(static_cast<INT_PTR>(i + 1));
}

// The slots allocated for the array's block, read from the C runtime heap.
size_t Slots(CStdPtrArray& array) {
  // The array must already own a block: GetData is null until the first Add, and _msize does not
  // accept null.
  return _msize(array.GetData()) / sizeof(void*);
}

TEST(CStdPtrArrayTest, GrowsFrom11To22Slots) {
  CStdPtrArray array;
  EXPECT_EQ(nullptr, array.GetData());
  array.Add(Item(0));
  EXPECT_EQ(11u, Slots(array));
  // Ten elements leave one of the 11 slots free, so the block does not grow yet.
  for (int i = 1; i < 10; ++i) array.Add(Item(i));
  EXPECT_EQ(11u, Slots(array));
  array.Add(Item(10));  // the 11th element: one slot always stays free
  EXPECT_EQ(22u, Slots(array));
  for (int i = 0; i < 11; ++i) EXPECT_EQ(Item(i), array[i]);
}

TEST(CStdPtrArrayTest, InsertRemoveAndBounds) {
  CStdPtrArray array;
  // An index may equal the count but not exceed it, so 1 is refused while the array is empty.
  EXPECT_FALSE(array.InsertAt(1, Item(0)));
  EXPECT_TRUE(array.InsertAt(0, Item(1)));  // at the count: an Add
  EXPECT_TRUE(array.InsertAt(0, Item(0)));
  // Item(3) goes in at the end of two elements; inserting Item(2) at the same index then pushes it
  // up to 3.
  EXPECT_TRUE(array.InsertAt(2, Item(3)));
  EXPECT_TRUE(array.InsertAt(2, Item(2)));
  ASSERT_EQ(4, array.GetSize());
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Item(i), array.GetAt(i));
  EXPECT_FALSE(array.InsertAt(-1, Item(9)));
  // Index 4 equals the count: valid for an insert, out of range for reading, setting or removing.
  EXPECT_EQ(nullptr, array.GetAt(4));
  EXPECT_EQ(nullptr, array.GetAt(-1));
  EXPECT_FALSE(array.SetAt(4, Item(9)));
  EXPECT_TRUE(array.SetAt(3, Item(9)));
  EXPECT_EQ(3, array.Find(Item(9)));
  EXPECT_EQ(-1, array.Find(Item(7)));
  EXPECT_FALSE(array.Remove(4));
  // Removal closes the gap, so Item(2) moves from index 2 to 1.
  EXPECT_TRUE(array.Remove(1));
  EXPECT_EQ(Item(2), array[1]);
  EXPECT_EQ(3, array.GetSize());
}

TEST(CStdPtrArrayTest, ResizeAndCopies) {
  // The constructor's number is not an element count: the array starts empty.
  CStdPtrArray array(5);
  EXPECT_EQ(0, array.GetSize());
  array.Add(Item(0));
  array.Resize(16383);
  EXPECT_EQ(1, array.GetSize()) << "16383 slots is refused";
  array.Resize(3);
  ASSERT_EQ(3, array.GetSize());
  // Slots gained by growing the size read as null.
  EXPECT_EQ(nullptr, array.GetAt(2));
  array.Resize(0);
  EXPECT_TRUE(array.IsEmpty());

  CStdPtrArray first;
  first.Add(Item(1));
  first.Add(Item(2));
  CStdPtrArray copy(first);
  copy += first;
  EXPECT_EQ(4, copy.GetSize());
  copy += copy;
  EXPECT_EQ(4, copy.GetSize()) << "adding an array to itself changes nothing";
  copy = first;
  EXPECT_EQ(2, copy.GetSize());
  // Self-assignment must keep the elements; emptying the target before copying would lose both.
  copy = copy;
  EXPECT_EQ(2, copy.GetSize());
}

TEST(CStdValArrayTest, CopiesValuesAndKeepsStorageOnEmpty) {
  struct Pair {
    int a;
    double b;
  };
  CStdValArray array(sizeof(Pair));
  for (int i = 0; i < 30; ++i) {
    // The pair lives for one pass of the loop, so the later reads work only because Add copies the
    // value.
    const Pair p = {i, i * 0.5};
    ASSERT_TRUE(array.Add(&p));
  }
  EXPECT_EQ(44u, _msize(array.GetData()) / sizeof(Pair));  // 11, 22, 44
  EXPECT_EQ(29, static_cast<Pair*>(array.GetAt(29))->a);
  EXPECT_EQ(nullptr, array.GetAt(30));
  EXPECT_TRUE(array.Remove(0));
  EXPECT_EQ(1, static_cast<Pair*>(array[0])->a);
  // After one removal 29 elements remain, so 28 is the last valid index.
  EXPECT_FALSE(array.Remove(29));
  // Empty drops the elements but keeps the block, so the address must not change.
  void* storage = array.GetData();
  array.Empty();
  EXPECT_TRUE(array.IsEmpty());
  EXPECT_EQ(storage, array.GetData());
}

// The hash of the map: h = h * 33 + character, from the last character.
unsigned Hash(const std::wstring& key) {
  // Overflow of the unsigned value wraps, as the hash needs. For "ab" it goes from 98 to 98 * 33 +
  // 97 = 3331; a single character hashes to its own code.
  unsigned h = 0;
  for (auto it = key.rbegin(); it != key.rend(); ++it) h = h * 33 + *it;
  return h;
}

// Reads by index because GetAt leaves the order alone, whereas a plain Find would change what is
// being listed.
std::vector<std::wstring> Keys(const CStdStringPtrMap& map) {
  std::vector<std::wstring> keys;
  for (int i = 0; i < map.GetSize(); ++i) keys.push_back(map.GetAt(i));
  return keys;
}

TEST(CStdStringPtrMapTest, IteratesBucketsLastToFirstAndMovesFoundToFront) {
  CStdStringPtrMap map(16);
  // "a" and "q" share bucket 1 of 16 (97 % 16 == 113 % 16 == 1); "b" is in 2.
  ASSERT_EQ(Hash(L"a") % 16, Hash(L"q") % 16);
  map.Insert(L"a", Item(1));
  map.Insert(L"q", Item(2));
  map.Insert(L"b", Item(3));
  // Bucket 2 comes before bucket 1, and within a bucket the newest key comes first, so "q"
  // precedes "a".
  EXPECT_EQ((std::vector<std::wstring>{L"b", L"q", L"a"}), Keys(map));

  // Passing false looks the key up without moving it.
  EXPECT_EQ(Item(1), map.Find(L"a", false));
  EXPECT_EQ((std::vector<std::wstring>{L"b", L"q", L"a"}), Keys(map));
  EXPECT_EQ(Item(1), map.Find(L"a"));
  // "a" moves only to the front of its own bucket; "b" stays first because its bucket is visited
  // earlier.
  EXPECT_EQ((std::vector<std::wstring>{L"b", L"a", L"q"}), Keys(map));
  EXPECT_EQ(nullptr, map.GetAt(3));
  EXPECT_EQ(nullptr, map[-1]);
}

TEST(CStdStringPtrMapTest, InsertSetRemove) {
  CStdStringPtrMap map(5);
  EXPECT_TRUE(map.Insert(L"key", Item(1)));
  EXPECT_FALSE(map.Insert(L"key", Item(2)));
  EXPECT_EQ(nullptr, map.Find(L"KEY")) << "keys are case-sensitive";
  // Set returns the pointer it replaces. Getting Item(1) also proves that the refused Insert did
  // not overwrite the value.
  EXPECT_EQ(Item(1), map.Set(L"key", Item(3)));
  EXPECT_EQ(nullptr, map.Set(L"other", Item(4)));
  EXPECT_EQ(2, map.GetSize());
  EXPECT_TRUE(map.Remove(L"key"));
  EXPECT_FALSE(map.Remove(L"key"));
  EXPECT_EQ(nullptr, map.Find(L"key"));
  EXPECT_EQ(Item(4), map.Find(L"other"));

  // A 5-bucket request gets 16: "k" (107) and "a" (97) share a chain among
  // 5 buckets but not among 16, where "k" (bucket 11) comes first.
  CStdStringPtrMap small(5);
  small.Insert(L"k", Item(1));
  small.Insert(L"a", Item(2));
  // With 5 buckets both keys would fall into bucket 2 and "a", inserted last, would come first.
  // This order therefore shows that 16 are in use.
  EXPECT_EQ((std::vector<std::wstring>{L"k", L"a"}), Keys(small));

  map.RemoveAll();
  EXPECT_EQ(0, map.GetSize());
  EXPECT_TRUE(map.Insert(L"again", Item(1)));
  map.Resize(0);
  EXPECT_FALSE(map.Insert(L"none", Item(1)));
  EXPECT_EQ(Item(7), map.Set(L"none", Item(7))) << "no buckets: Set hands the pointer back";
  EXPECT_EQ(nullptr, map.Find(L"none"));
}

TEST(CStdStringPtrMapTest, ManyKeysStayFindable) {
  CStdStringPtrMap map;
  // Each key string is a temporary that dies with the statement, so the map has to keep its own
  // copy.
  for (int i = 0; i < 2000; ++i) ASSERT_TRUE(map.Insert(std::to_wstring(i).c_str(), Item(i)));
  // These lookups also reorder the chains, so the removals that follow run on a changed map.
  for (int i = 0; i < 2000; i += 7) EXPECT_EQ(Item(i), map.Find(std::to_wstring(i).c_str()));
  for (int i = 0; i < 2000; i += 2) ASSERT_TRUE(map.Remove(std::to_wstring(i).c_str()));
  EXPECT_EQ(1000, map.GetSize());
  EXPECT_EQ(nullptr, map.Find(L"10"));
  EXPECT_EQ(Item(11), map.Find(L"11"));
}

}  // namespace
}  // namespace DuiLib
