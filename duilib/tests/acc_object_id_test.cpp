// Object ids of controls in accessibility events: a 64-bit control address
// does not fit in an object id, so each window hands out small ids of its
// own. Shown with the id table alone and with controls placed above 4 GB in
// a real window, whose events must lead back to them through WM_GETOBJECT.
#include <windows.h>
#include <oleacc.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "acc_test_support.h"
#include "duilib/accessibility/acc_id_table.h"
#include "duilib/accessibility/acc_proxy_object.h"
#include "duilib/accessibility/acc_support.h"
#include "paint_test_support.h"

namespace DuiLib {
namespace {

using acctest::AccEvent;
using acctest::CAccEventRecorder;
using acctest::NameOf;
using acctest::ObjectOfEvent;

// Addresses that differ only above the low 32 bits, as a 64-bit heap hands
// them out.
const void* At(uint64_t address) {
  return reinterpret_cast<const void*>(static_cast<uintptr_t>(address));
}

TEST(AccIdTableTest, HighAddressesGetDistinctSmallIds) {
  CAccIdTable table;
  const void* low = At(0x0000000000710000ull);
  const void* high = At(0x0000000300710000ull);
  const void* higher = At(0x00007FF600710000ull);
  const int32_t lowId = table.IdOf(low);
  const int32_t highId = table.IdOf(high);
  const int32_t higherId = table.IdOf(higher);
  EXPECT_EQ(std::set<int32_t>({lowId, highId, higherId}).size(), 3u);
  for (int32_t id : {lowId, highId, higherId}) {
    EXPECT_GE(id, CAccIdTable::kFirstId);
    EXPECT_LE(id, CAccIdTable::kLastId);
  }
  EXPECT_EQ(table.IdOf(high), highId);  // stable while the control lives
  EXPECT_EQ(table.ControlOf(lowId), low);
  EXPECT_EQ(table.ControlOf(highId), high);
  EXPECT_EQ(table.ControlOf(higherId), higher);
  EXPECT_EQ(table.ControlOf(0x10), nullptr);
  EXPECT_EQ(table.IdOf(nullptr), 0);
}

TEST(AccIdTableTest, ReleasedIdNamesNoOtherControlUntilTheIdsWrap) {
  CAccIdTable table;
  const void* first = At(0x0000000500001000ull);
  const int32_t firstId = table.IdOf(first);
  table.Release(first);
  table.Release(first);  // twice is harmless
  EXPECT_EQ(table.ControlOf(firstId), nullptr);
  EXPECT_EQ(table.GetSize(), 0u);
  // A screen reader may still hold the old id: the next control gets
  // another, and so does the same address coming back.
  const int32_t secondId = table.IdOf(At(0x0000000600001000ull));
  const int32_t againId = table.IdOf(first);
  EXPECT_NE(secondId, firstId);
  EXPECT_NE(againId, firstId);
  EXPECT_NE(againId, secondId);
}

// A control placed at a chosen address (the test owns the memory).
class CPlacedControl : public CControlUI {
 public:
  static void* operator new(size_t, void* where) { return where; }
  static void operator delete(void*) {}
};

// One page of memory at `address` or the next free 64 KB step above it.
void* ReserveAbove(uint64_t address) {
  for (int attempt = 0; attempt < 64; ++attempt, address += 0x10000) {
    void* block = ::VirtualAlloc(reinterpret_cast<void*>(static_cast<uintptr_t>(address)), 0x1000,
                                 MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (block != nullptr) return block;
  }
  return nullptr;
}

TEST(AccObjectIdWindowTest, EventsOfControlsAboveFourGigabytesLeadBackToThem) {
  ASSERT_TRUE(SUCCEEDED(::CoInitialize(nullptr)));
  EnableAccSupport(1);
  // Two blocks whose addresses agree in their low 32 bits.
  void* blockA = ReserveAbove(0x0000000300010000ull);
  ASSERT_NE(blockA, nullptr);
  void* blockB = ReserveAbove(reinterpret_cast<uintptr_t>(blockA) + 0x100000000ull);
  ASSERT_NE(blockB, nullptr);
  ASSERT_EQ(reinterpret_cast<uintptr_t>(blockA) & 0xFFFFFFFFu,
            reinterpret_cast<uintptr_t>(blockB) & 0xFFFFFFFFu);
  {
    CManagedWindow window;
    ASSERT_NE(nullptr, window.CreateAt(300, 200));
    auto* root = new CContainerUI;
    auto* a = new (blockA) CPlacedControl;
    auto* b = new (blockB) CPlacedControl;
    root->Add(a);
    root->Add(b);
    ASSERT_TRUE(window.pm.AttachDialog(root));
    Layout(window);

    CAccEventRecorder recorder(EVENT_OBJECT_FOCUS, EVENT_OBJECT_NAMECHANGE);
    recorder.Clear();
    a->SetText(L"high A");
    b->SetText(L"high B");
    b->NotifyGotAccFocus();
    const LONG idA = window.pm.GetAccObjectId(a);
    const LONG idB = window.pm.GetAccObjectId(b);
    EXPECT_NE(idA, idB);
    const std::vector<AccEvent> ofA = recorder.EventsOf(idA, 1);
    const std::vector<AccEvent> ofB = recorder.EventsOf(idB, 2);
    ASSERT_EQ(ofA.size(), 1u);
    ASSERT_EQ(ofB.size(), 2u);
    const AccEvent events[] = {ofA[0], ofB[0], ofB[1]};
    const wchar_t* expected[] = {L"high A", L"high B", L"high B"};
    for (size_t i = 0; i < 3; ++i) {
      IAccessible* object = ObjectOfEvent(events[i]);
      EXPECT_EQ(object != nullptr ? NameOf(object) : L"<unresolved>", expected[i]) << "event " << i;
      if (object != nullptr) object->Release();
    }

    // Once the control is gone its id leads nowhere, and no memory is read
    // at the address the id once stood for.
    const AccEvent gone = events[0];
    root->SetDelayedDestroy(false);
    ASSERT_TRUE(root->Remove(a));
    EXPECT_EQ(ObjectOfEvent(gone), nullptr);
    EXPECT_EQ(::SendMessageW(window, WM_GETOBJECT, 0, static_cast<LPARAM>(gone.idObject)), 0);
  }
  ::VirtualFree(blockA, 0, MEM_RELEASE);
  ::VirtualFree(blockB, 0, MEM_RELEASE);
  ::CoUninitialize();
}

}  // namespace
}  // namespace DuiLib
