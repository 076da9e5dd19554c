// Containers as Tab stops, in shown windows driven by the keyboard: a
// container takes a stop only when it shows the focus, so that every stop
// of a window draws where the focus is and screen readers are told of it.
#include <windows.h>
#include <oleacc.h>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "acc_test_support.h"
#include "duilib/accessibility/acc_proxy_object.h"
#include "duilib/accessibility/acc_support.h"
#include "duilib/layouts/tile_layout_ui.h"
#include "shown_window_support.h"

namespace DuiLib {
namespace {

using acctest::CAccEventRecorder;
using acctest::StateOf;
using shown::Picture;
using shown::ShownWindow;

constexpr uint32_t kFrame = 0x333333;  // the default focus frame's dots

class ContainerTabStopsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(::CoInitialize(nullptr)));
    EnableAccSupport(1);
  }
  void TearDown() override {
    window_.reset();
    ::CoUninitialize();
  }

  // `body` between the buttons "before" and "after" in a 400 x 300 window.
  void Build(const std::wstring& body) {
    window_.reset(new ShownWindow(400, 300));
    const std::wstring xml =
        L"<Window size=\"400,300\"><VerticalLayout bkcolor=\"#FFFFFFFF\">"
        L"<Button name=\"before\" height=\"30\" text=\"Before\"/>" +
        body +
        L"<Button name=\"after\" height=\"30\" text=\"After\"/>"
        L"<Control/></VerticalLayout></Window>";
    ASSERT_NE(window_->Build(xml.c_str()), nullptr);
  }

  CControlUI* Find(const wchar_t* name) { return window_->manager.FindControl(name); }

  // The names of the stops Tab (or Shift+Tab) goes through from "before"
  // until it comes back there.
  std::vector<std::wstring> Cycle(bool forward = true) {
    window_->manager.SetFocus(Find(L"before"));
    BYTE keys[256] = {};
    ::GetKeyboardState(keys);
    keys[VK_SHIFT] = forward ? 0 : 0x80;
    ::SetKeyboardState(keys);
    std::vector<std::wstring> stops;
    for (int i = 0; i < 10; ++i) {
      window_->Press(VK_TAB);
      CControlUI* focus = window_->manager.GetFocus();
      if (focus == nullptr || focus == Find(L"before")) break;
      stops.push_back(focus->GetName().GetData());
    }
    keys[VK_SHIFT] = 0;
    ::SetKeyboardState(keys);
    return stops;
  }

  // What a screen reader is told of a control's state.
  LONG AccState(CControlUI* control) { return StateOf(control->GetAccProxyObject()); }

  // The pixels of the window's top two inner rows of `rc`.
  std::vector<uint32_t> TopRows(const RECT& rc) {
    window_->Repaint();
    Picture picture(*window_, Find(L"before")->GetParent(), 400, 300);
    std::vector<uint32_t> pixels;
    for (int y = rc.top; y < rc.top + 2; ++y) {
      for (int x = rc.left + 1; x < rc.right - 1; ++x) pixels.push_back(picture.At(x, y));
    }
    return pixels;
  }
  // Whether the focus frame's dots lie on the top inner row of `rc`.
  bool FramedAt(const RECT& rc) {
    for (uint32_t pixel : TopRows(rc)) {
      if (pixel == kFrame) return true;
    }
    return false;
  }

  std::unique_ptr<ShownWindow> window_;
};

// The review's fault: a tile of radio buttons took a stop of its own, drew
// nothing and was read as an unnamed list. Its options are the stops.
TEST_F(ContainerTabStopsTest, ATileLayoutOfOptionsIsPassedOverForItsOptions) {
  Build(
      L"<TileLayout name=\"choices\" height=\"60\" columns=\"2\">"
      L"<Option name=\"phone\" group=\"audio\" height=\"30\" text=\"Telephone\"/>"
      L"<Option name=\"computer\" group=\"audio\" height=\"30\" text=\"Computer\" selected=\"true\"/>"
      L"<CheckBox name=\"record\" height=\"30\" text=\"Record\"/>"
      L"</TileLayout>");
  EXPECT_EQ(Cycle(true), (std::vector<std::wstring>{L"computer", L"record", L"after"}));
  EXPECT_EQ(Cycle(false), (std::vector<std::wstring>{L"after", L"record", L"computer"}));
  EXPECT_EQ(AccState(Find(L"choices")) & STATE_SYSTEM_FOCUSABLE, 0);
  EXPECT_NE(AccState(Find(L"computer")) & STATE_SYSTEM_FOCUSABLE, 0);
  // A click between the options leaves the focus where it was.
  window_->manager.SetFocus(Find(L"record"));
  const RECT tiles = Find(L"choices")->GetPos(true);
  const RECT record = Find(L"record")->GetPos(true);
  window_->Click(POINT{(record.right + tiles.right) / 2, (record.top + record.bottom) / 2});
  EXPECT_EQ(window_->manager.GetFocus(), Find(L"record"));
}

// The calendar's kind of grid: the layout is the one stop of its tiles, the
// arrow keys move the selection, and the focus is drawn round the selected
// tile and announced as that tile.
TEST_F(ContainerTabStopsTest, ATileLayoutOfTileItemsIsOneStopShowingItsSelectedTile) {
  Build(
      L"<TileLayout name=\"days\" height=\"60\" itemsize=\"60,30\" columns=\"3\">"
      L"<TileItem name=\"d1\" height=\"30\"/><TileItem name=\"d2\" height=\"30\"/>"
      L"<TileItem name=\"d3\" height=\"30\"/></TileLayout>");
  EXPECT_EQ(Cycle(true), (std::vector<std::wstring>{L"days", L"after"}));
  EXPECT_EQ(Cycle(false), (std::vector<std::wstring>{L"after", L"days"}));
  EXPECT_NE(AccState(Find(L"days")) & STATE_SYSTEM_FOCUSABLE, 0);

  CAccEventRecorder recorder(EVENT_OBJECT_FOCUS, EVENT_OBJECT_FOCUS);
  window_->manager.SetFocus(Find(L"before"));
  window_->Press(VK_TAB);
  ASSERT_EQ(window_->manager.GetFocus(), Find(L"days"));
  // Nothing selected yet: the frame goes round the layout.
  EXPECT_TRUE(FramedAt(Find(L"days")->GetPos(true)));
  window_->Press(VK_RIGHT);
  window_->Press(VK_RIGHT);
  EXPECT_TRUE(FramedAt(Find(L"d2")->GetPos(true)));
  EXPECT_FALSE(FramedAt(Find(L"d1")->GetPos(true)));

  // Back by Tab: the selected tile is what the screen reader hears.
  window_->Press(VK_TAB);
  ASSERT_EQ(window_->manager.GetFocus(), Find(L"after"));
  EXPECT_FALSE(FramedAt(Find(L"d2")->GetPos(true)));
  recorder.Clear();
  window_->manager.SetFocus(Find(L"before"));
  window_->Press(VK_TAB);
  ASSERT_EQ(window_->manager.GetFocus(), Find(L"days"));
  const LONG d2 = window_->manager.GetAccObjectId(Find(L"d2"));
  EXPECT_EQ(recorder.EventsOf(d2, 1).size(), 1u);
  EXPECT_TRUE(FramedAt(Find(L"d2")->GetPos(true)));
}

// A tile layout takes the stop only while one of its tiles can be chosen
// and the keyboard is on for it.
TEST_F(ContainerTabStopsTest, ATileLayoutIsAStopOnlyWhileATileCanBeChosen) {
  struct Case {
    const char* what;
    const wchar_t* body;
    bool stop;
  } cases[] = {
      {"tiles", L"<TileLayout name=\"grid\" height=\"30\"><TileItem name=\"t\" height=\"30\"/></TileLayout>",
       true},
      {"every tile disabled",
       L"<TileLayout name=\"grid\" height=\"30\"><TileItem height=\"30\" enabled=\"false\"/>"
       L"<TileItem height=\"30\" visible=\"false\"/></TileLayout>",
       false},
      {"keyboard off",
       L"<TileLayout name=\"grid\" height=\"30\" keyboard=\"false\"><TileItem height=\"30\"/></TileLayout>",
       false},
      {"empty", L"<TileLayout name=\"grid\" height=\"30\"/>", false},
      {"labels",
       L"<TileLayout name=\"grid\" height=\"30\"><Label height=\"30\" text=\"Audio\"/></TileLayout>", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Build(c.body);
    std::vector<std::wstring> expected;
    if (c.stop) expected.push_back(L"grid");
    expected.push_back(L"after");
    EXPECT_EQ(Cycle(), expected);
    EXPECT_EQ((AccState(Find(L"grid")) & STATE_SYSTEM_FOCUSABLE) != 0, c.stop);
  }
}

// A layout or container asked to be a stop takes it when it draws its focus
// (the "outline" frame or a focus border colour), whatever it holds;
// otherwise the stop would show nothing, and Tab passes on to what it holds.
TEST_F(ContainerTabStopsTest, AContainerAskedToBeAStopTakesItOnlyWhenItDrawsTheFocus) {
  struct Case {
    const char* what;
    const wchar_t* body;
    std::vector<std::wstring> stops;
  } cases[] = {
      {"vertical, nothing inside", L"<VerticalLayout name=\"box\" height=\"30\" tabstop=\"true\"/>", {}},
      {"horizontal, a button inside",
       L"<HorizontalLayout name=\"box\" height=\"30\" tabstop=\"true\"><Button name=\"inner\" text=\"In\"/>"
       L"</HorizontalLayout>",
       {L"inner"}},
      {"container, a label inside",
       L"<Container name=\"box\" height=\"30\" tabstop=\"true\"><Label text=\"Audio\"/></Container>",
       {}},
      {"vertical with outline",
       L"<VerticalLayout name=\"box\" height=\"30\" tabstop=\"true\" outline=\"true\"/>",
       {L"box"}},
      {"horizontal with outline, a button inside",
       L"<HorizontalLayout name=\"box\" height=\"30\" tabstop=\"true\" outline=\"true\">"
       L"<Button name=\"inner\" text=\"In\"/></HorizontalLayout>",
       {L"box", L"inner"}},
      {"container with outline",
       L"<Container name=\"box\" height=\"30\" tabstop=\"true\" outline=\"true\"/>",
       {L"box"}},
      {"vertical with a focus border",
       L"<VerticalLayout name=\"box\" height=\"30\" tabstop=\"true\" bordersize=\"1\" "
       L"focusbordercolor=\"#FF0E72ED\"/>",
       {L"box"}},
      {"a border without a focus colour",
       L"<VerticalLayout name=\"box\" height=\"30\" tabstop=\"true\" bordersize=\"1\" "
       L"bordercolor=\"#FF0E72ED\"/>",
       {}},
      {"outline without tabstop", L"<VerticalLayout name=\"box\" height=\"30\" outline=\"true\"/>", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Build(c.body);
    std::vector<std::wstring> expected = c.stops;
    expected.push_back(L"after");
    EXPECT_EQ(Cycle(), expected);
    const bool stop = !c.stops.empty() && c.stops.front() == L"box";
    EXPECT_EQ((AccState(Find(L"box")) & STATE_SYSTEM_FOCUSABLE) != 0, stop);
    if (!stop) continue;
    // Its drawing changes with the focus.
    window_->manager.SetFocus(Find(L"before"));
    const std::vector<uint32_t> unfocused = TopRows(Find(L"box")->GetPos(true));
    window_->Press(VK_TAB);
    ASSERT_EQ(window_->manager.GetFocus(), Find(L"box"));
    EXPECT_NE(TopRows(Find(L"box")->GetPos(true)), unfocused);
  }
}

}  // namespace
}  // namespace DuiLib
