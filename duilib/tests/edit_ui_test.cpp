// The single-line edits in a shown window: the native window over the text
// area, focus and blur, typing, limits, valid characters, pasting through
// the clipboard, password masking, the meeting-number edit's grouping and
// the edits' accessibility.
#include <gtest/gtest.h>

#include <oleacc.h>

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "acc_test_support.h"
#include "duilib/accessibility/acc_proxy_object.h"
#include "duilib/controls/edit_ui.h"
#include "duilib/controls/meeting_number_edit_ui.h"
#include "duilib/controls/tab_bar_ui.h"
#include "duilib/drawing/render_engine.h"
#include "duilib/layouts/tab_layout_ui.h"
#include "duilib/layouts/vertical_layout_ui.h"
#include "shown_window_support.h"

namespace DuiLib {
namespace {

using shown::Guarded;
using shown::NotifyLog;
using shown::Picture;
using shown::Pump;
using shown::ShownWindow;

// Puts `text` on the clipboard (shared by the prefix: the tests hold a lock).
void SetClipboard(const std::wstring& text) {
  ASSERT_TRUE(::OpenClipboard(nullptr));
  ::EmptyClipboard();
  // The byte count includes the terminating zero, which marks the end of CF_UNICODETEXT data.
  const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  // The clipboard wants movable memory. Once SetClipboardData has taken the handle it belongs to
  // the system, so it is not freed here.
  HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, bytes);
  ASSERT_NE(memory, nullptr);
  memcpy(::GlobalLock(memory), text.c_str(), bytes);
  ::GlobalUnlock(memory);
  ::SetClipboardData(CF_UNICODETEXT, memory);
  ::CloseClipboard();
}

// A shown window with two controls of kind T, 30 pixels high, one above
// the other.
template <class T>
struct TwoEdits {
  // Two controls of 30 pixels are stacked in a 300 by 100 window, so the first covers 0,0 to
  // 300,30. The log is attached last and thus records nothing of the setup. The controls are raw
  // pointers that this struct does not delete.
  TwoEdits() : window(300, 100) {
    root = new CVerticalLayoutUI();
    root->SetDelayedDestroy(false);
    first = new Guarded<T>();
    first->SetName(L"first");
    first->SetFixedHeight(30);
    second = new T();
    second->SetName(L"second");
    second->SetFixedHeight(30);
    root->Add(first);
    root->Add(second);
    window.Attach(root);
    log = std::make_unique<NotifyLog>(window.manager);
  }
  void Type(HWND native, const std::wstring& text) {
    // Sending instead of posting runs each character through the edit before the next one, so text
    // and notifications can be checked as soon as Type returns. No WM_KEYDOWN goes along.
    for (wchar_t ch : text) ::SendMessageW(native, WM_CHAR, ch, 1);
  }
  ShownWindow window;
  CVerticalLayoutUI* root;
  T* first;
  T* second;
  // Declared last so that it is destroyed first, while the window's manager it was given still
  // exists.
  std::unique_ptr<NotifyLog> log;
};

// Gives the child's place in its parent's client coordinates, which is what a control's position
// can be compared with. GetWindowRect answers in screen coordinates, and the count of 2 maps both
// corners of the rectangle.
RECT ChildRect(HWND child) {
  RECT rc = {};
  ::GetWindowRect(child, &rc);
  ::MapWindowPoints(nullptr, ::GetParent(child), reinterpret_cast<POINT*>(&rc), 2);
  return rc;
}

TEST(EditUITest, FocusShowsTheNativeWindowOverThePaddedTextAndBlurHidesIt) {
  TwoEdits<CEditUI> ui;
  ui.first->SetText(L"hello");
  ui.window.manager.SetFocus(ui.first);
  Pump();
  HWND native = ui.first->GetEditWnd();
  ASSERT_NE(native, nullptr);
  EXPECT_TRUE(::IsWindowVisible(native));
  EXPECT_EQ(::GetFocus(), native);
  wchar_t text[32] = {};
  ::GetWindowTextW(native, text, 32);
  EXPECT_STREQ(text, L"hello");

  // The text padding is 4, 3, 4, 3; the font's height is centred in it.
  const int fontHeight = ui.window.manager.GetFontHeight(-1);
  const int inner = 30 - 6;
  // The 300 by 30 control less its padding. With a font height of 16, say, the 24 inner pixels
  // leave 8 over, so top becomes 7 and bottom 23. A font of 24 or more keeps the whole padded
  // area.
  RECT expected = {4, 3, 296, 27};
  if (fontHeight < inner) {
    expected.top = 3 + (inner - fontHeight) / 2;
    expected.bottom = expected.top + fontHeight;
  }
  RECT actual = ChildRect(native);
  EXPECT_TRUE(::EqualRect(&actual, &expected))
      << actual.left << "," << actual.top << "," << actual.right << "," << actual.bottom;
  // Log entries read type, control name and a trailing number, so this also proves that one single
  // start was sent and that it came from the first edit.
  EXPECT_EQ(ui.log->Of(L"win_edit_start"), std::vector<std::wstring>{L"win_edit_start:first:0"});
  // Setting the text from the control sent no "textchanged".
  EXPECT_TRUE(ui.log->Of(L"textchanged").empty());

  ::SendMessageW(native, WM_KEYDOWN, VK_RETURN, 1);
  EXPECT_EQ(ui.log->Of(L"return"), std::vector<std::wstring>{L"return:first:0"});

  ui.window.manager.SetFocus(ui.second);
  Pump();
  EXPECT_FALSE(::IsWindowVisible(native));
  EXPECT_EQ(ui.log->Of(L"win_edit_end"), std::vector<std::wstring>{L"win_edit_end:first:0"});
  // Hidden, not destroyed: the next focus reuses it.
  ui.window.manager.SetFocus(ui.first);
  Pump();
  EXPECT_EQ(ui.first->GetEditWnd(), native);
  EXPECT_TRUE(::IsWindowVisible(native));
}

TEST(EditUITest, ALimitOfTwoKeepsTwoCharactersAndReportsTwoChanges) {
  TwoEdits<CEditUI> ui;
  ui.first->SetMaxChar(2);
  ui.window.manager.SetFocus(ui.first);
  HWND native = ui.first->GetEditWnd();
  ASSERT_NE(native, nullptr);
  ui.Type(native, L"abc");
  EXPECT_STREQ(ui.first->GetText().GetData(), L"ab");
  // The third character is refused, and a refusal must not be reported as a change.
  EXPECT_EQ(ui.log->Of(L"textchanged").size(), 2u);
}

TEST(EditUITest, ValidCharactersRefuseTypedAndPastedInput) {
  TwoEdits<CEditUI> ui;
  ui.first->SetValidChars(L"0123456789");
  ui.window.manager.SetFocus(ui.first);
  HWND native = ui.first->GetEditWnd();
  ASSERT_NE(native, nullptr);
  ui.Type(native, L"1x2");
  EXPECT_STREQ(ui.first->GetText().GetData(), L"12");
  // Backspace arrives as a WM_CHAR like any letter. It is not among the valid characters, yet it
  // has to get through, or the user could not delete.
  ui.Type(native, L"\b");
  EXPECT_STREQ(ui.first->GetText().GetData(), L"1");

  // One bad character rejects the whole paste instead of being filtered out of it. The caret still
  // stands behind the "1", so the good paste that follows gives "1345".
  SetClipboard(L"34x");
  ::SendMessageW(native, WM_PASTE, 0, 0);
  EXPECT_STREQ(ui.first->GetText().GetData(), L"1");  // refused whole
  SetClipboard(L"345");
  ::SendMessageW(native, WM_PASTE, 0, 0);
  EXPECT_STREQ(ui.first->GetText().GetData(), L"1345");
}

TEST(EditUITest, APasswordEditPaintsItsMaskAndReportsAMaskedValue) {
  TwoEdits<CEditUI> ui;
  ui.first->SetPasswordMode(true);
  ui.first->SetText(L"abc");
  // The second edit holds three real asterisks and serves as the picture to compare with. Both
  // edits have the same size, so equal pixel lists mean an equal look.
  ui.second->SetText(L"***");
  ui.window.Repaint();
  // The password edit looks exactly like an edit showing "***".
  HBITMAP masked = CRenderEngine::GenerateBitmap(&ui.window.manager, ui.first, ui.first->GetPos(true));
  HBITMAP stars = CRenderEngine::GenerateBitmap(&ui.window.manager, ui.second, ui.second->GetPos(true));
  int w1 = 0, h1 = 0, w2 = 0, h2 = 0;
  const std::vector<uint32_t> a = controlstest::ReadDib(masked, w1, h1);
  const std::vector<uint32_t> b = controlstest::ReadDib(stars, w2, h2);
  EXPECT_EQ(a, b);
  ::DeleteObject(masked);
  ::DeleteObject(stars);

  CAccProxyObject* proxy = ui.first->GetAccProxyObject();
  ASSERT_NE(proxy, nullptr);
  // A screen reader must get the mask, not the password. The returned string belongs to the
  // caller, which is why the test frees it.
  BSTR value = nullptr;
  ASSERT_EQ(proxy->get_accValue(acctest::Self(), &value), S_OK);
  EXPECT_STREQ(value, L"***");
  ::SysFreeString(value);
  EXPECT_EQ(acctest::RoleOf(proxy), ROLE_SYSTEM_TEXT);
  BSTR action = nullptr;
  // The edit offers no default action through accessibility.
  EXPECT_EQ(proxy->get_accDefaultAction(acctest::Self(), &action), E_NOTIMPL);
}

TEST(EditUITest, APasswordNeverShowsInClearWhenTheModeChangesOnALiveWindow) {
  TwoEdits<CEditUI> ui;
  ui.window.manager.SetFocus(ui.first);
  HWND native = ui.first->GetEditWnd();
  ASSERT_NE(native, nullptr);
  // Zero means that the native window shows its text in clear. The window already exists here, so
  // SetPasswordMode has to change it in place, before the first character is typed.
  EXPECT_EQ(::SendMessageW(native, EM_GETPASSWORDCHAR, 0, 0), 0);
  ui.first->SetPasswordMode(true);
  ui.Type(native, L"secret");
  EXPECT_EQ(::SendMessageW(native, EM_GETPASSWORDCHAR, 0, 0), L'*');

  // Even when the control's own text is empty, the value comes masked from
  // the native window.
  ui.first->CControlUI::SetTextNoAccNotify(L"");
  CAccProxyObject* proxy = ui.first->GetAccProxyObject();
  ASSERT_NE(proxy, nullptr);
  BSTR value = nullptr;
  ASSERT_EQ(proxy->get_accValue(acctest::Self(), &value), S_OK);
  EXPECT_STREQ(value, L"******");
  ::SysFreeString(value);
  EXPECT_NE(acctest::StateOf(proxy) & STATE_SYSTEM_FOCUSED, 0);
}

TEST(EditUITest, SetTextRaisesAValueChangeAndNoTextChanged) {
  TwoEdits<CEditUI> ui;
  // The range starts and ends with the same event, so other kinds are not recorded. Clear then
  // drops whatever came in before the call under test.
  acctest::CAccEventRecorder recorder(EVENT_OBJECT_VALUECHANGE, EVENT_OBJECT_VALUECHANGE);
  ASSERT_TRUE(recorder.IsHooked());
  recorder.Clear();
  ui.first->SetText(L"value");
  const LONG id = ui.window.manager.GetAccObjectId(ui.first);
  int values = 0;
  for (const acctest::AccEvent& e : recorder.EventsOf(id, 1)) {
    if (e.event == EVENT_OBJECT_VALUECHANGE) ++values;
  }
  // Exactly one event is expected: none would leave a screen reader with the old value, and two
  // would announce it twice.
  EXPECT_EQ(values, 1);
  EXPECT_TRUE(ui.log->Of(L"textchanged").empty());
}

TEST(EditUITest, AnEditDeletedInItsOwnReturnHandlerTakesItsWindowAlong) {
  TwoEdits<CEditUI> ui;
  ui.window.manager.SetFocus(ui.first);
  HWND native = ui.first->GetEditWnd();
  ASSERT_NE(native, nullptr);
  // Removes the sender while the edit is still inside its own notification. Whatever runs in the
  // edit after the handler returns must therefore not touch the control any more.
  struct Remover : INotifyUI {
    void Notify(TNotifyUI& msg) override {
      if (msg.sType == L"return") root->Remove(msg.pSender);
    }
    CVerticalLayoutUI* root;
  } remover;
  remover.root = ui.root;
  ui.log.reset();  // it would read the freed sender after the remover
  ui.window.manager.AddNotifier(&remover);
  ::SendMessageW(native, WM_KEYDOWN, VK_RETURN, 1);
  // The remover is a local object, so it has to leave the manager's list before it goes out of
  // scope.
  ui.window.manager.RemoveNotifier(&remover);
  EXPECT_EQ(ui.root->GetCount(), 1);
  // The native window has to be gone as soon as the key message returns, without a turn of the
  // message loop.
  EXPECT_FALSE(::IsWindow(native));
  Pump();
}

// The meeting-number edit ----------------------------------------------------------------

// Shows the page of the selected tab, as a window does.
class PageSwitcher : public INotifyUI {
 public:
  // Registers itself for its lifetime and unregisters in the destructor. It keeps a reference to
  // the manager, so it has to be declared after the window that owns it.
  explicit PageSwitcher(CPaintManagerUI& manager) : m_manager(manager) { manager.AddNotifier(this); }
  ~PageSwitcher() { m_manager.RemoveNotifier(this); }
  void Notify(TNotifyUI& msg) override {
    auto* bar = static_cast<CContainerUI*>(m_manager.FindControl(L"bar"));
    auto* pages = static_cast<CTabLayoutUI*>(m_manager.FindControl(L"pages"));
    // Reacts just to direct children of the bar, so a selection elsewhere does not switch pages. A
    // tab's index in the bar is taken as the page's index, so tabs and pages must stand in the
    // same order.
    if (msg.sType == L"selectchanged" && msg.pSender->GetParent() == bar)
      pages->SelectItem(bar->GetItemIndex(msg.pSender));
  }

 private:
  CPaintManagerUI& m_manager;
};

// Ctrl+Tab pressed in an edit's native window switches to the next page:
// the page that hid the edit hides its native window too, and the
// keyboard focus leaves it.
TEST(EditUITest, AnEditOnAPageSwitchedAwayHidesItsNativeWindowAndGivesUpTheFocus) {
  for (const wchar_t* kind : {L"Edit", L"MeetingNumberEdit"}) {
    SCOPED_TRACE(std::wstring(kind).c_str());
    ShownWindow window(300, 200);
    const std::wstring xml = std::wstring(L"<Window><VerticalLayout>") +
                             L"<HorizontalTabBar name=\"bar\" height=\"30\">"
                             L"<TabBarSimpleItem name=\"t0\" group=\"p\" selected=\"true\" width=\"60\"/>"
                             L"<TabBarSimpleItem name=\"t1\" group=\"p\" width=\"60\"/></HorizontalTabBar>"
                             L"<TabLayout name=\"pages\"><VerticalLayout><" +
                             kind + L" name=\"edit\" height=\"30\"/></VerticalLayout>" +
                             L"<Button name=\"p1\" height=\"30\"/></TabLayout></VerticalLayout></Window>";
    ASSERT_NE(window.Build(xml.c_str()), nullptr);
    PageSwitcher switcher(window.manager);
    CControlUI* edit = window.manager.FindControl(L"edit");
    window.Click(shown::Centre(edit));
    // The click moves the keyboard to the edit's native window. If the focus were still on the
    // host window, the key posted below would test something else.
    const HWND native = ::GetFocus();
    ASSERT_NE(native, window.GetHWND());
    ASSERT_TRUE(::IsWindowVisible(native));

    // A posted key carries no modifier state, so Ctrl is marked as down in the thread's keyboard
    // state, where 0x80 is the pressed bit. This has to happen before the message is handled.
    BYTE keys[256] = {};
    ::GetKeyboardState(keys);
    keys[VK_CONTROL] = keys[VK_LCONTROL] = 0x80;
    ::SetKeyboardState(keys);
    ::PostMessageW(native, WM_KEYDOWN, VK_TAB, 1);
    Pump();
    // Ctrl is released again after the key was handled, or the next round and later tests would
    // run with it held down.
    keys[VK_CONTROL] = keys[VK_LCONTROL] = 0;
    ::SetKeyboardState(keys);

    EXPECT_EQ(static_cast<CTabLayoutUI*>(window.manager.FindControl(L"pages"))->GetCurSel(), 1);
    EXPECT_FALSE(edit->IsVisible());
    // Either outcome will do: the native window may be destroyed or just hidden.
    EXPECT_FALSE(::IsWindow(native) && ::IsWindowVisible(native));
    EXPECT_NE(::GetFocus(), native);
    EXPECT_NE(window.manager.GetFocus(), edit);
  }
}

// Where the two edits have always differed: hiding an edit that has its
// native window clears another control's focus only for the meeting-number
// edit.
TEST(EditUITest, HidingAnEditLeavesAnotherControlsFocusButForTheMeetingNumberEdit) {
  struct Case {
    const wchar_t* kind;
    bool hidingClearsOthersFocus;
  };
  for (const Case& c : {Case{L"Edit", false}, Case{L"MeetingNumberEdit", true}}) {
    SCOPED_TRACE(std::wstring(c.kind).c_str());
    ShownWindow window(300, 100);
    const std::wstring xml = std::wstring(L"<Window><VerticalLayout><") + c.kind +
                             L" name=\"edit\" height=\"30\"/><Edit name=\"other\" height=\"30\"/>"
                             L"</VerticalLayout></Window>";
    ASSERT_NE(window.Build(xml.c_str()), nullptr);
    // The cast is to the base class that both kinds share, which provides GetEditWnd.
    auto* edit = static_cast<CNativeEditHostUI*>(window.manager.FindControl(L"edit"));
    CControlUI* other = window.manager.FindControl(L"other");
    window.Click(shown::Centre(edit));
    // The edit gets its native window by being clicked first, and the second click then moves the
    // focus on. Both steps are needed, because the difference concerns an edit that has a window
    // but no longer the focus.
    const HWND native = edit->GetEditWnd();
    ASSERT_NE(native, nullptr);
    window.Click(shown::Centre(other));
    ASSERT_EQ(window.manager.GetFocus(), other);
    ASSERT_FALSE(::IsWindowVisible(native));

    edit->SetVisible(false);
    EXPECT_EQ(window.manager.GetFocus(), c.hidingClearsOthersFocus ? nullptr : other);
    EXPECT_FALSE(::IsWindowVisible(native));
  }
}

// The edits' focus look -------------------------------------------------------------

constexpr uint32_t kNormal = 0xC0C0C0;
// Colours are plain 0xRRGGBB values without alpha, so they can be compared directly with the
// pixels of a picture. The grey and the blue repeat the border colours in the markup below and
// have to change together with them.
constexpr uint32_t kHot = 0x3060C0;
constexpr uint32_t kFocusedImage = 0x20A040;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kGrey = 0x808080;
constexpr uint32_t kBlue = 0x0E72ED;
// The set top byte keeps this apart from each colour above, white included.
constexpr uint32_t kNoRing = 0xFFFFFFFFu;

// A button, the edit of `kind` with `attributes`, 30 pixels high, and a
// button after it, in a shown window whose image cache holds "normal",
// "hot" and "focused" images.
struct EditBetweenButtons {
  EditBetweenButtons(const wchar_t* kind, const wchar_t* attributes) : window(300, 90) {
    EXPECT_TRUE(controlstest::AddSolidImage(window.manager, L"normal", kNormal));
    EXPECT_TRUE(controlstest::AddSolidImage(window.manager, L"hot", kHot));
    EXPECT_TRUE(controlstest::AddSolidImage(window.manager, L"focused", kFocusedImage));
    const std::wstring xml =
        std::wstring(L"<Window><VerticalLayout><Button name=\"before\" height=\"30\"/><") + kind +
        L" name=\"edit\" height=\"30\" " + attributes +
        L"/><Button name=\"after\" height=\"30\"/></VerticalLayout></Window>";
    // A failed build leaves edit and after null. A constructor cannot report that to the test, so
    // the tests check edit before using it.
    if (window.Build(xml.c_str()) == nullptr) return;
    edit = static_cast<CNativeEditHostUI*>(window.manager.FindControl(L"edit"));
    after = window.manager.FindControl(L"after");
    // The pointer rests elsewhere, so that nothing is hot.
    window.MoveTo(shown::Centre(after));
  }
  // Whether every pixel of the edit is `fill` but for its outermost ring,
  // which is `ring` (unless kNoRing); the first pixel that differs is told.
  ::testing::AssertionResult Looks(uint32_t fill, uint32_t ring) {
    window.Repaint();
    const Picture picture(window, window.manager.GetRoot(), 300, 90);
    // The position is that of the control in the window, so the picture has to cover the whole 300
    // by 90 area and not just the edit.
    const RECT rc = edit->GetPos(true);
    for (int y = rc.top; y < rc.bottom; ++y) {
      for (int x = rc.left; x < rc.right; ++x) {
        const bool onRing = x == rc.left || y == rc.top || x == rc.right - 1 || y == rc.bottom - 1;
        const uint32_t expected = onRing && ring != kNoRing ? ring : fill;
        if (picture.At(x, y) != expected) {
          std::ostringstream told;
          told << std::hex << "0x" << picture.At(x, y) << " at " << std::dec << x << "," << y << ", not 0x"
               << std::hex << expected;
          return ::testing::AssertionFailure() << told.str();
        }
      }
    }
    return ::testing::AssertionSuccess();
  }
  // Whether the edit's accessible object says it is focused, both in its
  // state and as the object's focus.
  bool AccFocused() {
    // Asks in two ways, by focus and by state, and expects both answers to agree. A disagreement
    // is recorded as a failure of its own, even where the caller expects false and gets it.
    CAccProxyObject* proxy = edit->GetAccProxyObject();
    if (proxy == nullptr) return false;
    VARIANT focus;
    ::VariantInit(&focus);
    proxy->get_accFocus(&focus);
    // An object that has the focus itself answers with the integer CHILDID_SELF.
    const bool isFocus = focus.vt == VT_I4 && focus.lVal == CHILDID_SELF;
    const bool stateFocused = (acctest::StateOf(proxy) & STATE_SYSTEM_FOCUSED) != 0;
    EXPECT_EQ(isFocus, stateFocused);
    return isFocus && stateFocused;
  }
  // Tab pressed where the keyboard is.
  void Tab() {
    ::PostMessageW(::GetFocus(), WM_KEYDOWN, VK_TAB, 1);
    // The key goes to whichever window has the keyboard, which is the native window while the edit
    // is focused. It is posted, so nothing happens before the loop runs here.
    Pump();
  }
  ShownWindow window;
  CNativeEditHostUI* edit = nullptr;
  CControlUI* after = nullptr;
};

// Tabbed into, an edit is focused until it is tabbed away from: it shows
// the focus look its markup gives it (and no focus frame of its own), and
// a screen reader is told it has the focus.
TEST(EditUITest, AnEditTabbedIntoShowsItsFocusLookUntilTabbedAway) {
  // Each row gives the look without focus and the look with it. The two are equal where focus must
  // change nothing: the edit without a look of its own, and the meeting-number edit that has a hot
  // image but no focused one.
  const struct {
    const char* name;
    const wchar_t* kind;
    const wchar_t* attributes;
    uint32_t fill, ring, focusedFill, focusedRing;
  } cases[] = {
      {"focus border colour", L"Edit",
       L"bordersize=\"1\" bordercolor=\"#FF808080\" focusbordercolor=\"#FF0E72ED\"", kWhite, kGrey, kWhite,
       kBlue},
      {"no focus look", L"Edit", L"", kWhite, kNoRing, kWhite, kNoRing},
      {"focused image", L"Edit", L"normalimage=\"normal\" hotimage=\"hot\" focusedimage=\"focused\"", kNormal,
       kNoRing, kFocusedImage, kNoRing},
      {"hot image in place of a focused one", L"Edit", L"normalimage=\"normal\" hotimage=\"hot\"", kNormal,
       kNoRing, kHot, kNoRing},
      {"meeting number: no hot image in place of a focused one", L"MeetingNumberEdit",
       L"normalimage=\"normal\" hotimage=\"hot\"", kNormal, kNoRing, kNormal, kNoRing},
      {"meeting number: focus border colour", L"MeetingNumberEdit",
       L"bordersize=\"1\" bordercolor=\"#FF808080\" focusbordercolor=\"#FF0E72ED\"", kWhite, kGrey, kWhite,
       kBlue},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EditBetweenButtons ui(c.kind, c.attributes);
    ASSERT_NE(ui.edit, nullptr);
    // Starting on the button in front makes the first Tab enter the edit and the second one leave
    // it for the button behind.
    ui.window.manager.SetFocus(ui.window.manager.FindControl(L"before"));
    Pump();
    EXPECT_FALSE(ui.edit->IsFocused());
    EXPECT_FALSE(ui.AccFocused());
    EXPECT_TRUE(ui.Looks(c.fill, c.ring));

    ui.Tab();
    ASSERT_EQ(ui.window.manager.GetFocus(), ui.edit);
    ASSERT_NE(ui.edit->GetEditWnd(), nullptr);
    // Focus is checked at three levels: the manager's focused control, the system's keyboard
    // window and what the edit says of itself. They are kept separately and could drift apart.
    EXPECT_EQ(::GetFocus(), ui.edit->GetEditWnd());
    EXPECT_TRUE(ui.edit->IsFocused());
    EXPECT_TRUE(ui.AccFocused());
    EXPECT_TRUE(ui.Looks(c.focusedFill, c.focusedRing));

    ui.Tab();
    EXPECT_EQ(ui.window.manager.GetFocus(), ui.after);
    EXPECT_FALSE(ui.edit->IsFocused());
    EXPECT_FALSE(ui.AccFocused());
    // The look must return fully to the first one, so an image or border left over from the focus
    // would be caught.
    EXPECT_TRUE(ui.Looks(c.fill, c.ring));
  }
}

// An edit whose window loses the keyboard to another window is no longer
// focused; it is again when the keyboard comes back.
TEST(EditUITest, AnEditIsNotFocusedWhileAnotherWindowHasTheKeyboard) {
  EditBetweenButtons ui(L"Edit",
                        L"bordersize=\"1\" bordercolor=\"#FF808080\" focusbordercolor=\"#FF0E72ED\"");
  ASSERT_NE(ui.edit, nullptr);
  ui.edit->SetFocus();
  Pump();
  ASSERT_TRUE(ui.edit->IsFocused());
  // Showing a second window takes the keyboard away without a call on the first window's manager,
  // so the edit has to notice the loss by itself. It must drop its blue border as well, not just
  // the state.
  ShownWindow other(100, 50);
  other.Show();
  EXPECT_NE(::GetFocus(), ui.edit->GetEditWnd());
  EXPECT_FALSE(ui.edit->IsFocused());
  EXPECT_TRUE(ui.Looks(kWhite, kGrey));
  ::SetForegroundWindow(ui.window.GetHWND());
  Pump();
  EXPECT_TRUE(ui.edit->IsFocused());
  // The keyboard has to return to the native window inside, not merely to the window that was
  // brought forward.
  EXPECT_EQ(::GetFocus(), ui.edit->GetEditWnd());
}

// Hiding a focused edit takes the focus from it and from the window.
TEST(EditUITest, HidingAFocusedEditClearsItsFocus) {
  for (const wchar_t* kind : {L"Edit", L"MeetingNumberEdit"}) {
    SCOPED_TRACE(std::wstring(kind).c_str());
    EditBetweenButtons ui(kind, L"");
    ASSERT_NE(ui.edit, nullptr);
    ui.edit->SetFocus();
    Pump();
    const HWND native = ui.edit->GetEditWnd();
    ASSERT_NE(native, nullptr);
    ASSERT_TRUE(ui.edit->IsFocused());
    ui.edit->SetVisible(false);
    Pump();
    // The focus is cleared and not handed on to a neighbouring button.
    EXPECT_EQ(ui.window.manager.GetFocus(), nullptr);
    EXPECT_FALSE(ui.edit->IsFocused());
    EXPECT_FALSE(::IsWindowVisible(native));
    EXPECT_NE(::GetFocus(), native);
    // Showing the edit again must not bring back the focus it had before it was hidden.
    ui.edit->SetVisible(true);
    EXPECT_FALSE(ui.edit->IsFocused());
  }
}

// In floating-label mode a focused edit with text shows its label.
TEST(EditUITest, AFocusedEditWithTextShowsItsFloatingLabel) {
  EditBetweenButtons ui(L"Edit", L"floating_label_mode=\"true\" floating_label_text=\"Name\" text=\"Ann\"");
  ASSERT_NE(ui.edit, nullptr);
  // Text by itself is not enough for the label: the same edit shows it with focus and drops it
  // again once the focus has moved on.
  EXPECT_FALSE(ui.edit->NeedShowFloatingLabel());
  ui.edit->SetFocus();
  Pump();
  EXPECT_TRUE(ui.edit->NeedShowFloatingLabel());
  ui.after->SetFocus();
  Pump();
  EXPECT_FALSE(ui.edit->NeedShowFloatingLabel());
}

TEST(MeetingNumberEditUITest, TypedDigitsAreGroupedWithOneChangeEach) {
  TwoEdits<CMeetingNumberEditUI> ui;
  ui.first->SetInnerWndFocus();
  HWND native = ui.first->GetEditWnd();
  ASSERT_NE(native, nullptr);
  ui.Type(native, L"123456789012");
  // Eleven digits are grouped 3-4-4, so two separators make 13 characters, and the caret is
  // expected behind the last. Inserting separators must not count as a further change: 11 digits,
  // 11 notifications.
  EXPECT_STREQ(ui.first->GetText().GetData(), L"123-4567-8901");
  EXPECT_EQ(ui.log->Of(L"textchanged").size(), 11u);  // the 12th digit changed nothing
  DWORD caret = 0;
  ::SendMessageW(native, EM_GETSEL, 0, reinterpret_cast<LPARAM>(&caret));
  EXPECT_EQ(caret, 13u);

  ::SendMessageW(native, WM_KEYDOWN, VK_DOWN, 1);
  ::SendMessageW(native, WM_KEYDOWN, VK_RETURN, 1);
  EXPECT_EQ(ui.log->Of(L"win_down_arrow_pressed").size(), 1u);
  EXPECT_EQ(ui.log->Of(L"return").size(), 1u);
  // Focusing through SetInnerWndFocus sends no start notification, unlike the plain edit focused
  // through the manager.
  EXPECT_TRUE(ui.log->Of(L"win_edit_start").empty());
}

TEST(MeetingNumberEditUITest, TenDigitNumbersAndNumberOnlyMode) {
  TwoEdits<CMeetingNumberEditUI> ui;
  ui.first->SetDefaultMaxNumberLength(10, 40);
  ui.second->SetNumberOnly(true);
  ui.first->SetInnerWndFocus();
  ui.Type(ui.first->GetEditWnd(), L"1234567890");
  // With a limit of ten digits the grouping is 3-3-4 instead of 3-4-4.
  EXPECT_STREQ(ui.first->GetText().GetData(), L"123-456-7890");
  ui.second->SetInnerWndFocus();
  ui.Type(ui.second->GetEditWnd(), L"12345678901");
  // Number-only mode leaves the same eleven digits without separators.
  EXPECT_STREQ(ui.second->GetText().GetData(), L"12345678901");
}

// A character typed inside the text leaves the caret right after it, in
// every mode of the edit.
TEST(MeetingNumberEditUITest, TypingInsideTheTextLeavesTheCaretAfterTheCharacter) {
  const struct {
    const char* mode;
    // A plain function pointer is enough here, because the lambdas in the table capture nothing.
    void (*setUp)(CMeetingNumberEditUI&);
    const wchar_t* start;
    // The position counts characters of the grouped text, separators included. In the first row
    // the start reads 123-4567, so 5 lies between 4 and 5, and the 9 moves 7 into a third group.
    // In the second row the 9 completes the first group, and the caret is expected at 4, behind
    // the separator, not at 3.
    int at;
    const wchar_t* typed;
    const wchar_t* text;
    DWORD caret;
  } cases[] = {
      {"3-4-4", [](CMeetingNumberEditUI&) {}, L"1234567", 5, L"9", L"123-4956-7", 6},
      {"3-4-4, across a separator", [](CMeetingNumberEditUI&) {}, L"1234567", 2, L"9", L"129-3456-7", 4},
      {"number only", [](CMeetingNumberEditUI& e) { e.SetNumberOnly(true); }, L"12345678", 5, L"9",
       L"123459678", 6},
      {"personal-link name", [](CMeetingNumberEditUI& e) { e.SetSupportVanityUrl(true); }, L"jane.doe", 4,
       L"x", L"janex.doe", 5},
      {"4-4 format", [](CMeetingNumberEditUI& e) { e.SetMeetingNumberFormatString(L"4,4,"); }, L"123456789",
       2, L"0", L"1203-4567-89", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    TwoEdits<CMeetingNumberEditUI> ui;
    // The mode is set before the edit gets its focus and its text, so the start text is already
    // grouped by the rules of that mode.
    c.setUp(*ui.first);
    ui.first->SetInnerWndFocus();
    HWND native = ui.first->GetEditWnd();
    ASSERT_NE(native, nullptr);
    // The start text is typed and not set, so it passes through the same grouping as a user's
    // input before the caret is moved into it.
    ui.Type(native, c.start);
    ::SendMessageW(native, EM_SETSEL, c.at, c.at);
    ui.Type(native, c.typed);
    EXPECT_STREQ(ui.first->GetText().GetData(), c.text);
    DWORD caret = 0;
    ::SendMessageW(native, EM_GETSEL, 0, reinterpret_cast<LPARAM>(&caret));
    EXPECT_EQ(caret, c.caret);
  }
}

TEST(MeetingNumberEditUITest, PastedJoinAndPersonalLinks) {
  TwoEdits<CMeetingNumberEditUI> ui;
  ui.first->SetInnerWndFocus();
  HWND native = ui.first->GetEditWnd();
  ASSERT_NE(native, nullptr);
  // The number is taken out of the link and grouped as if typed, and the part behind the question
  // mark is dropped.
  SetClipboard(L"https://meet.example/j/12345678901?pwd=XyZ");
  ::SendMessageW(native, WM_PASTE, 0, 0);
  EXPECT_STREQ(ui.first->GetText().GetData(), L"123-4567-8901");
  EXPECT_FALSE(ui.first->IsVanityUrl());

  // An overlong paste changes nothing.
  SetClipboard(L"5");
  ::SendMessageW(native, WM_PASTE, 0, 0);
  EXPECT_STREQ(ui.first->GetText().GetData(), L"123-4567-8901");

  ::SendMessageW(native, EM_SETSEL, 0, -1);
  // The whole text was selected first, so this paste replaces the full number instead of being
  // refused as too long. A link of this form turns the edit to name mode, which then reports a
  // limit of 40 characters.
  SetClipboard(L"https://meet.example/my/jane.doe");
  ::SendMessageW(native, WM_PASTE, 0, 0);
  EXPECT_STREQ(ui.first->GetText().GetData(), L"jane.doe");
  EXPECT_TRUE(ui.first->IsVanityUrl());
  EXPECT_EQ(ui.first->GetMaxNumberLength(), 40);
  // In a name an upper-case letter is typed in lower case.
  ::SendMessageW(native, EM_SETSEL, 8, 8);
  // The name has 8 characters, so the caret set to 8 stands at its end and the letter is appended.
  ui.Type(native, L"X");
  EXPECT_STREQ(ui.first->GetText().GetData(), L"jane.doex");
}

}  // namespace
}  // namespace DuiLib
