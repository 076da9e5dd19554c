// The rich edit in a real window over the system's text services: typing,
// limits, change notifications, Enter policies, prompt, scrolling, zoom,
// links, pictures, accessibility events and its life time.
#include <gtest/gtest.h>

#include <windows.h>
#include <richedit.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "../src/controls/txt_win_host.h"
#include "acc_test_support.h"
#include "controls_window_support.h"
#include "duilib/controls/link_opener.h"
#include "duilib/controls/rich_edit_ui.h"
#include "duilib/drawing/render_engine.h"
#include "duilib/layouts/scroll_bar_ui.h"
#include "duilib/layouts/vertical_layout_ui.h"

namespace DuiLib {
namespace {

using controlstest::ManagedWindow;
using controlstest::PumpMessages;
using controlstest::ReadDib;

// Drives a CRichEditUI through the messages of a real window and checks its text, notifications,
// rendered pixels, scroll state and the number of live text hosts. RichEditWindow builds a window
// around one edit, lays it out and records notifications in a NotifyLog, whose hook lets a test
// act inside a notification. Messages are sent synchronously, so most results can be read at once;
// work that may be queued is pumped first. An edit needs the focus before typed characters reach
// it, and a new layout before scroll bars and positions are read. Held keys and the link launch
// function are shared state, which scope objects put back.
constexpr int kWidth = 300;
constexpr int kHeight = 200;

// Every notification of the window, as "type".
struct NotifyLog : INotifyUI {
  void Notify(TNotifyUI& msg) override {
    // Recorded before the hook runs, because the hook may delete the sender and the notification
    // must still be counted.
    types.push_back(msg.sType.GetData());
    if (onNotify) onNotify(msg);
  }
  int Count(const wchar_t* type) const {
    // The elements are std::wstring, so the comparison with the pointer is by content, not by
    // address.
    return static_cast<int>(std::count(types.begin(), types.end(), type));
  }
  std::vector<std::wstring> types;
  std::function<void(TNotifyUI&)> onNotify;
};

// A window whose root holds one rich edit filling it.
class RichEditWindow {
 public:
  // The attributes are applied before the edit joins the tree, and the log is attached only after
  // AttachDialog, so notifications sent during the setup are not counted. A control passed in is
  // handed to the tree like one made here; `edit` does not own it.
  explicit RichEditWindow(LPCWSTR attributes, int width = kWidth, int height = kHeight,
                          CRichEditUI* control = nullptr)
      : window(width, height), width(width), height(height) {
    auto* root = new CVerticalLayoutUI();
    edit = control != nullptr ? control : new CRichEditUI();
    edit->SetName(L"edit");
    edit->ApplyAttributeList(attributes);
    root->Add(edit);
    window.manager.AttachDialog(root);
    window.manager.AddNotifier(&log);
    Layout();
  }
  // `log` is declared after `window` and so is destroyed first; without this the manager would
  // keep a pointer to a dead notifier while the window goes down.
  ~RichEditWindow() { window.manager.RemoveNotifier(&log); }

  void Layout() { window.manager.GetRoot()->SetPos(RECT{0, 0, width, height}, true); }
  // As a move to a monitor of `to` DPI does it: the sizes and fonts
  // converted, the window as large in logical units, laid out again.
  void MoveTo(UINT to) {
    // The scale factor is a percentage: 120 DPI gives 125 and 240 gives 250.
    window.manager.SetScaleFactor(to * 100 / 96);
    // ReLayout needs the old and the new DPI, so `dpi` may be updated only after this call and the
    // two size conversions. From 96 to 240 a width of 300 becomes 750, and from there to 120 it
    // becomes 375.
    window.manager.ReLayout(dpi, to);
    width = ::MulDiv(width, static_cast<int>(to), static_cast<int>(dpi));
    height = ::MulDiv(height, static_cast<int>(to), static_cast<int>(dpi));
    dpi = to;
    Layout();
  }
  void Type(const std::wstring& text) {
    for (wchar_t ch : text) window.SendMessageW(WM_CHAR, ch, 1);
  }
  // Sends no WM_CHAR, since nothing here translates key messages; only what the edit does on the
  // key itself is exercised. The key-up value sets the previous-state and transition bits with a
  // repeat count of 1.
  void Key(UINT key) {
    window.SendMessageW(WM_KEYDOWN, key, 1);
    window.SendMessageW(WM_KEYUP, key, 0xC0000001);
  }
  // Renders the control tree to a new bitmap without going through the screen; the caller deletes
  // it.
  HBITMAP Picture() {
    return CRenderEngine::GenerateBitmap(&window.manager, window.manager.GetRoot(), {0, 0, width, height});
  }

  ManagedWindow window;
  int width;
  int height;
  UINT dpi = 96;
  CRichEditUI* edit = nullptr;
  NotifyLog log;
};

class RichEditTest : public ::testing::Test {
 protected:
  void SetUp() override { ::OleInitialize(nullptr); }
  void TearDown() override {
    // Messages still queued are handled while OLE is initialised, since the text services and
    // embedded objects rely on it.
    PumpMessages(20);
    ::OleUninitialize();
  }
};

TEST_F(RichEditTest, CreatesTextServicesAndTakesTypedText) {
  RichEditWindow w(L"");
  ASSERT_NE(w.edit->GetTextServices(), nullptr);
  w.edit->SetFocus();
  w.Type(L"hello");
  EXPECT_STREQ(w.edit->GetText().GetData(), L"hello");
  EXPECT_EQ(w.edit->GetTextLength(), 5);
}

TEST_F(RichEditTest, ALimitOfTwoKeepsTwoCharactersAndReportsTwoChanges) {
  RichEditWindow w(L"maxchar=\"2\"");
  // Without ENM_CHANGE the text services do not report changes. The refused third character must
  // not produce a notification, hence two and not three.
  w.edit->SetEventMask(ENM_CHANGE);
  w.edit->SetFocus();
  w.Type(L"abc");
  EXPECT_STREQ(w.edit->GetText().GetData(), L"ab");
  EXPECT_EQ(w.log.Count(L"textchanged"), 2);
}

// Holds Ctrl (and Shift) down in the thread's key state while alive.
class HeldKeys {
 public:
  HeldKeys(bool ctrl, bool shift) {
    ::GetKeyboardState(m_saved);
    // The changes go into a copy, so that m_saved stays as it was for the destructor to put back.
    BYTE state[256];
    std::copy(std::begin(m_saved), std::end(m_saved), state);
    // The high bit marks a key as down. A key not asked for is written as up, so a key really held
    // during the run cannot disturb a test. The table belongs to this thread, which is also the
    // one that handles the sent messages.
    state[VK_CONTROL] = ctrl ? 0x80 : 0;
    state[VK_SHIFT] = shift ? 0x80 : 0;
    ::SetKeyboardState(state);
  }
  ~HeldKeys() { ::SetKeyboardState(m_saved); }

 private:
  BYTE m_saved[256] = {};
};

TEST_F(RichEditTest, EnterFollowsTheWantReturnPolicies) {
  // `returns` is the number of \"return\" notifications expected; `lineBreak` says whether the
  // Enter reached the text instead. In each case exactly one of the two happens.
  struct Case {
    const wchar_t* attributes;
    bool ctrl;
    bool shift;
    int returns;
    bool lineBreak;
  } cases[] = {
      {L"", false, false, 0, true},
      {L"wantreturn=\"false\"", false, false, 1, false},
      {L"wantctrlreturn=\"false\"", true, false, 1, false},
      {L"wantctrlreturn=\"false\"", false, false, 0, true},
      {L"wantreturn=\"false\"", false, true, 0, true},  // Shift+Enter always reaches the text
  };
  for (const Case& c : cases) {
    RichEditWindow w(c.attributes);
    w.edit->SetFocus();
    w.Type(L"a");
    {
      // The modifiers stay down across all three messages, because key down, character and key up
      // must each come to the same decision.
      HeldKeys keys(c.ctrl, c.shift);
      w.window.SendMessageW(WM_KEYDOWN, VK_RETURN, 1);
      w.window.SendMessageW(WM_CHAR, L'\r', 1);
      w.window.SendMessageW(WM_KEYUP, VK_RETURN, 0xC0000001);
    }
    EXPECT_EQ(w.log.Count(L"return"), c.returns) << c.attributes << c.ctrl << c.shift;
    EXPECT_EQ(w.log.Count(L"return_keyup"), c.returns) << c.attributes;
    // \"a\" followed by a break counts as two lines, so more than one line shows that the Enter
    // got through.
    EXPECT_EQ(w.edit->GetLineCount() > 1, c.lineBreak) << c.attributes << c.ctrl << c.shift;
  }
}

TEST_F(RichEditTest, ValidCharactersFilterTypingButNotBackspace) {
  RichEditWindow w(L"validchars=\"0123456789\"");
  w.edit->SetFocus();
  w.Type(L"1x2");
  EXPECT_STREQ(w.edit->GetText().GetData(), L"12");
  // Backspace is not in the valid set, yet it must still delete the 2.
  w.Key(VK_BACK);
  EXPECT_STREQ(w.edit->GetText().GetData(), L"1");
}

// Puts `text` on the clipboard (shared by the prefix: the tests hold a lock).
void SetClipboard(const std::wstring& text) {
  ASSERT_TRUE(::OpenClipboard(nullptr));
  ::EmptyClipboard();
  const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  // SetClipboardData wants movable memory and takes ownership of it on success, which is why it is
  // not freed here. The size includes the terminating null.
  HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, bytes);
  ASSERT_NE(memory, nullptr);
  memcpy(::GlobalLock(memory), text.c_str(), bytes);
  ::GlobalUnlock(memory);
  ::SetClipboardData(CF_UNICODETEXT, memory);
  ::CloseClipboard();
}

// Typing drops single characters, but a paste with one bad character is dropped entirely: \"23x\"
// leaves \"1\", not \"123\".
TEST_F(RichEditTest, ValidCharactersRefuseAPasteWhole) {
  RichEditWindow w(L"validchars=\"0123456789\"");
  w.edit->SetFocus();
  w.Type(L"1");
  SetClipboard(L"23x");
  {
    HeldKeys keys(true, false);
    w.Key('V');
  }
  EXPECT_STREQ(w.edit->GetText().GetData(), L"1");
  SetClipboard(L"234");
  {
    HeldKeys keys(true, false);
    w.Key('V');
  }
  EXPECT_STREQ(w.edit->GetText().GetData(), L"1234");
  // The direct Paste call must apply the same check as Ctrl+V.
  SetClipboard(L"5y");
  w.edit->Paste();
  EXPECT_STREQ(w.edit->GetText().GetData(), L"1234");
}

TEST_F(RichEditTest, APasteKeepsWhatTheLimitLeavesRoomFor) {
  // The room for a paste is the limit less the text that stays. With limit 10, \"abcdef\" and 2 to
  // 4 selected, four characters stay and six fit, so \"1234567\" becomes \"ab123456ef\". Selecting
  // from 2 to the end keeps two characters and leaves room for eight.
  const struct {
    const wchar_t* attributes;
    const wchar_t* typed;
    long selStart, selEnd;
    bool selectAllByKeys;  // Ctrl+A instead of the selection above
    std::wstring clipboard;
    std::wstring kept;
    bool full;  // at the limit afterwards: a typed character is refused
  } cases[] = {
      {L"maxchar=\"50\" multiline=\"false\"", L"", 0, 0, false, std::wstring(64 * 1024, L'p'),
       std::wstring(50, L'p'), true},
      {L"maxchar=\"10\"", L"abcdef", 6, 6, false, L"123456", L"abcdef1234", true},
      {L"maxchar=\"10\"", L"abcdef", 2, 4, false, L"1234567", L"ab123456ef",
       true},                                                            // the selection's room too
      {L"maxchar=\"10\"", L"abc", 3, 3, false, L"12", L"abc12", false},  // fits: the text services paste
      // A line break is one character of the text.
      {L"maxchar=\"7\"", L"", 0, 0, false, L"ab\r\ncd\r\nef", L"ab\rcd\re", true},
      {L"maxchar=\"4\" readonly=\"true\"", L"", 0, 0, false, L"xyz", L"", false},
      // A selection up to the end reads back one past it (the final
      // paragraph mark): the room is still the limit.
      {L"maxchar=\"50\" multiline=\"false\"", L"", 0, 0, true, std::wstring(64 * 1024, L'p'),
       std::wstring(50, L'p'), true},
      {L"maxchar=\"10\"", L"abcdef", 0, 0, true, L"1234567890123", L"1234567890", true},
      {L"maxchar=\"10\" multiline=\"false\"", L"abcdef", 2, -1, false, L"123456789", L"ab12345678", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.attributes << " " << c.typed);
    RichEditWindow w(c.attributes);
    w.window.ShowWindow(true, false);
    w.edit->SetFocus();
    w.Type(c.typed);
    if (c.selectAllByKeys) {
      // Ctrl is released at the end of this branch, before the clipboard is filled and pasted with
      // a hold of its own.
      HeldKeys keys(true, false);
      w.Key('A');
    } else {
      w.edit->SetSel(c.selStart, c.selEnd);
    }
    SetClipboard(c.clipboard);
    {
      HeldKeys keys(true, false);
      w.Key('V');
    }
    EXPECT_EQ(std::wstring(w.edit->GetText().GetData()), c.kept);
    if (c.full) {
      // Moves the caret to the end with nothing selected; a typed character replacing a selection
      // would be accepted even at the limit.
      w.edit->SetSel(-1, -1);
      w.Type(L"z");
      EXPECT_EQ(std::wstring(w.edit->GetText().GetData()), c.kept) << "the limit holds after a paste";
    }
  }
  // Shift+Insert and the edit's own Paste keep the limit too.
  RichEditWindow w(L"maxchar=\"3\"");
  w.edit->SetFocus();
  SetClipboard(L"123456");
  {
    HeldKeys keys(false, true);
    w.Key(VK_INSERT);
  }
  EXPECT_STREQ(w.edit->GetText().GetData(), L"123");
  // Emptied first, since a full edit would have no room and the direct Paste would prove nothing.
  w.edit->SetText(L"");
  w.edit->Paste();
  EXPECT_STREQ(w.edit->GetText().GetData(), L"123");
}

// The share of pixels in `rc` whose colour is close to `rgb`.
int CountColour(HBITMAP picture, const RECT& rc, uint32_t rgb) {
  // The result is a number of pixels, not a ratio. Right and bottom are cut to the picture, but
  // left and top index it directly and must not be negative.
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels = ReadDib(picture, width, height);
  int count = 0;
  for (int y = rc.top; y < std::min<int>(rc.bottom, height); ++y) {
    for (int x = rc.left; x < std::min<int>(rc.right, width); ++x) {
      uint32_t p = pixels[static_cast<size_t>(y) * width + x];
      // Subtracts the smaller from the larger because the values are unsigned. The tolerance lets
      // in smoothed glyph edges: for 0xFF0000, red must be at least 216 and green and blue at most
      // 39.
      auto similar = [](uint32_t a, uint32_t b) { return a > b ? a - b < 40 : b - a < 40; };
      if (similar((p >> 16) & 0xFF, (rgb >> 16) & 0xFF) && similar((p >> 8) & 0xFF, (rgb >> 8) & 0xFF) &&
          similar(p & 0xFF, rgb & 0xFF))
        ++count;
    }
  }
  return count;
}

TEST_F(RichEditTest, ThePromptShowsOnlyWhileTheTextIsEmpty) {
  // Prompt and background get pure, distinct colours so that each can be counted on its own; the
  // typed text is left at its default colour, so any red pixel comes from the prompt.
  RichEditWindow w(L"prompttext=\"Type a name\" prompttextcolor=\"#FFFF0000\" bkcolor=\"#FF00FF00\"");
  HBITMAP empty = w.Picture();
  ASSERT_NE(empty, nullptr);
  EXPECT_GT(CountColour(empty, {0, 0, kWidth, kHeight}, 0xFF0000), 20);
  // The text is drawn over the control's own background, not over white.
  EXPECT_GT(CountColour(empty, {0, 0, kWidth, kHeight}, 0x00FF00), kWidth * kHeight / 2);
  ::DeleteObject(empty);

  w.edit->SetText(L"x");
  HBITMAP filled = w.Picture();
  EXPECT_EQ(CountColour(filled, {0, 0, kWidth, kHeight}, 0xFF0000), 0);
  ::DeleteObject(filled);

  w.edit->SetText(L"");
  HBITMAP again = w.Picture();
  EXPECT_GT(CountColour(again, {0, 0, kWidth, kHeight}, 0xFF0000), 20);
  ::DeleteObject(again);
}

TEST_F(RichEditTest, TwoHundredLinesShowTheToolkitBarAndTheWheelScrolls) {
  RichEditWindow w(L"vscrollbar=\"true\" autovscroll=\"true\"", kWidth, 100);
  CScrollBarUI* bar = w.edit->GetVerticalScrollBar();
  ASSERT_NE(bar, nullptr);
  w.edit->SetText(L"short");
  // The bar's visibility is settled by a layout, so each new text is followed by one before the
  // bar is checked.
  w.Layout();
  EXPECT_FALSE(bar->IsVisible());

  std::wstring text;
  for (int i = 0; i < 200; ++i) text += L"line " + std::to_wstring(i) + L"\r";
  w.edit->SetText(text.c_str());
  w.Layout();
  ASSERT_TRUE(bar->IsVisible());
  EXPECT_GT(bar->GetScrollRange(true), 1000);
  // Starts from a known position, as setting the text can leave the view scrolled to its end.
  w.edit->HomeUp();
  EXPECT_EQ(bar->GetScrollPos(true), 0);

  // The window is a pop-up at the screen's origin: client and screen agree.
  w.window.SendMessageW(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), MAKELPARAM(50, 50));
  // The wheel delta is the signed high word: -120 travels as 0xFF88 and moves the text towards its
  // end.
  const int afterDown = bar->GetScrollPos(true);
  EXPECT_GT(afterDown, 0);
  w.window.SendMessageW(WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), MAKELPARAM(50, 50));
  EXPECT_LT(bar->GetScrollPos(true), afterDown);
}

TEST_F(RichEditTest, TextThatOutgrowsItsBoxIsDrawnInItScrolledToItsEnd) {
  // Seven lines in a box of four: the caret ends at the last line, which
  // shows at the box's bottom, and the toolkit's bar says where the text is.
  const struct {
    const char* when;
    bool roomless;       // the box not laid out yet, as a window sets its texts first
    bool measuredFirst;  // a layout asked for the text's natural size
  } cases[] = {
      {"set before the box had room", true, false},
      {"set after the first layout, before any drawing", false, false},
      {"set after its natural size was measured", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.when);
    RichEditWindow w(
        L"multiline=\"true\" readonly=\"true\" vscrollbar=\"true\" autovscroll=\"true\" "
        L"inset=\"6,4,6,4\" textcolor=\"#FFFF0000\"",
        kWidth, 64);
    // An empty rectangle stands for a control that has had no layout yet.
    if (c.roomless) w.edit->SetPos(RECT{0, 0, 0, 0}, true);
    // Measuring asks for the text's size at another extent than the box; this must not spoil the
    // later scrolling.
    if (c.measuredFirst) w.edit->GetFitContentSize(kWidth, true);
    w.edit->SetText(L"Germany\r\nFrance\r\nItaly\r\nSpain\r\nUnited Kingdom\r\nNetherlands\r\nTaiwan");
    w.Layout();
    const RECT box = w.edit->GetPos(true);
    CScrollBarUI* bar = w.edit->GetVerticalScrollBar();
    ASSERT_TRUE(bar->IsVisible());
    POINT scrolled = {};
    // Asks the text services for their own position, which must agree with the bar; otherwise the
    // bar would show one place and the drawing another.
    w.edit->TxSendMessage(EM_GETSCROLLPOS, 0, reinterpret_cast<LPARAM>(&scrolled), nullptr);
    EXPECT_EQ(scrolled.y, bar->GetScrollPos(true));
    EXPECT_EQ(bar->GetScrollPos(true), bar->GetScrollRange(true));
    const POINT last = w.edit->PosFromChar(static_cast<UINT>(w.edit->LineIndex(w.edit->GetLineCount() - 1)));
    // The last line's top must lie within the box; bottom is exclusive.
    EXPECT_GE(last.y, box.top);
    EXPECT_LT(last.y, box.bottom);
    HBITMAP atEnd = w.Picture();
    // The text is red, so the red pixels measure how much of it was really drawn, which correct
    // scroll numbers alone would not show.
    const int drawnAtEnd = CountColour(atEnd, box, 0xFF0000);
    ::DeleteObject(atEnd);

    w.edit->HomeUp();
    HBITMAP atTop = w.Picture();
    const int drawnAtTop = CountColour(atTop, box, 0xFF0000);
    ::DeleteObject(atTop);
    EXPECT_EQ(bar->GetScrollPos(true), 0);
    // As many lines show at either end: as much ink, give or take the words.
    EXPECT_GT(drawnAtEnd, drawnAtTop / 2);
  }
}

TEST_F(RichEditTest, ItsTextTakesTheFontOfEachDpiItIsMovedTo) {
  // Two lines, measured as the layouts measure them: at each DPI of a walk
  // their height is that at 96 DPI scaled, give or take a pixel a line for
  // the font's rounding, and back at 96 DPI it is what it was.
  RichEditWindow w(L"multiline=\"true\"", kWidth * 3, kHeight * 3);
  w.edit->SetText(L"division1.example.com\r\ndivision2.example.com");
  auto linesHeight = [&] { return static_cast<int>(w.edit->GetFitContentSize(kWidth * 3, true).cy); };
  const int at96 = linesHeight();
  // The walk goes up, down and up again, so each step converts from a DPI other than 96 except the
  // first, and rounding left over from one step would show in the next.
  for (UINT dpi : {240u, 120u, 144u, 192u, 96u}) {
    SCOPED_TRACE(dpi);
    w.MoveTo(dpi);
    EXPECT_NEAR(linesHeight(), ::MulDiv(at96, static_cast<int>(dpi), 96), 2);
  }
  // Exact this time: the walk must not accumulate rounding.
  EXPECT_EQ(linesHeight(), at96);
}

TEST_F(RichEditTest, TheLineAtTheTopStaysThereAtEachDpi) {
  // Twelve lines in a box of about four, scrolled to the sixth: a DPI
  // change scales the lines and the box alike, and the sixth line stays
  // at the top, not cut by a scroll position kept in pixels.
  RichEditWindow w(L"multiline=\"true\" vscrollbar=\"true\" autovscroll=\"true\"", kWidth, 64);
  std::wstring text;
  for (int i = 0; i < 12; ++i) text += L"Country " + std::to_wstring(i) + L"\r\n";
  w.edit->SetText(text.c_str());
  w.Layout();
  w.edit->HomeUp();
  for (int i = 0; i < 5; ++i) w.edit->LineDown();
  auto firstLine = [&] {
    LRESULT line = 0;
    w.edit->TxSendMessage(EM_GETFIRSTVISIBLELINE, 0, 0, &line);
    return static_cast<int>(line);
  };
  const int top = firstLine();
  ASSERT_GT(top, 0);
  for (UINT dpi : {240u, 120u, 144u, 192u, 96u}) {
    SCOPED_TRACE(dpi);
    w.MoveTo(dpi);
    EXPECT_EQ(firstLine(), top);
    // Both parts are taken scaled, to match the pixels PosFromChar returns. Equality, rather than
    // a range, catches a top line that is partly cut off.
    const LONG textTop = w.edit->GetPos(true).top + w.edit->GetInset(true).top;
    EXPECT_EQ(w.edit->PosFromChar(static_cast<UINT>(w.edit->LineIndex(top))).y, textTop);
  }
}

TEST_F(RichEditTest, MagnificationIsBoundedAndCanBeSwitchedOff) {
  RichEditWindow w(L"");
  // 65 to 1 is beyond the largest ratio accepted and the next call has a negative denominator;
  // both must be refused by the return value.
  EXPECT_FALSE(w.edit->SetKivo(65, 1));
  EXPECT_FALSE(w.edit->SetKivo(1, -1));
  EXPECT_TRUE(w.edit->SetKivo(2, 1));
  int numerator = 0;
  int denominator = 0;
  EXPECT_TRUE(w.edit->GetKivo(numerator, denominator));
  EXPECT_EQ(numerator, 2);
  EXPECT_EQ(denominator, 1);
}

TEST_F(RichEditTest, CtrlWheelZoomsUnlessMagnificationIsDisabled) {
  for (bool disabled : {false, true}) {
    RichEditWindow w(disabled ? L"disablekivoing=\"true\"" : L"");
    w.edit->SetText(L"zoom me");
    w.edit->SetFocus();
    {
      // Ctrl is given both in the key state and in the message's flags, as a real wheel turn would
      // have it.
      HeldKeys keys(true, false);
      for (int i = 0; i < 3; ++i) {
        w.window.SendMessageW(WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, WHEEL_DELTA), MAKELPARAM(50, 50));
      }
    }
    int numerator = 0;
    int denominator = 0;
    w.edit->GetKivo(numerator, denominator);
    // Without any zoom the ratio can read 0/0, so the denominator is tested before the two are
    // compared.
    const bool zoomed = denominator != 0 && numerator > denominator;
    EXPECT_EQ(zoomed, !disabled) << numerator << "/" << denominator;
  }
}

TEST_F(RichEditTest, TextRangesAndLinesRefuseHostileArguments) {
  RichEditWindow w(L"");
  w.edit->SetText(L"first\rsecond");
  EXPECT_STREQ(w.edit->GetTextRange(0, 5).GetData(), L"first");
  // A reversed range, a negative start and an oversized line length each yield an empty string
  // rather than a clamped piece.
  EXPECT_STREQ(w.edit->GetTextRange(5, 4).GetData(), L"");
  EXPECT_STREQ(w.edit->GetTextRange(-5, 0x7FFFFFFF).GetData(), L"");
  EXPECT_STREQ(w.edit->GetLine(1, 6).GetData(), L"second");
  // The second argument caps the length: three characters of \"first\".
  EXPECT_STREQ(w.edit->GetLine(0, 3).GetData(), L"fir");
  EXPECT_STREQ(w.edit->GetLine(0, 32767).GetData(), L"");
  EXPECT_STREQ(w.edit->GetLine(0, 0).GetData(), L"");
}

TEST_F(RichEditTest, WithoutAWindowEveryOperationIsNeutral) {
  CRichEditUI edit;  // never initialised: no text services
  EXPECT_EQ(edit.GetTextServices(), nullptr);
  // S_FALSE tells the caller that no text services received the message.
  EXPECT_EQ(edit.TxSendMessage(WM_CHAR, 'a', 0, nullptr), S_FALSE);
  edit.SetText(L"kept");
  // The text lives in the text services, so without them SetText has nowhere to keep it.
  EXPECT_STREQ(edit.GetText().GetData(), L"");
  EXPECT_FALSE(edit.SetKivo(2, 1));
  EXPECT_FALSE(edit.Undo());
  EXPECT_FALSE(edit.InsertBitmap(nullptr));
  EXPECT_EQ(edit.GetLineCount(), 0);
}

TEST_F(RichEditTest, ABitmapIsEmbeddedAsOneObject) {
  RichEditWindow w(L"");
  w.edit->SetText(L"ab");
  // The caret between the two letters makes the object's position, 1, differ from both ends.
  w.edit->SetSel(1, 1);
  HDC screen = ::GetDC(nullptr);
  HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 16, 16);
  ::ReleaseDC(nullptr, screen);
  ASSERT_TRUE(w.edit->InsertBitmapWithID(bitmap, 7));
  // An embedded object takes one character position: 2 + 1 = 3.
  EXPECT_EQ(w.edit->GetTextLength(), 3);
  IRichEditOle* ole = nullptr;
  w.edit->TxSendMessage(EM_GETOLEINTERFACE, 0, reinterpret_cast<LPARAM>(&ole), nullptr);
  ASSERT_NE(ole, nullptr);
  EXPECT_EQ(ole->GetObjectCount(), 1);
  REOBJECT object = {};
  object.cbStruct = sizeof(object);
  // No interfaces are requested, so the structure holds none to release; the ID given at insertion
  // comes back in dwUser.
  ASSERT_EQ(ole->GetObject(0, &object, REO_GETOBJ_NO_INTERFACES), S_OK);
  EXPECT_EQ(object.dwUser, 7u);
  EXPECT_EQ(object.cp, 1);
  // EM_GETOLEINTERFACE hands out a counted reference.
  ole->Release();
}

TEST_F(RichEditTest, AControlDeletedInItsOwnReturnHandlerLeavesNoHost) {
  // Hosts are compared with the count at the start, so ones left alive elsewhere do not matter.
  const long before = richedit::LiveHostCount();
  {
    RichEditWindow w(L"wantreturn=\"false\"");
    auto* root = static_cast<CContainerUI*>(w.window.manager.GetRoot());
    // With delayed destruction off, Remove deletes the edit at once, while its own key handling is
    // still on the stack.
    root->SetDelayedDestroy(false);
    EXPECT_EQ(richedit::LiveHostCount(), before + 1);
    w.log.onNotify = [&](TNotifyUI& msg) {
      if (msg.sType == L"return") root->Remove(msg.pSender);
    };
    w.edit->SetFocus();
    w.Type(L"a");
    w.window.SendMessageW(WM_KEYDOWN, VK_RETURN, 1);
    EXPECT_EQ(w.log.Count(L"return"), 1);
    EXPECT_EQ(root->GetCount(), 0);
    // These go to a window whose focused control is gone; neither may reach the deleted edit.
    w.window.SendMessageW(WM_KEYUP, VK_RETURN, 0xC0000001);
    w.window.SendMessageW(WM_CHAR, L'b', 1);
    PumpMessages(30);
    // Checked while the window still exists, so the host must have gone with its control and not
    // merely with the window.
    EXPECT_EQ(richedit::LiveHostCount(), before);
  }
  EXPECT_EQ(richedit::LiveHostCount(), before);
}

TEST_F(RichEditTest, AControlDeletedInItsOwnChangeHandlerLeavesNoHost) {
  const long before = richedit::LiveHostCount();
  RichEditWindow w(L"");
  auto* root = static_cast<CContainerUI*>(w.window.manager.GetRoot());
  root->SetDelayedDestroy(false);
  w.edit->SetEventMask(ENM_CHANGE);
  // Here the deletion happens inside a callback from the text services, so the host has to survive
  // until that call returns and still be released afterwards.
  w.log.onNotify = [&](TNotifyUI& msg) {
    if (msg.sType == L"textchanged") root->Remove(msg.pSender);
  };
  w.edit->SetFocus();
  w.Type(L"a");  // the text services are still on the stack when it goes
  EXPECT_EQ(root->GetCount(), 0);
  w.Type(L"b");
  PumpMessages(30);
  EXPECT_EQ(richedit::LiveHostCount(), before);
}

TEST_F(RichEditTest, AWindowClosedWithAFocusedRichEditReleasesItsHost) {
  const long before = richedit::LiveHostCount();
  {
    RichEditWindow w(L"alwaysshowcaret=\"true\"");
    w.edit->SetFocus();
    w.Type(L"text");
    EXPECT_EQ(richedit::LiveHostCount(), before + 1);
    ::DestroyWindow(w.window.GetHWND());
  }
  PumpMessages(30);
  EXPECT_EQ(richedit::LiveHostCount(), before);
}

// The link opener's launch, replaced: records what would be opened.
std::vector<std::wstring>* g_launched = nullptr;
// The launch hook is a plain function pointer and cannot capture, so it reaches the current record
// through a global. It returns true as a successful launch would.
bool RecordLaunch(LPCWSTR url) {
  if (g_launched != nullptr) g_launched->push_back(url);
  return true;
}

class LinkLaunchSeam {
 public:
  // Installing returns the function it replaces, which the destructor puts back. The global holds
  // a single record and is reset to null, so seams must not be nested.
  LinkLaunchSeam() : m_previous(SetLinkLaunchFunction(&RecordLaunch)) { g_launched = &launched; }
  ~LinkLaunchSeam() {
    SetLinkLaunchFunction(m_previous);
    g_launched = nullptr;
  }
  std::vector<std::wstring> launched;

 private:
  LinkLaunchFunction m_previous;
};

TEST_F(RichEditTest, AClickedLinkGoesOnlyThroughTheLinkOpener) {
  // An internal link, when set, replaces the clicked one. Clearing the URL in the notification
  // cancels the launch, so the notification has to come first. The file, share and drive paths
  // still notify but are never launched.
  struct Case {
    const wchar_t* text;
    const wchar_t* internalLink;
    bool clearInHandler;
    const wchar_t* opened;  // null: nothing
  } cases[] = {
      {L"http://example.com/a", L"", false, L"http://example.com/a"},
      {L"https://example.com/b?x=1", L"", false, L"https://example.com/b?x=1"},
      {L"http://example.com/a", L"https://example.com/inner", false, L"https://example.com/inner"},
      {L"http://example.com/a", L"", true, nullptr},
      {L"file:///c:/windows/system32/calc.exe", L"", false, nullptr},
      {L"\\\\server\\share\\run.exe", L"", false, nullptr},
      {L"c:\\windows\\notepad.exe", L"", false, nullptr},
  };
  for (const Case& c : cases) {
    // Declared before the window and so destroyed after it: a launch during the window's teardown
    // would still be recorded, not carried out.
    LinkLaunchSeam seam;
    RichEditWindow w(L"");
    w.edit->SetEventMask(ENM_LINK);
    w.edit->SetActionInternalLink(c.internalLink);
    std::wstring text = std::wstring(L"go ") + c.text + L" now";
    w.edit->SetText(text.c_str());
    // The link range is marked as the document would mark it.
    const long start = 3;
    // \"go \" takes positions 0 to 2, so the link starts at 3 and ends, exclusively, after its own
    // length.
    const long end = 3 + static_cast<long>(wcslen(c.text));
    w.edit->SetSel(start, end);
    CHARFORMAT2W format = {};
    format.cbSize = sizeof(format);
    format.dwMask = CFM_LINK;
    format.dwEffects = CFE_LINK;
    ASSERT_TRUE(w.edit->SetSelectionCharFormat(format));
    // Removes the selection, so the click lands on plain link text and not on selected text.
    w.edit->SetSel(0, 0);
    if (c.clearInHandler) {
      w.log.onNotify = [&](TNotifyUI& msg) {
        if (msg.sType == L"richedit_link") w.edit->ClearActionLinkerURL();
      };
    }
    // The third character of the link lies well inside it, and PosFromChar gives the top of the
    // line, so three pixels are added to get into the glyph row.
    POINT at = w.edit->PosFromChar(static_cast<UINT>(start + 2));
    at.y += 3;
    w.window.SendMessageW(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    w.window.SendMessageW(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    PumpMessages(30);
    // Button down and up together must count as one click.
    EXPECT_EQ(w.log.Count(L"richedit_link"), 1) << c.text;
    EXPECT_TRUE(w.edit->IsExistLink()) << c.text;
    if (c.opened == nullptr) {
      EXPECT_TRUE(seam.launched.empty()) << c.text;
    } else {
      EXPECT_EQ(seam.launched, std::vector<std::wstring>{c.opened}) << c.text;
    }
    // The URL is cleared after the click, so a later one cannot reuse it.
    EXPECT_TRUE(w.edit->GetActionLinkerURL().IsEmpty()) << c.text;
  }
}

// A rich edit whose text host the test can call as the text services do.
class HostedRichEdit : public CRichEditUI {
 public:
  CTxtWinHost* Host() const { return GetHost(); }
};

TEST_F(RichEditTest, OneSelectionEventPerRealChangeAndAValueEventOnSetText) {
  auto* control = new HostedRichEdit();
  RichEditWindow w(L"alwaysshowcaret=\"true\"", kWidth, kHeight, control);
  // Set before the recorder exists, so the events it causes are not recorded.
  w.edit->SetText(L"abcdef");
  // The hook covers a range of event numbers, so other kinds may arrive too; the counts below
  // therefore filter by event.
  acctest::CAccEventRecorder recorder(EVENT_OBJECT_VALUECHANGE, EVENT_OBJECT_TEXTSELECTIONCHANGED);
  ASSERT_TRUE(recorder.IsHooked());
  recorder.Clear();
  w.edit->SetSel(0, 1);
  w.edit->SetSel(0, 1);  // unchanged: no event
  w.edit->SetSel(2, 4);
  w.edit->SetSel(2, 4);
  const LONG id = w.window.manager.GetAccObjectId(w.edit);
  auto selections = [&](size_t wanted) {
    int count = 0;
    for (const acctest::AccEvent& e : recorder.EventsOf(id, wanted)) {
      if (e.event == EVENT_OBJECT_TEXTSELECTIONCHANGED) ++count;
    }
    return count;
  };
  // Four calls, two of them repeats, leave two real changes: to 0-1 and to 2-4.
  EXPECT_EQ(selections(2), 2);

  // Windows' text services report a selection change also when it stayed
  // (a click on the caret's place): the host passes on only real changes.
  recorder.Clear();
  SELCHANGE change = {};
  // The same range that is already selected, so neither an accessibility event nor a
  // \"selectchanged\" notification may follow.
  change.chrg = {2, 4};
  change.seltyp = SEL_TEXT;
  CTxtWinHost* host = control->Host();
  // A baseline, since the SetSel calls above may already have added notifications.
  const int notified = w.log.Count(L"selectchanged");
  host->TxNotify(EN_SELCHANGE, &change);
  host->TxNotify(EN_SELCHANGE, &change);
  EXPECT_EQ(selections(0), 0);
  EXPECT_EQ(w.log.Count(L"selectchanged"), notified);

  recorder.Clear();
  w.edit->SetText(L"new value");
  int values = 0;
  for (const acctest::AccEvent& e : recorder.EventsOf(id, 1)) {
    if (e.event == EVENT_OBJECT_VALUECHANGE) ++values;
  }
  EXPECT_EQ(values, 1);
}

}  // namespace
}  // namespace DuiLib
