// Named values on real stand-in appointments: the MAPI named property, the
// user-property fallback and its removal, and the prefix of the MAPI name.
#include "mailaddin/appointment/appt_helper.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "standin_appointment.h"

namespace {

using mailaddin_test::Bstr;

class ApptHelperTest : public mailaddin_test::StandinItemTest {
 protected:
  // Writes through a helper built for the call, as the appointment service does.
  HRESULT Store(const std::wstring& name, const std::wstring& value) {
    return CApptHelper(Item()).SetNameValue(Bstr(name), Bstr(value));
  }
  // Reads through a fresh helper; "<untouched>" when no value was handed out.
  std::wstring Read(const std::wstring& name, HRESULT* result = nullptr) {
    // Stays null when the helper hands out nothing, which is how Read tells a missing value from
    // an empty one.
    BSTR value = nullptr;
    const HRESULT hr = CApptHelper(Item()).GetNameValue(Bstr(name), &value);
    if (result) *result = hr;
    const std::wstring text = value ? std::wstring(value, ::SysStringLen(value)) : L"<untouched>";
    ::SysFreeString(value);
    return text;
  }
  void AddUserProperty(const std::string& name, const std::string& value, int variantType = VT_BSTR) {
    UserPropertyState property;
    property.name = name;
    property.value = value;
    property.variantType = variantType;
    State().userProperties.push_back(property);
  }
  bool HasUserProperty(const std::string& name) {
    for (const UserPropertyState& property : State().userProperties) {
      if (property.name == name) return true;
    }
    return false;
  }
  // The named properties as the host keeps them once the item is saved.
  std::map<std::string, std::string> SavedNamedProperties() {
    // Saves first, because a stored value sits in the item's message until then. A test that calls
    // this has therefore also saved the item.
    host_->SaveItem(item_);
    return State().namedProperties;
  }
};

TEST_F(ApptHelperTest, WritesAUnicodeNamedPropertyAndRemovesTheOldUserProperty) {
  AddUserProperty("kSrc", "client");
  AddUserProperty("pmMeetingKey", "old key");
  ASSERT_EQ(Store(L"pmMeetingKey", L"123456789"), S_OK);
  EXPECT_FALSE(HasUserProperty("pmMeetingKey"));
  EXPECT_TRUE(HasUserProperty("kSrc")) << "other user properties stay";
  EXPECT_EQ(Read(L"pmMeetingKey"), L"123456789") << "the item's message holds it before the save";

  const auto saved = SavedNamedProperties();
  ASSERT_EQ(saved.count("mapi_pmMeetingKey"), 1u);
  EXPECT_EQ(saved.at("mapi_pmMeetingKey"), "123456789");
  // The value is kept under the prefixed name alone, with no second copy under the plain one.
  EXPECT_EQ(saved.count("pmMeetingKey"), 0u);
}

TEST_F(ApptHelperTest, LongValuesReadBackWhole) {
  // Several lengths differ by just one character, so a terminator counted wrongly at a size
  // boundary would show. 5000 covers a much longer value.
  for (size_t length : {1u, 510u, 511u, 512u, 1022u, 1023u, 5000u}) {
    std::wstring value;
    // The running alphabet makes a lost or repeated stretch visible, since the letters after it
    // would be shifted.
    for (size_t i = 0; i < length; ++i) value += static_cast<wchar_t>(L'a' + i % 26);
    // A character outside ASCII at the very end shows both a cut-off last character and a loss in
    // conversion. At length 1 it is the whole value.
    value[length - 1] = L'\u00e9';
    ASSERT_EQ(Store(L"pmInfo", value), S_OK) << length;
    EXPECT_EQ(Read(L"pmInfo"), value) << length;
  }
}

// A name counts as prefixed when it starts with "mapi_" in any case and something follows. So
// "MAPI_x" stays as it is, while "mapi_" alone becomes "mapi_mapi_" and "mapix", lacking the
// underscore, becomes "mapi_mapix".
TEST_F(ApptHelperTest, PrefixIsAddedOnceWhateverItsCase) {
  struct Case {
    const wchar_t* name;
    const wchar_t* mapiName;
  } const cases[] = {
      {L"pmInfo", L"mapi_pmInfo"},  {L"MAPI_x", L"MAPI_x"},    {L"mapi_pmInfo", L"mapi_pmInfo"},
      {L"Mapi_Link", L"Mapi_Link"}, {L"mapi_", L"mapi_mapi_"}, {L"mapi", L"mapi_mapi"},
      {L"mapix", L"mapi_mapix"},    {L"x", L"mapi_x"},
  };
  for (const Case& c : cases) EXPECT_STREQ(CApptHelper::MapiName(c.name).c_str(), c.mapiName) << c.name;

  ASSERT_EQ(Store(L"MAPI_x", L"1"), S_OK);
  ASSERT_EQ(Store(L"mapi_", L"2"), S_OK);
  const auto saved = SavedNamedProperties();
  EXPECT_EQ(saved.count("MAPI_x"), 1u);
  EXPECT_EQ(saved.count("mapi_MAPI_x"), 0u);
  EXPECT_EQ(saved.count("mapi_mapi_"), 1u);
}

TEST_F(ApptHelperTest, EmptyValueRemovesTheNamedAndTheUserProperty) {
  ASSERT_EQ(Store(L"pmMeeingLink", L"https://meet.example.com/j/1"), S_OK);
  // Proves that the property reached the saved item, so its absence further down is due to the
  // removal.
  ASSERT_EQ(SavedNamedProperties().count("mapi_pmMeeingLink"), 1u);
  AddUserProperty("pmMeeingLink", "https://old.example.com");

  EXPECT_EQ(Store(L"pmMeeingLink", L""), S_OK);
  EXPECT_FALSE(HasUserProperty("pmMeeingLink"));
  EXPECT_EQ(SavedNamedProperties().count("mapi_pmMeeingLink"), 0u);
  // Starts as a failure, so the S_OK checked below must come from the read.
  HRESULT hr = E_FAIL;
  EXPECT_EQ(Read(L"pmMeeingLink", &hr), L"<untouched>");
  EXPECT_EQ(hr, S_OK) << "absent everywhere reads as success with no value";
}

TEST_F(ApptHelperTest, ValueStoredOnlyAsUserPropertyIsFound) {
  AddUserProperty("pmMeetingKey", "from user property");
  EXPECT_EQ(Read(L"pmMeetingKey"), L"from user property");
  ASSERT_EQ(Store(L"pmMeetingKey", L"from MAPI"), S_OK);
  // The store also removed the user property, so the named one is now the sole source.
  EXPECT_EQ(Read(L"pmMeetingKey"), L"from MAPI");
}

TEST_F(ApptHelperTest, WithoutAMapiObjectUserPropertiesServeAndStay) {
  // Takes the item's MAPI object away, which leaves reads with the user properties alone.
  State().mapiObjectAvailable = false;
  AddUserProperty("pmInfo", "{\"segId\":1}");
  HRESULT hr = E_FAIL;
  EXPECT_EQ(Read(L"pmInfo", &hr), L"{\"segId\":1}");
  EXPECT_EQ(hr, S_OK);
  EXPECT_EQ(Read(L"pmMeetingKey", &hr), L"<untouched>");
  EXPECT_EQ(hr, S_OK);

  // Writing fails with the MAPI object's error and keeps the user property,
  // so the value is not lost.
  EXPECT_TRUE(FAILED(Store(L"pmInfo", L"new")));
  EXPECT_TRUE(HasUserProperty("pmInfo"));
  EXPECT_EQ(Read(L"pmInfo"), L"{\"segId\":1}");

  // Once MAPI is reachable again the value moves there.
  State().mapiObjectAvailable = true;
  ASSERT_EQ(Store(L"pmInfo", L"new"), S_OK);
  // The user property is removed only once the named one has been written. The failed store above
  // left it in place.
  EXPECT_FALSE(HasUserProperty("pmInfo"));
  EXPECT_EQ(Read(L"pmInfo"), L"new");
}

TEST_F(ApptHelperTest, EmptyNameIsSuccessWithoutAValue) {
  AddUserProperty("pmInfo", "x");
  HRESULT hr = E_FAIL;
  EXPECT_EQ(Read(L"", &hr), L"<untouched>");
  EXPECT_EQ(hr, S_OK);
  // An empty name is accepted but writes nothing: no named property appears, not even one made of
  // the bare prefix, and the existing user property stays.
  EXPECT_EQ(Store(L"", L"value"), S_OK);
  EXPECT_TRUE(SavedNamedProperties().empty());
  EXPECT_TRUE(HasUserProperty("pmInfo"));
}

TEST_F(ApptHelperTest, UserPropertyThatHoldsNoTextGivesNoValue) {
  // A 32-bit integer property: it exists under the name, yet holds no text to hand out.
  AddUserProperty("kSrc", "7", VT_I4);
  BSTR value = nullptr;
  CApptHelper helper(Item());
  EXPECT_EQ(helper.GetNameValue_OOM(Bstr(L"kSrc"), &value), S_OK);
  EXPECT_EQ(value, nullptr);
  AddUserProperty("kSrc2", "text");
  EXPECT_EQ(helper.GetNameValue_OOM(Bstr(L"kSrc2"), nullptr), S_OK) << "a null out pointer is allowed";

  // Without an item the read is a failure, unlike a property that is missing or holds no text, and
  // the out value still stays null.
  EXPECT_EQ(CApptHelper(nullptr).GetNameValue_OOM(Bstr(L"kSrc"), &value), E_FAIL);
  EXPECT_EQ(value, nullptr);
}

}  // namespace
