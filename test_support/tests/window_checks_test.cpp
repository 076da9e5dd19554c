// The checks of a shown toolkit window (window_checks.h) against small
// windows built from markup, each with one fault the check must name and
// its sound twin it must pass; the gallery's walk and font comparisons
// (window_gallery.h).
#include "test_support/window_checks.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "duilib/controls/control_ui.h"
#include "duilib/markup/dialog_builder.h"
#include "duilib/window/paint_manager_ui.h"
#include "duilib/window/window_wnd.h"
#include "test_support/wait.h"
#include "test_support/window_gallery.h"
#include "test_support/window_picture.h"

namespace {

using test_support::PathLook;

// A shown toolkit window of 300 x 200 pixels built from `body`, the
// markup inside its root: white, with a 13-pixel default font and a
// 30-pixel font 1.
class MarkupWindow : public DuiLib::CWindowWnd {
 public:
  // The markup must be in body_ before Create runs: WM_CREATE arrives while Create is still on the
  // stack, and HandleMessage builds the dialog from body_ there. Both members are constructed by
  // then, so the handler may use them.
  explicit MarkupWindow(const std::wstring& body) : body_(body) {
    // A WS_POPUP window without caption or border has a client area as large as the window, so the
    // 300 x 200 here agree with the size the markup gives its root.
    Create(nullptr, L"checks", WS_POPUP | WS_VISIBLE, 0, 0, 0, 300, 200, nullptr, 100, nullptr, false);
    // Two rounds: the first lays out, paints and dispatches what that posted; the second lays out
    // and paints again with whatever those messages changed, so a check reads settled positions.
    for (int i = 0; i < 2; ++i) {
      // The root is null when the markup gave no control tree; the window is then still painted,
      // without a layout.
      if (manager.GetRoot() != nullptr) manager.GetRoot()->NeedUpdate();
      ::RedrawWindow(GetHWND(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
      // With a null window the loop takes the messages of every window of this thread, and ends
      // once the queue is empty.
      MSG msg;
      while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
    }
  }
  // The window is destroyed here, not left to the base class, because the messages of its
  // destruction still come to HandleMessage, which needs this class's override and a living
  // manager. IsWindow skips a window that is already gone.
  ~MarkupWindow() override {
    if (::IsWindow(GetHWND())) ::DestroyWindow(GetHWND());
  }

  // Public, since the checks take the manager and not the window.
  DuiLib::CPaintManagerUI manager;

 protected:
  const wchar_t* GetWindowClassName() const override { return L"WindowChecksTest"; }
  // WM_CREATE sets up the manager and the controls; later messages go to the manager first, and to
  // the base class only if the manager did not handle them.
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_CREATE) {
      manager.Init(GetHWND());
      // The inset of 10 leaves the body 280 x 180 pixels, from x = 10 to x = 290. The cases'
      // widths are chosen against these numbers, so a change here can turn a sound twin into a
      // faulty one. Fonts count from 0 in the order they are written, which makes the 30-pixel one
      // the font that {f 1} picks.
      const std::wstring layout =
          L"<Window size=\"300,200\"><Font name=\"Arial\" size=\"13\" default=\"true\"/>"
          L"<Font name=\"Arial\" size=\"30\"/><VerticalLayout bkcolor=\"#FFFFFFFF\" inset=\"10,10,10,10\">" +
          body_ + L"</VerticalLayout></Window>";
      DuiLib::CDialogBuilder builder;
      manager.AttachDialog(builder.Create(DuiLib::STRINGorID(layout.c_str()), nullptr, nullptr, &manager));
      return 0;
    }
    LRESULT result = 0;
    // There is no paint window until Init has run, so messages sent ahead of WM_CREATE, such as
    // WM_NCCREATE, go straight to the base class.
    if (manager.GetPaintWindow() != nullptr && manager.MessageHandler(message, wParam, lParam, result))
      return result;
    return CWindowWnd::HandleMessage(message, wParam, lParam);
  }

 private:
  std::wstring body_;
};

// Gives UndrawnMarks the one-argument form CheckCase wants, by rendering the window to a picture
// first. A failed rendering is reported but does not stop the check that follows.
std::vector<std::wstring> Undrawn(DuiLib::CPaintManagerUI& manager) {
  test_support::WindowPixels picture;
  EXPECT_TRUE(test_support::RenderWindow(manager, &picture));
  return test_support::UndrawnMarks(manager, picture);
}

// One check, a window with its fault and its sound twin.
struct CheckCase {
  // Shown with a failure, to tell which case it came from.
  const char* what;
  // Either a check of test_support itself or one of the adapters in this file that prepare the
  // window first.
  std::function<std::vector<std::wstring>(DuiLib::CPaintManagerUI&)> check;
  std::wstring faulty;  // the markup whose control "x" the check names
  // The check must return no fault at all here, for any control, so nothing else in this markup
  // may be at fault.
  std::wstring sound;
};

// Puts each fault on a line of its own for a failure message; no faults give an empty string.
std::wstring Joined(const std::vector<std::wstring>& faults) {
  std::wstring all;
  for (const std::wstring& fault : faults) all += fault + L"\n";
  return all;
}

// The focus given to "x", as Tab gives it (its boxes scroll it into view),
// then the check.
std::vector<std::wstring> FocusBoxCutOfX(DuiLib::CPaintManagerUI& manager) {
  // The focus comes first, as it may scroll the boxes, and the pending layout then moves the
  // controls before the check reads their places. In the frame case the field spans 40 to 74 and
  // its edit 42 to 72 in a view of 60: scrolling by 12 shows the edit but leaves the frame's last
  // 2 pixels cut. In the twin the field ends at 44 and fits.
  manager.SetFocus(manager.FindControl(L"x"));
  manager.RunPendingLayout();
  return test_support::FocusBoxCut(manager);
}

TEST(WindowChecksTest, EachCheckNamesItsFaultAndPassesTheSoundTwin) {
  // A check box's box: a square drawn left of its text, from the file below.
  const std::wstring box = L"window_checks_box.png";
  // Each pair differs just enough to cross a limit. A label of 150 runs 50 pixels past its row of
  // 100. A left padding of -40 draws y back over the last 40 pixels of x. The edit ends at 10 +
  // 200 + 120 = 330, past the window's 300, and its twin at 230. An inset of 20 leaves 40 of a
  // box's 60 pixels, too few for a button from 30 to 54, while a box of 80 leaves 60.
  const CheckCase cases[] = {
      {"a text wider than its label", &test_support::CutTexts,
       L"<Label name=\"x\" width=\"60\" height=\"20\" text=\"A text much wider than sixty pixels\"/>",
       L"<Label name=\"x\" width=\"260\" height=\"20\" text=\"A text\"/>"},
      {"a word-wrapped text taller than its label", &test_support::CutTexts,
       L"<Label name=\"x\" width=\"80\" height=\"16\" align=\"multiline\" text=\"one two three four five "
       L"six\"/>",
       L"<Label name=\"x\" width=\"80\" height=\"120\" align=\"multiline\" text=\"one two three four five "
       L"six\"/>"},
      {"marked-up text measured in the font its markup names", &test_support::CutTexts,
       L"<Text name=\"x\" width=\"120\" height=\"40\" showhtml=\"true\" text=\"{f 1}Wide words{/f}\"/>",
       L"<Text name=\"x\" width=\"260\" height=\"40\" showhtml=\"true\" text=\"{f 1}Wide words{/f}\"/>"},
      {"a text past its row", &test_support::CrowdedTexts,
       L"<HorizontalLayout width=\"100\" height=\"20\"><Label name=\"x\" width=\"150\" text=\"t\"/>"
       L"</HorizontalLayout>",
       L"<HorizontalLayout width=\"100\" height=\"20\"><Label name=\"x\" width=\"90\" text=\"t\"/>"
       L"</HorizontalLayout>"},
      {"a text under a floating neighbour", &test_support::CrowdedTexts,
       L"<HorizontalLayout height=\"20\"><Label name=\"x\" width=\"100\" text=\"t\"/>"
       L"<Label name=\"y\" width=\"60\" padding=\"-40,0,0,0\" text=\"u\"/></HorizontalLayout>",
       L"<HorizontalLayout height=\"20\"><Label name=\"x\" width=\"100\" text=\"t\"/>"
       L"<Label name=\"y\" width=\"60\" text=\"u\"/></HorizontalLayout>"},
      {"a combo box wider than its row", &test_support::FramedControlsOutside,
       L"<HorizontalLayout width=\"100\" height=\"24\"><Combo name=\"x\" width=\"160\"/></HorizontalLayout>",
       L"<HorizontalLayout width=\"100\" height=\"24\"><Combo name=\"x\" width=\"100\"/></HorizontalLayout>"},
      {"an edit past the window's right edge", &test_support::FramedControlsOutside,
       L"<HorizontalLayout height=\"24\"><Control width=\"200\"/><Edit name=\"x\" width=\"120\"/>"
       L"</HorizontalLayout>",
       L"<HorizontalLayout height=\"24\"><Control width=\"100\"/><Edit name=\"x\" width=\"120\"/>"
       L"</HorizontalLayout>"},
      // Below the view of a box that scrolls, a button is where the scroll
      // bar reaches it; past the box's width it is outside all the same.
      {"a button past the width of a box that scrolls", &test_support::FramedControlsOutside,
       L"<VerticalLayout height=\"60\" vscrollbar=\"true\"><Control height=\"100\"/>"
       L"<Button name=\"x\" height=\"24\" width=\"400\" text=\"b\"/></VerticalLayout>",
       L"<VerticalLayout height=\"60\" vscrollbar=\"true\"><Control height=\"100\"/>"
       L"<Button name=\"x\" height=\"24\" width=\"120\" text=\"b\"/></VerticalLayout>"},
      // A box draws its children inside its inset: below it a button is cut.
      {"a button in its box's inset", &test_support::FramedControlsOutside,
       L"<VerticalLayout height=\"60\" inset=\"0,0,0,20\"><Control height=\"30\"/>"
       L"<Button name=\"x\" height=\"24\" text=\"b\"/></VerticalLayout>",
       L"<VerticalLayout height=\"80\" inset=\"0,0,0,20\"><Control height=\"30\"/>"
       L"<Button name=\"x\" height=\"24\" text=\"b\"/></VerticalLayout>"},
      // A box that scrolls shows its children beside its scroll bar.
      {"a focused edit under a scroll bar", &FocusBoxCutOfX,
       L"<VerticalLayout height=\"60\" vscrollbar=\"true\"><Control height=\"100\"/>"
       L"<HorizontalLayout height=\"24\"><Edit name=\"x\" "
       L"width=\"290\"/></HorizontalLayout></VerticalLayout>",
       L"<VerticalLayout height=\"60\" vscrollbar=\"true\"><Control height=\"100\"/>"
       L"<HorizontalLayout height=\"24\"><Edit name=\"x\" "
       L"width=\"200\"/></HorizontalLayout></VerticalLayout>"},
      // Scrolled into view, a field's edit shows; the frame round it must too.
      {"a focused field whose frame the view cuts", &FocusBoxCutOfX,
       L"<VerticalLayout height=\"60\" vscrollbar=\"true\"><Control height=\"40\"/>"
       L"<VerticalLayout height=\"34\" bordersize=\"1\" bordercolor=\"#FF000000\" inset=\"2,2,2,2\">"
       L"<RichEdit name=\"x\" height=\"30\"/></VerticalLayout><Control height=\"100\"/></VerticalLayout>",
       L"<VerticalLayout height=\"60\" vscrollbar=\"true\"><Control height=\"10\"/>"
       L"<VerticalLayout height=\"34\" bordersize=\"1\" bordercolor=\"#FF000000\" inset=\"2,2,2,2\">"
       L"<RichEdit name=\"x\" height=\"30\"/></VerticalLayout><Control height=\"100\"/></VerticalLayout>"},
      {"a check box without its box", &Undrawn,
       L"<CheckBox name=\"x\" height=\"20\" width=\"200\" textpadding=\"22,0,0,0\" text=\"Box\"/>",
       (L"<CheckBox name=\"x\" height=\"20\" width=\"200\" align=\"left\" textpadding=\"22,0,0,0\" "
        L"text=\"Box\" "
        L"normalimage=\"file='" +
        box + L"' dest='2,2,18,18'\"/>")},
      {"a check box with no room for its box", &Undrawn,
       (L"<CheckBox name=\"x\" height=\"20\" width=\"200\" align=\"left\" text=\"Box\" normalimage=\"file='" +
        box + L"' dest='2,2,18,18'\"/>"),
       (L"<CheckBox name=\"x\" height=\"20\" width=\"200\" align=\"left\" textpadding=\"22,0,0,0\" "
        L"text=\"Box\" "
        L"normalimage=\"file='" +
        box + L"' dest='2,2,18,18'\"/>")},
      {"a heading drawn in the background's colour", &Undrawn,
       L"<GroupBox name=\"x\" height=\"60\" text=\"Heading\" textcolor=\"#FFFFFFFF\"/>",
       L"<GroupBox name=\"x\" height=\"60\" text=\"Heading\" textcolor=\"#FF000000\"/>"},
      {"a rich edit's text drawn in the background's colour", &Undrawn,
       L"<RichEdit name=\"x\" height=\"40\" text=\"Typed\" textcolor=\"#FFFFFFFF\"/>",
       L"<RichEdit name=\"x\" height=\"40\" text=\"Typed\" textcolor=\"#FF000000\"/>"},
      {"a text drawn in the background's colour", &Undrawn,
       L"<Label name=\"x\" height=\"20\" text=\"Invisible\" textcolor=\"#FFFFFFFF\"/>",
       L"<Label name=\"x\" height=\"20\" text=\"Visible\" textcolor=\"#FF000000\"/>"},
  };
  // A 16-pixel square frame, two pixels thick.
  std::vector<std::uint32_t> square(16 * 16, 0xFFFFFF);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      // Rows follow one another, so pixel (1, 5) is index 81 and dark, while (8, 8) stays white.
      // The markup's dest of 2 to 18 is also 16 pixels a side, so the square is drawn at its own
      // size, and a text padding of 22 starts the text 4 pixels right of it.
      if (x < 2 || y < 2 || x > 13 || y > 13) square[y * 16 + x] = 0x333333;
    }
  }
  // The picture must exist before the first window that names it is built. Without it the sound
  // check boxes would fail for the wrong reason, so the test stops here.
  ASSERT_TRUE(test_support::SavePixelsPicture(square.data(), 16, 16, ".", "window_checks_box.png"));
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.what);
    {
      // Each window lives in a block of its own, so the faulty one is destroyed before its twin is
      // shown.
      MarkupWindow window(c.faulty);
      const std::vector<std::wstring> faults = c.check(window.manager);
      // A fault starts with the name of its control, so its first letter is enough to find x.
      // Faults of other controls may stand beside it, but cannot take its place.
      EXPECT_TRUE(
          std::any_of(faults.begin(), faults.end(), [](const std::wstring& f) { return f[0] == L'x'; }))
          << "not named:\n"
          << testing::PrintToString(Joined(faults));
    }
    {
      MarkupWindow window(c.sound);
      const std::vector<std::wstring> faults = c.check(window.manager);
      EXPECT_TRUE(faults.empty()) << testing::PrintToString(Joined(faults));
    }
  }
}

TEST(WindowChecksTest, TheManagerOfAToolkitWindowAndOfNoOther) {
  MarkupWindow window(L"<Label text=\"t\"/>");
  EXPECT_EQ(test_support::ManagerOf(window.GetHWND()), &window.manager);
  // A window of a system class, which has no toolkit manager to find.
  HWND plain =
      ::CreateWindowExW(0, L"STATIC", L"plain", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(test_support::ManagerOf(plain), nullptr);
  ::DestroyWindow(plain);
  // 13 is the font marked as default in the window's markup, not the 30-pixel one declared after
  // it.
  EXPECT_EQ(test_support::DefaultFontPixels(window.manager), 13);
}

TEST(WindowChecksTest, MarkupShowsItsTextWithoutTagsAndNamesItsFirstFont) {
  struct Case {
    const wchar_t* markup;
    const wchar_t* shown;
    // The number in the first {f} tag, wherever in the text it stands, or -1 when no complete tag
    // names one. An unclosed tag is dropped from its brace on: "cut {f" shows "cut " and names no
    // font.
    int font;
  } const cases[] = {
      {L"{f 2}After {a http://x}40{/a} minutes{/f}", L"After 40 minutes", 2},
      {L"plain", L"plain", -1},
      {L"<b>bold</b>{f 1}x{/f}", L"boldx", 1},
      {L"cut {f", L"cut ", -1},
  };
  for (const Case& c : cases) {
    // Set afresh for each case, so that a number left by the case before cannot pass for this
    // one's.
    int font = -1;
    EXPECT_EQ(test_support::PlainTextOfMarkup(c.markup, &font), c.shown);
    EXPECT_EQ(font, c.font);
  }
}

// A dialog of the system's controls: a static too narrow for its text, a
// button outside the client area, and their sound twins.
TEST(WindowChecksTest, ADialogsCutTextAndAControlOutsideItAreNamed) {
  HWND dialog = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr,
                                  nullptr, nullptr);
  // Takes the place as edges and turns it into the position and size CreateWindowExW wants. For a
  // child window the menu argument carries its id, the number by which the faults name it. The
  // font is set explicitly so that the text's width and the font check below rest on a known font.
  const auto child = [dialog](const wchar_t* kind, const wchar_t* text, int id, RECT rc) {
    HWND control = ::CreateWindowExW(0, kind, text, WS_CHILD | WS_VISIBLE, rc.left, rc.top,
                                     rc.right - rc.left, rc.bottom - rc.top, dialog,
                                     reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    return control;
  };
  // The static is 35 pixels wide. The button below reaches 230 x 110 in a client area of 200 x
  // 100, so it is outside on both sides.
  HWND narrow = child(L"STATIC", L"A status line that is far too long", 1, {5, 5, 40, 20});
  HWND outside = child(L"BUTTON", L"OK", 2, {150, 80, 230, 110});
  std::vector<std::wstring> faults = test_support::NativeDialogFaults(dialog);
  // Must stop on a wrong count, since both elements are read next.
  ASSERT_EQ(faults.size(), 2u) << testing::PrintToString(Joined(faults));
  // rfind from position 0 asks whether the line starts with these words; the space after the
  // number keeps control 1 apart from a control 10.
  EXPECT_EQ(faults[0].rfind(L"control 1 ", 0), 0u);
  EXPECT_EQ(faults[1].rfind(L"control 2 ", 0), 0u);
  ::MoveWindow(narrow, 5, 5, 190, 20, TRUE);
  ::MoveWindow(outside, 100, 60, 80, 30, TRUE);
  // After the moves the static has 190 pixels for its text and the button ends at 180 x 90, inside
  // the client area.
  faults = test_support::NativeDialogFaults(dialog);
  EXPECT_TRUE(faults.empty()) << testing::PrintToString(Joined(faults));
  // lfHeight is negative when it gives the character height, so the comparison drops the sign: -11
  // would stand for 11 pixels.
  EXPECT_EQ(test_support::NativeFontPixels(outside), std::abs(static_cast<int>([] {
              LOGFONTW font = {};
              ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(font), &font);
              return font.lfHeight;
            }())));
  ::DestroyWindow(dialog);
}

// The drift: 96 -> 144 -> 120 -> 96 giving 13 -> 20 -> 17 -> 14.
TEST(WindowGalleryTest, FontsAreHeldAgainstTheirDpiReachedStraightAndScaledFrom96) {
  std::map<std::string, PathLook> looks;
  // A path's name lists its monitors' DPIs and the vector holds the font seen at each stop; the
  // paths to a single higher DPI start with the 13 of 96 DPI.
  for (const auto& [name, fonts] : std::map<std::string, std::vector<int>>{
           {"96dpi", {13}},
           {"120dpi", {13, 16}},
           {"144dpi", {13, 20}},
           {"192dpi", {13, 26}},
           {"240dpi", {13, 33}},
           {"96-144-120-96dpi", {13, 20, 17, 14}},
           {"240-120-96dpi", {33, 16, 13}},
       }) {
    // The font at the end of the walk is the one seen last, so a drift at the last monitor shows
    // up twice, there and at the end.
    looks[name] = PathLook{fonts, fonts.back(), {}};
  }
  const std::vector<std::string> unlike = test_support::FontsUnlikeStraight(looks);
  // At 144 DPI the 20 agrees with the straight path. At 120 DPI 17 stands against 16, and at 96
  // DPI 14 against 13, both on the last monitor and at the end: three lines. The path down from
  // 240 DPI gives 33, 16 and 13, as the straight ones do, and is not named.
  ASSERT_EQ(unlike.size(), 3u) << testing::PrintToString(unlike);
  EXPECT_EQ(unlike[0].rfind("96-144-120-96dpi, monitor 3 at 120 DPI: the font is 17 px", 0), 0u) << unlike[0];
  EXPECT_EQ(unlike[1].rfind("96-144-120-96dpi, monitor 4 at 96 DPI: the font is 14 px", 0), 0u) << unlike[1];
  EXPECT_EQ(unlike[2].rfind("96-144-120-96dpi, the window checked at the end: the font is 14 px", 0), 0u)
      << unlike[2];
  // Scaled from 13 at 96 DPI, the fonts come to 16.25, 19.5, 26 and 32.5, which round to the 16,
  // 20, 26 and 33 above.
  EXPECT_TRUE(test_support::FontsUnscaled(looks).empty());
  // A window that keeps its 96-DPI font at 200 %.
  looks["192dpi"] = PathLook{{15, 15}, 15, {}};
  looks["96dpi"] = PathLook{{15}, 15, {}};
  const std::vector<std::string> unscaled = test_support::FontsUnscaled(looks);
  // With 15 as the font at 96 DPI, 192 DPI calls for 30 and has 15. The other paths still hold
  // sizes scaled from 13, so the test asks only that a line for 192 DPI is among the results, not
  // how many there are.
  EXPECT_FALSE(unscaled.empty());
  EXPECT_TRUE(std::any_of(unscaled.begin(), unscaled.end(),
                          [](const std::string& line) { return line.rfind("192 DPI", 0) == 0; }));
}

TEST(WindowGalleryTest, AWalkRunsItsStepsInTurnAndGivesUpOnOneNeverReady) {
  std::vector<int> ran;
  {
    // Each step notes its number and returns true, which lets the walk go on. The closing callback
    // fails the test, because a walk that completes must not call it.
    test_support::GalleryWalk walk(
        {[&] { return ran.push_back(1), true; }, [&] { return ran.push_back(2), true; }},
        [] { ADD_FAILURE() << "closed"; }, 96);
    // The steps run while messages are pumped, so the walk's outcome is read only after this wait.
    EXPECT_TRUE(test_support::PumpUntil([&] { return walk.Over(); }));
    EXPECT_TRUE(walk.Done());
    EXPECT_TRUE(walk.Failure().empty());
  }
  // Compared after the walk is gone: the steps ran once each, in order.
  EXPECT_EQ(ran, (std::vector<int>{1, 2}));
  bool closed = false;
  // The first step succeeds and the second never does, so the walk can end only by giving up. It
  // then calls the closing callback, and the flag that callback sets is declared first so as to
  // outlive the walk.
  test_support::GalleryWalk stuck(
      {[] { return true; }, [] { return false; }}, [&] { closed = true; }, 96);
  EXPECT_TRUE(test_support::PumpUntil([&] { return stuck.Over(); }, 60000));
  EXPECT_FALSE(stuck.Done());
  EXPECT_TRUE(closed);
  // Steps are counted from 1 in the message, so the second of the two is step 2.
  EXPECT_EQ(stuck.Failure(), "step 2 of 2 never found the window ready");
}

}  // namespace
