/*
 * Feeds ribbon markup from string literals to ParseRibbonXml and checks the RibbonXml it fills.
 * Controls are reached by index, so the expectations also fix their order: document order, with a
 * group ahead of the buttons inside it. Each test builds its own result and error text.
 */
#include "ribbon_xml.h"

#include <gtest/gtest.h>

namespace {

// The second button carries the edge cases: an escaped ampersand in its label, and false written
// once as a word and once as 0.
const char kRibbon[] = R"(<?xml version="1.0" encoding="utf-8"?>
<customUI xmlns="http://schemas.microsoft.com/office/2009/07/customui" onLoad="OnRibbonLoad">
  <ribbon>
    <tabs>
      <tab idMso="TabAppointment">
        <group id="MeetGroup" label="Meeting" getVisible="GetGroupVisible">
          <button id="MeetButton" getImage="GetImage" getVisible="GetVisible" onAction="OnAction" size="large"/>
          <button id="Plain" label="Plain &amp; simple" visible="false" enabled="0"/>
        </group>
      </tab>
    </tabs>
  </ribbon>
</customUI>)";

TEST(RibbonXmlTest, CollectsEveryControlWithAnIdAndItsCallbacks) {
  RibbonXml ribbon;
  std::string error;
  ASSERT_TRUE(ParseRibbonXml(kRibbon, &ribbon, &error)) << error;
  EXPECT_EQ(ribbon.onLoad, "OnRibbonLoad");
  ASSERT_EQ(ribbon.controls.size(), 3u);  // the idMso tab is the host's own

  EXPECT_EQ(ribbon.controls[0].id, "MeetGroup");
  EXPECT_EQ(ribbon.controls[0].element, "group");
  EXPECT_EQ(ribbon.controls[0].getVisible, "GetGroupVisible");

  const RibbonControlXml& button = ribbon.controls[1];
  EXPECT_EQ(button.id, "MeetButton");
  EXPECT_EQ(button.getImage, "GetImage");
  EXPECT_EQ(button.getVisible, "GetVisible");
  EXPECT_EQ(button.onAction, "OnAction");
  // The button has a getVisible callback but no visible attribute, so the static flag keeps its
  // default of true.
  EXPECT_TRUE(button.visible);

  const RibbonControlXml& plain = ribbon.controls[2];
  EXPECT_EQ(plain.label, "Plain & simple");
  EXPECT_FALSE(plain.visible);
  EXPECT_FALSE(plain.enabled);
  EXPECT_EQ(plain.getImage, "");
}

TEST(RibbonXmlTest, KeepsTheRootLoadImageAndTheControlsStaticImages) {
  const char xml[] = R"(<customUI loadImage="OnLoadImage" onLoad="OnLoaded">
  <ribbon><tabs><tab idMso="TabAppointment"><group id="G">
    <button id="WithImage" image="311" onAction="OnAction"/>
    <button id="WithoutImage" onAction="OnAction"/>
  </group></tab></tabs></ribbon>
</customUI>)";
  RibbonXml ribbon;
  std::string error;
  ASSERT_TRUE(ParseRibbonXml(xml, &ribbon, &error)) << error;
  EXPECT_EQ(ribbon.loadImage, "OnLoadImage");
  ASSERT_EQ(ribbon.controls.size(), 3u);
  // Index 0 is the group. A control without an image attribute stays in the list with an empty
  // string.
  EXPECT_EQ(ribbon.controls[0].image, "");
  EXPECT_EQ(ribbon.controls[1].image, "311");
  EXPECT_EQ(ribbon.controls[2].image, "");
}

TEST(RibbonXmlTest, RejectsTextThatIsNotACustomUi) {
  const char* cases[] = {
      "", "<customUI><ribbon></customUI>", "<customUI", "<other/>", "just text",
  };
  for (const char* xml : cases) {
    RibbonXml ribbon;
    // The marker shows that a failed parse leaves the caller's result as it was.
    ribbon.onLoad = "untouched";
    std::string error;
    EXPECT_FALSE(ParseRibbonXml(xml, &ribbon, &error)) << xml;
    EXPECT_FALSE(error.empty()) << xml;
    EXPECT_EQ(ribbon.onLoad, "untouched") << xml;
  }
}

TEST(RibbonXmlTest, AcceptsAPrefixedRootAndAnEmptyRibbon) {
  RibbonXml ribbon;
  std::string error;
  // The namespace here is just x, so the root is accepted by its name after the prefix, and a
  // self-closed root counts as a complete ribbon.
  ASSERT_TRUE(ParseRibbonXml("<mso:customUI xmlns:mso=\"x\"/>", &ribbon, &error)) << error;
  EXPECT_EQ(ribbon.onLoad, "");
  EXPECT_TRUE(ribbon.controls.empty());
}

}  // namespace
