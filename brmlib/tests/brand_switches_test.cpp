#include <brm/pref/brand_switches.h>

#include <gtest/gtest.h>

#include <string>

namespace {

struct Composed {
  int result;
  std::wstring name;
  int flag;
};

Composed Compose(const wchar_t* key, int mode, const wchar_t* name, int flag) {
  Brm::CStringT<wchar_t> device(name);
  const int result = Brm::ComposeUserDeviceName(Brm::CStringT<wchar_t>(key), mode, device, flag);
  return Composed{result, device.c_str(), flag};
}

// One cache entry per key name, kept in the order of calls: each row's
// answer depends on the rows before it.
TEST(BrandSwitches, DeviceNameCache) {
  const struct {
    const wchar_t* key;
    int mode;
    const wchar_t* name;
    int flag;
    const wchar_t* expectedName;
    int expectedFlag;
  } rows[] = {
      {L"acme", 1, L"first", 0, L"first", 0},    // miss: stored as passed
      {L"acme", 1, L"second", 5, L"first", 0},   // hit: the stored name and flag
      {L"acme", 2, L"third", 0, L"third", 0},    // another mode: miss, replaces
      {L"acme", 1, L"fourth", 0, L"fourth", 0},  // so the first mode misses again
      {L"tessaro", 1, L"t", 0, L"t", 1},         // the customer with a mode: flag 1, stored
      {L"tessaro", 1, L"u", 0, L"t", 1},         //
      {L"tessaro2", 0, L"v", 4, L"v", 4},        // mode 0: the flag as passed
      {L"Tessaro", 1, L"w", 0, L"w", 0},         // not the customer
      {L"", 3, L"default", 2, L"default", 2},    // the default entry
      {L"", 9, L"other", 0, L"default", 2},      // whatever the mode
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(row.key)) + " " + std::to_string(row.mode));
    const Composed composed = Compose(row.key, row.mode, row.name, row.flag);
    EXPECT_EQ(0, composed.result);
    EXPECT_EQ(row.expectedName, composed.name);
    EXPECT_EQ(row.expectedFlag, composed.flag);
  }
}

TEST(BrandSwitches, CustomerTests) {
  const struct {
    const wchar_t* customer;
    int flag;
    int watermark;
    int e2e;
  } cases[] = {
      {L"tessaro", 0, 1, 1}, {L"tessaro", 1, 1, 0},  {L"tessaro", -1, 1, 0},
      {L"Tessaro", 0, 0, 0}, {L"tessaro ", 0, 0, 0}, {L"", 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.customer)) + " " + std::to_string(c.flag));
    EXPECT_EQ(c.watermark, Brm::NeedShowPresenterNameToWaterMark(Brm::CStringT<wchar_t>(c.customer)));
    EXPECT_EQ(c.e2e, Brm::IsSupportE2EExternelKey(Brm::CStringT<wchar_t>(c.customer), c.flag));
  }
}

}  // namespace
