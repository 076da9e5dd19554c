/*
 * Checks how a host version text is mapped to a class, and that the product type and version set
 * by one call are returned by later ones.
 */
#include "winhelpers/host_info.h"

#include <gtest/gtest.h>

namespace {

TEST(HostVersionClassTest, ByMajorVersion) {
  struct Case {
    const wchar_t* version;
    int versionClass;
  };
  // Class 4 is also the fallback: the major number must match exactly and be followed by a dot, so
  // "12" and "016.0" both end there.
  const Case cases[] = {
      {L"12.0.6", 2},
      {L"14.0.7", 3},
      {L"15.0.4569.1506", 4},
      {L"16.0.1", 5},
      {L"16.0.4266.1001", 5},
      {L"11.0.8", 4},
      {L"12", 4},
      {L"", 4},
      {L".16", 4},
      {L"016.0", 4},
      {L"16a.0", 4},
      {nullptr, 4},
  };
  for (const Case& c : cases)
    EXPECT_EQ(winhelpers::HostVersionClassOf(c.version), c.versionClass) << (c.version ? "" : "null");
}

TEST(HostInfoTest, ValuesAreKeptForTheProcess) {
  // These first checks need values that nothing in the process has set before.
  EXPECT_EQ(GetHostProductType(), 0);
  EXPECT_TRUE(GetHostVersion().IsEmpty());
  EXPECT_EQ(GetHostVersionClass(), 4);

  SetHostProductType(1);
  SetHostVersion(L"14.0.7015.1000");
  EXPECT_EQ(GetHostProductType(), 1);
  EXPECT_TRUE(GetHostVersion() == L"14.0.7015.1000");
  EXPECT_EQ(GetHostVersionClass(), 3);

  SetHostVersion(nullptr);
  EXPECT_TRUE(GetHostVersion().IsEmpty());
  SetHostProductType(0);
}

}  // namespace
