// The control base without a window: attributes, scaling, state, events
// and DPI conversion.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "duilib/controls/control_ui.h"
#include "duilib/core/high_dpi.h"
#include "duilib/drawing/high_contrast.h"
#include "duilib/layouts/container_ui.h"

namespace DuiLib {
namespace {

TEST(ControlAttributesTest, FloatingPosMeasuresNegativeEdgesFromTheRight) {
  CControlUI control;
  control.SetAttribute(L"float", L"true");
  // With a negative left edge the offset is taken from the right edge, so x becomes -10. The size
  // is the difference of the edges: -10 - (-60) = 50 wide and 40 - 10 = 30 high.
  control.SetAttribute(L"pos", L"-60,10,-10,40");
  EXPECT_EQ(control.GetFixedXY().cx, -10);
  EXPECT_EQ(control.GetFixedXY().cy, 10);
  EXPECT_EQ(control.GetFixedWidth(), 50);
  EXPECT_EQ(control.GetFixedHeight(), 30);
}

TEST(ControlAttributesTest, BorderSizeOneNumberOrFourSides) {
  CControlUI control;
  control.SetAttribute(L"bordersize", L"1,2,3,4");
  // A single number sets the uniform width and clears the four sides set before it.
  control.SetAttribute(L"bordersize", L"5");
  EXPECT_EQ(control.GetBorderSize(), 5);
  RECT sides = control.GetBorderSizes();
  EXPECT_EQ(sides.left + sides.top + sides.right + sides.bottom, 0);

  // The space after the first comma must not disturb the parsing.
  control.SetAttribute(L"bordersize", L"1, 2,3,4");
  sides = control.GetBorderSizes();
  EXPECT_EQ(sides.left, 1);
  EXPECT_EQ(sides.top, 2);
  EXPECT_EQ(sides.right, 3);
  EXPECT_EQ(sides.bottom, 4);
  EXPECT_EQ(control.GetBorderSize(), 5);  // the uniform width is kept
}

TEST(ControlAttributesTest, BooleansAreExactTrueExceptTheFloatingLabelMode) {
  struct Case {
    const wchar_t* value;
    bool visible;
  } cases[] = {{L"true", true}, {L"TRUE", false}, {L"True", false}, {L"1", false}, {L"false", false}};
  for (const Case& c : cases) {
    CControlUI control;
    // The control is hidden first, so a value that was simply ignored would also leave it hidden.
    // Only the exact lower-case "true" brings it back.
    control.SetAttribute(L"visible", L"false");
    control.SetAttribute(L"visible", c.value);
    EXPECT_EQ(control.IsVisible(), c.visible) << c.value;
  }
  CControlUI label;
  label.SetAttribute(L"FLOATING_LABEL_MODE", L"TrUe");
  EXPECT_TRUE(label.IsFloatingLabelMode());
}

TEST(ControlAttributesTest, AccessibilityRoleNames) {
  // The numbers are the system's accessibility roles, for example 43 for a push button. Names
  // match in any letter case, and an unknown or empty name gives 0.
  struct Case {
    const wchar_t* name;
    int role;
  } cases[] = {{L"pushbutton", 43}, {L"PushButton", 43}, {L"titlebar", 1}, {L"outlinebutton", 64},
               {L"__unknown_", 0},  {L"nosuchrole", 0},  {L"", 0}};
  for (const Case& c : cases) {
    CControlUI control;
    control.SetAttribute(L"customize_acc_role", c.name);
    EXPECT_EQ(control.GetCustomizeAccRole(), c.role) << c.name;
  }
}

TEST(ControlAttributesTest, TooltipLineBreaksColoursAndShortcut) {
  CControlUI control;
  // One list covers several conversions: "<n>" becomes a line break, the blank before the colour
  // is skipped, the shortcut keeps only its first character, and a quoted name may contain a
  // space.
  control.ApplyAttributeList(
      L"tooltip=\"first<n>second\" bkcolor=\" #FF102030\" shortcut=\"Xyz\" name=\"a b\"");
  EXPECT_STREQ(control.GetToolTip().GetData(), L"first\r\nsecond");
  EXPECT_EQ(control.GetBkColor(), 0xFF102030u);
  EXPECT_EQ(control.GetShortcut(), L'X');
  EXPECT_STREQ(control.GetName().GetData(), L"a b");
  // A null list is accepted and still returns the control, so calls can be chained.
  EXPECT_EQ(control.ApplyAttributeList(nullptr), &control);
}

TEST(ControlScaleTest, LengthsAreStoredInPixelsOfTheControlsScale) {
  CControlUI control;
  control.SetScaleFactor(150);
  // Without true the length is logical and is scaled when stored: 100 at 150 percent is 150
  // pixels. Reading with false converts it back.
  control.SetFixedWidth(100);
  EXPECT_EQ(control.GetFixedWidth(true), 150);
  EXPECT_EQ(control.GetFixedWidth(false), 100);
  // Lengths from markup are logical as well: 2 becomes 3 pixels and 8 becomes 12.
  control.SetAttribute(L"padding", L"2,4,6,8");
  RECT padding = control.GetPadding(true);
  EXPECT_EQ(padding.left, 3);
  EXPECT_EQ(padding.bottom, 12);
  // The custom scale factor applies on top of the window's.
  control.SetCustomScaleFactor(200);
  // The two factors multiply: 150 * 200 / 100 = 300.
  EXPECT_EQ(control.GetScaleFactor(), 300u);
}

TEST(ControlScaleTest, ReLayoutConvertsStoredPixelsButNotPercentages) {
  CControlUI control;
  // True stores these lengths as pixels directly, so the results below come from ReLayout alone.
  control.SetFixedWidth(100, true);
  control.SetPadding(RECT{10, 10, 10, 10}, true);
  control.SetRelativePos(SIZE{50, 0}, SIZE{0, 25});
  control.SetToolTipWidth(300, true);
  // Going from 96 to 144 dpi multiplies pixel lengths by 1.5: 100 to 150, 10 to 15 and 300 to 450.
  // The relative position holds percentages, which mean the same at any dpi.
  control.ReLayout(96, 144);
  EXPECT_EQ(control.GetFixedWidth(true), 150);
  EXPECT_EQ(control.GetPadding(true).left, 15);
  EXPECT_EQ(control.GetToolTipWidth(true), 450);
  EXPECT_EQ(control.GetRelativePos(true).nMoveXPercent, 50);
  EXPECT_EQ(control.GetRelativePos(true).nZoomYPercent, 25);
}

TEST(ControlStateTest, SetPosClampsInvertedEdges) {
  CControlUI control;
  // Right (40) lies before left (50) and bottom (10) above top (60). Each is raised to its
  // opposite edge, which gives an empty rectangle instead of a negative size.
  control.SetPos(RECT{50, 60, 40, 10}, true);
  RECT rc = control.GetPos(true);
  EXPECT_EQ(rc.right, 50);
  EXPECT_EQ(rc.bottom, 60);
}

TEST(ControlStateTest, VisibilityOwnAndInherited) {
  CControlUI control;
  // Two flags are kept. IsVisible needs both, while IsNativeVisible looks only at the control's
  // own one.
  control.SetInternVisible(false);
  EXPECT_FALSE(control.IsVisible());
  EXPECT_TRUE(control.IsNativeVisible());
  // The inherited flag is restored first, so the second half tests the control's own flag alone.
  control.SetInternVisible(true);
  control.SetVisible(false);
  EXPECT_FALSE(control.IsVisible());
  EXPECT_FALSE(control.IsNativeVisible());
}

// A subscriber that records the event types it sees and may veto them.
struct EventLog {
  std::vector<int> types;
  bool allow = true;
  // A static function has no object of its own, so the log travels in the event's lParam. An event
  // sent to a control with this subscriber must therefore carry a valid EventLog pointer there.
  static bool Record(void* param) {
    TEventUI* event = static_cast<TEventUI*>(param);
    EventLog* log = reinterpret_cast<EventLog*>(event->lParam);
    log->types.push_back(event->Type);
    // The result decides whether the control goes on to handle the event.
    return log->allow;
  }
};

// Counts the events that get past the subscribers to DoEvent, then handles them as the base does.
class VetoedControl : public CControlUI {
 public:
  int doEventCalls = 0;
  void DoEvent(TEventUI& event) override {
    ++doEventCalls;
    CControlUI::DoEvent(event);
  }
};

TEST(ControlEventTest, ContextMenuWithoutMenuUseReachesTheParentsSubscribers) {
  CContainerUI parent;
  // The child is a local variable, so the parent must not delete it.
  parent.SetAutoDestroy(false);
  CControlUI child;
  ASSERT_TRUE(parent.Add(&child));
  child.SetManager(nullptr, &parent, false);  // a manager's attach sets the parent
  EventLog log;
  parent.OnEvent += MakeDelegate(&EventLog::Record);
  TEventUI event;
  event.Type = UIEVENT_CONTEXTMENU;
  event.lParam = reinterpret_cast<LPARAM>(&log);
  child.Event(event);
  // Exactly one entry means the parent's subscribers were called once for the child's event.
  EXPECT_EQ(log.types, std::vector<int>{UIEVENT_CONTEXTMENU});
  // The child is declared after the parent and so is destroyed first; taking it out here keeps the
  // parent from holding a pointer to a dead control.
  parent.RemoveAll();
}

TEST(ControlEventTest, AFalseSubscriberStopsTheEvent) {
  VetoedControl control;
  EventLog log;
  control.OnEvent += MakeDelegate(&EventLog::Record);
  TEventUI event;
  event.Type = UIEVENT_KEYDOWN;
  event.lParam = reinterpret_cast<LPARAM>(&log);
  // The same event is sent twice and only the answer changes, so the difference in the count comes
  // from the subscriber.
  log.allow = false;
  control.Event(event);
  EXPECT_EQ(control.doEventCalls, 0);
  log.allow = true;
  control.Event(event);
  EXPECT_EQ(control.doEventCalls, 1);
}

TEST(ControlEventTest, FocusEventsSetTheFocusedFlag) {
  CControlUI control;
  TEventUI event;
  event.Type = UIEVENT_SETFOCUS;
  control.Event(event);
  EXPECT_TRUE(control.IsFocused());
  event.Type = UIEVENT_KILLFOCUS;
  control.Event(event);
  EXPECT_FALSE(control.IsFocused());
}

// Accepts whatever control it is offered, so a null result from FindControl means that the flags
// filtered the control out.
CControlUI* CALLBACK FindSelf(CControlUI* control, LPVOID) {
  return control;
}

TEST(ControlFindTest, FlagsFilterTheControlItself) {
  CControlUI control;
  control.SetPos(RECT{0, 0, 10, 10}, true);
  FINDCONTROLPROC self = &FindSelf;
  POINT inside = {5, 5};
  POINT outside = {15, 5};
  EXPECT_EQ(control.FindControl(self, &inside, UIFIND_HITTEST), &control);
  EXPECT_EQ(control.FindControl(self, &outside, UIFIND_HITTEST), nullptr);
  // A control that ignores the mouse is skipped by a hit test even when the point is inside it.
  control.SetMouseEnabled(false);
  EXPECT_EQ(control.FindControl(self, &inside, UIFIND_HITTEST), nullptr);
  control.SetEnabled(false);
  EXPECT_EQ(control.FindControl(self, nullptr, UIFIND_ENABLED), nullptr);
  // The control is now both disabled and closed to the mouse, yet the search with UIFIND_ALL still
  // offers it.
  EXPECT_EQ(control.FindControl(self, nullptr, UIFIND_ALL), &control);
}

}  // namespace
}  // namespace DuiLib

namespace DuiLib {
namespace {

// A text control that takes its high-contrast colour from a provider.
class FakeLabel : public CControlUI, public CHighContrastStateColorUser {
 public:
  // Answers to "Label" in exactly this letter case and leaves other names to the base.
  LPVOID GetInterface(LPCWSTR name) override {
    if (wcscmp(name, L"Label") == 0) return this;
    return CControlUI::GetInterface(name);
  }
};

// Reports itself as selected at all times, so if a colour stays unchanged, the selection state is
// not the reason.
class SelectedProvider : public CHighContrastStateProvider {
 public:
  bool hcsIsSelected() override { return true; }
  int hcsType() override { return 0; }
  void hcsEnumAllText() override {}
};

TEST(HighContrastProviderTest, TheTreeWalkReachesEveryLabel) {
  CContainerUI root;
  auto* label = new FakeLabel();
  auto* nested = new CContainerUI();
  auto* deepLabel = new FakeLabel();
  // One label sits directly under the root and one a level deeper, so a walk that stopped at the
  // root's own children would miss the second.
  nested->Add(deepLabel);
  root.Add(label);
  root.Add(new CControlUI());
  root.Add(nested);
  SelectedProvider provider;
  // FindControl stops at the first control its callback returns. The null result shows that no
  // label ended the walk; the work is done by leaving the provider in each one.
  EXPECT_EQ(root.FindControl(&CHighContrastStateProvider::__FindAllText, &provider, UIFIND_ALL), nullptr);
  EXPECT_EQ(label->GetHighContrastStateProvider(), &provider);
  EXPECT_EQ(deepLabel->GetHighContrastStateProvider(), &provider);
  // The callback can also be called without a control.
  EXPECT_EQ(CHighContrastStateProvider::__FindAllText(nullptr, &provider), nullptr);

  // Without high contrast in use the colour stays the control's own.
  DWORD color = 0xFF123456;
  label->UseProviderSelectColor(label, color);
  EXPECT_EQ(color, 0xFF123456u);
}

}  // namespace
}  // namespace DuiLib
