/*
 * Checks the application object that hands the host its ribbon XML and button pictures. The
 * fixture loads koprc.dll into a resource loader and creates the object on that loader, so the
 * module must load first. The ribbon tests fetch a text by ribbon id, parse it into a list of
 * controls and compare ids, callbacks and images with fixed expectations. The remaining tests
 * settle what comes back for image ids that name no picture, and for calls to advise the object.
 */
#include "mailaddin/startup/kivo_app.h"

#include <comutil.h>
#include <wrl/client.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "brm/text/a2b.h"
#include "mailaddin/appointment/appt_ribbon_state.h"
#include "ribbon_xml.h"
#include "winhelpers/resource_loader.h"

namespace {

using Microsoft::WRL::ComPtr;

class KivoAppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(resources_.LoadModule(L"koprc.dll"), 1);
    ASSERT_EQ(platform::ComObject<CKivoApp>::Create(app_.GetAddressOf(), &resources_), S_OK);
  }

  std::wstring CustomUI(const wchar_t* ribbonId) {
    _bstr_t xml;
    EXPECT_EQ(app_->GetCustomUI(_bstr_t(ribbonId), xml.GetAddress()), S_OK);
    // An empty answer may be a null BSTR, and a wstring must not be built from a null pointer, so
    // the length is asked first.
    return xml.length() ? std::wstring(static_cast<const wchar_t*>(xml)) : std::wstring();
  }

  // A text that does not parse is recorded as a failure but the test goes on with whatever was
  // read, so callers that index into the controls check for an empty list first.
  RibbonXml Parsed(const wchar_t* ribbonId) {
    const std::wstring text = CustomUI(ribbonId);
    RibbonXml ribbon;
    std::string error;
    EXPECT_TRUE(ParseRibbonXml(Brm::A2BT<65001, wchar_t, char>(text).c_str(), &ribbon, &error)) << error;
    return ribbon;
  }

  // Declared before app_ and so destroyed after it: the object was given a pointer to this loader.
  CResourceLoader resources_;
  ComPtr<ICustApp> app_;
};

// The callbacks the connect object answers by name.
const std::set<std::string> kConnectorCallbacks = {"OnGetVisible", "OnLoadImage", "OnDefaultAction",
                                                   "OnRibbonLoaded"};

TEST_F(KivoAppTest, BothRibbonsBindOnlyTheConnectorsCallbacksAndPrefixEveryControlId) {
  for (const wchar_t* ribbonId : {L"Microsoft.Outlook.Explorer", L"Microsoft.Outlook.Appointment"}) {
    const RibbonXml ribbon = Parsed(ribbonId);
    EXPECT_EQ(ribbon.onLoad, "OnRibbonLoaded");
    EXPECT_EQ(ribbon.loadImage, "OnLoadImage");
    ASSERT_FALSE(ribbon.controls.empty());
    // The prefix is taken from the first control instead of being spelled out, so one loop serves
    // both ribbons. An id such as kopAppt_Add splits into the eight characters kopAppt_ and the
    // name Add.
    const std::string prefix = ribbon.controls.front().id.substr(0, 8);
    for (const RibbonControlXml& control : ribbon.controls) {
      EXPECT_GT(control.id.size(), 8u) << control.id;
      EXPECT_EQ(control.id.substr(0, 8), prefix) << control.id;
      for (const std::string* callback : {&control.getVisible, &control.onAction}) {
        if (!callback->empty()) {
          EXPECT_EQ(kConnectorCallbacks.count(*callback), 1u) << *callback;
        }
      }
      EXPECT_TRUE(control.getImage.empty()) << control.id;  // images come through loadImage
      if (!control.image.empty()) {
        ComPtr<IDispatch> picture;
        EXPECT_EQ(app_->LoadImage(_bstr_t(std::wstring(control.image.begin(), control.image.end()).c_str()),
                                  &picture),
                  S_OK);
        // LoadImage answers S_OK even when it finds nothing, so only the pointer shows that the
        // image named in the XML exists.
        EXPECT_TRUE(picture) << control.id << " names image " << control.image;
      }
    }
  }
}

TEST_F(KivoAppTest, TheAppointmentRibbonCarriesTheControlsOfTheVisibilityMapAndTheCommands) {
  const RibbonXml ribbon = Parsed(L"Microsoft.Outlook.Appointment");
  std::set<std::wstring> visibleByCallback, clickable;
  for (const RibbonControlXml& control : ribbon.controls) {
    // The prefix is dropped before comparing. The two sets differ on purpose: Group and PAC have a
    // visibility callback but no action, pacDefault an action but no visibility callback.
    const std::wstring name = ControlNameOf(std::wstring(control.id.begin(), control.id.end()));
    if (!control.getVisible.empty()) visibleByCallback.insert(name);
    if (!control.onAction.empty()) clickable.insert(name);
  }
  EXPECT_EQ(visibleByCallback,
            (std::set<std::wstring>{L"Group", L"Add", L"Setting", L"Cancel", L"PAC", L"pac1", L"pac2"}));
  EXPECT_EQ(clickable,
            (std::set<std::wstring>{L"Add", L"Setting", L"Cancel", L"pacDefault", L"pac1", L"pac2"}));
}

TEST_F(KivoAppTest, TheExplorerRibbonCarriesTheExplorerCommands) {
  const RibbonXml ribbon = Parsed(L"Microsoft.Outlook.Explorer");
  std::set<std::string> clickable;
  for (const RibbonControlXml& control : ribbon.controls) {
    if (!control.onAction.empty()) clickable.insert(control.id.substr(8));
  }
  EXPECT_EQ(clickable, (std::set<std::string>{"ScheduleMeeting", "StartVideoMeeting", "StartInstantMeeting",
                                              "StartGroupSharing", "SchedulePAC", "SchedulePAC1",
                                              "SchedulePAC2", "CheckForUpdate", "OpenLogFolder"}));
}

TEST_F(KivoAppTest, RibbonIdsAreComparedWithoutCaseAndOthersGetAnEmptyText) {
  EXPECT_EQ(CustomUI(L"microsoft.outlook.appointment"), CustomUI(L"Microsoft.Outlook.Appointment"));
  EXPECT_NE(CustomUI(L"MICROSOFT.OUTLOOK.EXPLORER"), L"");
  // The last id extends a known one by a character, which shows that the whole id must match and
  // not just its beginning.
  for (const wchar_t* other : {L"Microsoft.Outlook.Mail.Read", L"", L"Microsoft.Outlook.Explorer2"}) {
    EXPECT_EQ(CustomUI(other), L"") << other;
  }
  EXPECT_EQ(app_->GetCustomUI(_bstr_t(L"Microsoft.Outlook.Explorer"), nullptr), S_OK);
}

TEST_F(KivoAppTest, AnImageIdThatIsNotABitmapNumberGivesNoPicture) {
  // -308 is the negative of an id that does load, and 99999 is beyond the 65535 that a 16-bit
  // resource id can hold.
  for (const wchar_t* id : {L"0", L"abc", L"", L"-308", L"99999"}) {
    ComPtr<IDispatch> picture;
    EXPECT_EQ(app_->LoadImage(_bstr_t(id), &picture), S_OK) << id;
    EXPECT_FALSE(picture) << id;
  }
  ComPtr<IDispatch> picture;
  EXPECT_EQ(app_->LoadImage(_bstr_t(L"308"), &picture), S_OK);  // the 8-bit one
  EXPECT_TRUE(picture);
}

// The adviser interface can be queried for, yet both its methods refuse, so a host must not take a
// successful query as a promise that advising works.
TEST_F(KivoAppTest, TheApplicationObjectTakesNoAdviser) {
  ComPtr<ICustAdviser> adviser;
  ASSERT_EQ(app_.As(&adviser), S_OK);
  EXPECT_EQ(adviser->Advise(nullptr), E_NOTIMPL);
  EXPECT_EQ(adviser->UnAdvise(), E_NOTIMPL);
}

}  // namespace
