// The paint manager under Wine: notifications and the notify pump, control
// timers, the life of controls it holds, the layout pass and painting, DPI
// and high-contrast changes, and WM_GETOBJECT.
#include <windows.h>
#include <oleacc.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "duilib/core/high_dpi.h"
#include "duilib/core/system_functions.h"
#include "duilib/drawing/global_font.h"
#include "duilib/drawing/global_image.h"
#include "duilib/layouts/scroll_bar_ui.h"
#include "duilib/layouts/vertical_layout_ui.h"
#include "duilib/markup/dialog_builder.h"
#include "duilib/window/notify_pump.h"
#include "fake_system_functions.h"
#include "paint_test_support.h"
#include "test_support/wait.h"

namespace DuiLib {
namespace {

class PaintManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(nullptr, window_.CreateAt(400, 300));
    root_ = new CContainerUI;
    root_->SetName(L"root");
    root_->SetBkColor(0xFF0000FF);
    a_ = AddProbe(root_, &log_, L"a", 10, 10, 100, 50);
    a_->SetBkColor(0xFF00FF00);
    b_ = AddProbe(root_, &log_, L"b", 150, 10, 100, 50);
    ASSERT_TRUE(window_.pm.AttachDialog(root_));
    window_.pm.AddNotifier(&notes_);
    Layout(window_);
  }
  void TearDown() override { window_.pm.RemoveNotifier(&notes_); }

  // The log outlives the window: the tree reports its last events while
  // the manager frees it.
  std::vector<EventRecord> log_;
  CManagedWindow window_;
  CContainerUI* root_ = nullptr;
  CProbeControl* a_ = nullptr;
  CProbeControl* b_ = nullptr;
  CNotifyLog notes_;
};

TEST_F(PaintManagerTest, TheFirstLayoutPlacesTheTreeAndSaysWindowInitOnce) {
  EXPECT_EQ(1, notes_.Count(L"windowinit"));
  const RECT pos = a_->GetPos(true);
  EXPECT_EQ(10, pos.left);
  EXPECT_EQ(60, pos.bottom);
  Layout(window_);
  EXPECT_EQ(1, notes_.Count(L"windowinit"));
  EXPECT_EQ(a_, window_.pm.FindControl(L"a"));
  EXPECT_EQ(b_, window_.pm.FindSubControlByName(nullptr, L"B"));
}

TEST_F(PaintManagerTest, SynchronousNotificationsRunLastToFirstQueuedOnesFirstToLast) {
  std::vector<std::wstring> order;
  CNotifyLog first(&order, L"A");
  CNotifyLog second(&order, L"B");
  window_.pm.AddNotifier(&first);
  EXPECT_TRUE(window_.pm.AddNotifier(&second));
  EXPECT_TRUE(window_.pm.AddNotifier(&second));  // once only
  window_.pm.SendNotify(a_, L"now");
  window_.pm.SendNotify(a_, L"later", 0, 0, true);
  EXPECT_EQ((std::vector<std::wstring>{L"B:now", L"A:now"}), order);
  ::SendMessageW(window_, WM_NULL, 0, 0);  // the queue goes out with the next message
  EXPECT_EQ((std::vector<std::wstring>{L"B:now", L"A:now", L"A:later", L"B:later"}), order);
  EXPECT_TRUE(window_.pm.RemoveNotifier(&first));
  EXPECT_TRUE(window_.pm.RemoveNotifier(&second));
  EXPECT_FALSE(window_.pm.RemoveNotifier(&second));
}

class CPumpWindow : public CNotifyPump, public INotifyUI {
 public:
  void Notify(TNotifyUI& msg) override { NotifyPump(msg); }
  void OnOk(TNotifyUI& msg) { okFrom.push_back(msg.pSender->GetName().GetData()); }
  void OnAnyClick(TNotifyUI&) { ++otherClicks; }
  std::vector<std::wstring> okFrom;
  int otherClicks = 0;
  DUI_DECLARE_MESSAGE_MAP()
};

DUI_BEGIN_MESSAGE_MAP(CPumpWindow, CNotifyPump)
DUI_ON_CLICK_CTRNAME(L"a", CPumpWindow::OnOk)
DUI_ON_MSGTYPE(L"click", CPumpWindow::OnAnyClick)
DUI_END_MESSAGE_MAP()

TEST_F(PaintManagerTest, TheNotifyPumpDispatchesTheManagersNotificationsByControlName) {
  CPumpWindow pump;
  window_.pm.AddNotifier(&pump);
  window_.pm.SendNotify(a_, L"click");
  window_.pm.SendNotify(b_, L"click");
  window_.pm.SendNotify(a_, L"click", 0, 0, true);
  ::SendMessageW(window_, WM_NULL, 0, 0);
  EXPECT_EQ((std::vector<std::wstring>{L"a", L"a"}), pump.okFrom);
  EXPECT_EQ(1, pump.otherClicks);
  window_.pm.RemoveNotifier(&pump);
}

TEST_F(PaintManagerTest, AFilterThatHandlesWmPaintSuppressesPaintingButNotTheQueue) {
  struct Filter : IMessageFilterUI {
    LRESULT MessageHandler(UINT message, WPARAM, LPARAM, bool& handled) override {
      handled = message == WM_PAINT;
      return 7;
    }
  } filter;
  window_.pm.AddMessageFilter(&filter);
  window_.pm.SendNotify(nullptr, L"queued", 0, 0, true);
  LRESULT result = 0;
  EXPECT_TRUE(window_.pm.MessageHandler(WM_PAINT, 0, 0, result));
  EXPECT_EQ(7, result);
  EXPECT_EQ(1, notes_.Count(L"queued"));
  window_.pm.RemoveMessageFilter(&filter);
}

TEST_F(PaintManagerTest, MinMaxInfoTakesOnlyThePositiveSizes) {
  window_.pm.SetMinInfo(0, 300);
  window_.pm.SetMaxInfo(800, 0);
  MINMAXINFO info = {};
  info.ptMinTrackSize = {1, 2};
  info.ptMaxTrackSize = {3, 4};
  LRESULT result = 0;
  EXPECT_FALSE(window_.pm.MessageHandler(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info), result));
  EXPECT_EQ(1, info.ptMinTrackSize.x);
  EXPECT_EQ(300, info.ptMinTrackSize.y);
  EXPECT_EQ(800, info.ptMaxTrackSize.x);
  EXPECT_EQ(4, info.ptMaxTrackSize.y);
}

TEST_F(PaintManagerTest, ATimerFiresWithItsKeyAndTheSameKeyAndElapseGiveOneTimer) {
  EXPECT_TRUE(window_.pm.SetTimer(a_, 7, 20));
  EXPECT_TRUE(window_.pm.SetTimer(a_, 7, 20));  // the running timer stays
  auto fired = [&] {
    for (const auto& record : log_) {
      if (record.control == L"a" && record.type == UIEVENT_TIMER && record.wParam == 7) return true;
    }
    return false;
  };
  EXPECT_TRUE(test_support::PumpUntil(fired));
  EXPECT_TRUE(window_.pm.KillTimer(a_, 7));
  EXPECT_FALSE(window_.pm.KillTimer(a_, 7));  // there was one timer only
  log_.clear();
  PumpMessages();
  ::Sleep(60);
  PumpMessages();
  EXPECT_FALSE(fired());
}

TEST_F(PaintManagerTest, TimersThatCannotRunAreRefused) {
  EXPECT_FALSE(window_.pm.SetTimer(nullptr, 1, 20));
  EXPECT_FALSE(window_.pm.SetTimer(a_, 1, 0));
  EXPECT_TRUE(window_.pm.SetTimer(a_, 1, 1000));
  EXPECT_FALSE(window_.pm.SetTimer(a_, 1, 0));   // the old one keeps running
  EXPECT_TRUE(window_.pm.SetTimer(a_, 1, 500));  // another elapse: made again
  EXPECT_TRUE(window_.pm.SetTimer(b_, 1, 500));  // another control: its own
  EXPECT_TRUE(window_.pm.KillTimer(a_, 1));
  EXPECT_TRUE(window_.pm.KillTimer(b_, 1));
  CPaintManagerUI unbound;
  EXPECT_FALSE(unbound.SetTimer(a_, 1, 20));
}

TEST_F(PaintManagerTest, AControlFreedWhileItsTimerRunsGetsNoMoreEvents) {
  bool destroyed = false;
  a_->destroyed = &destroyed;
  ASSERT_TRUE(window_.pm.SetTimer(a_, 3, 10));
  window_.pm.SendNotify(a_, L"queued", 0, 0, true);
  window_.pm.AddPostPaint(a_);
  window_.pm.SetFocus(a_);
  root_->SetDelayedDestroy(false);
  ASSERT_TRUE(root_->Remove(a_));  // freed at once
  ASSERT_TRUE(destroyed);
  // Reaped: no timer, no name, no focus, no post-paint entry, no sender.
  EXPECT_FALSE(window_.pm.KillTimer(a_, 3));
  EXPECT_EQ(nullptr, window_.pm.FindControl(L"a"));
  EXPECT_EQ(nullptr, window_.pm.GetFocus());
  EXPECT_EQ(0, window_.pm.GetPostPaintCount());
  ::SendMessageW(window_, WM_NULL, 0, 0);
  ASSERT_EQ(1, notes_.Count(L"queued"));
  EXPECT_EQ(nullptr, notes_.senders.back());
  Layout(window_);  // painting does not reach the freed control either
  PumpMessages();
  ::Sleep(40);
  PumpMessages();
}

TEST_F(PaintManagerTest, ATreeReplacedFromItsOwnHandlerLivesUntilTheCleanupMessage) {
  bool destroyed = false;
  a_->destroyed = &destroyed;
  auto* next = new CContainerUI;
  EXPECT_TRUE(window_.pm.AttachDialog(next));
  EXPECT_FALSE(destroyed);
  EXPECT_EQ(next, window_.pm.GetRoot());
  PumpMessages();  // WM_DUI_DELAYEDCLEANUP
  EXPECT_TRUE(destroyed);
}

TEST_F(PaintManagerTest, DelayedReleaseReleasesOnceWithTheMessage) {
  struct Counted : IUnknown {
    int refs = 1;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
    ULONG STDMETHODCALLTYPE Release() override { return --refs; }
  } object;
  window_.pm.AddDelayedReleaseComPtr(&object);
  EXPECT_EQ(1, object.refs);
  PumpMessages();
  EXPECT_EQ(0, object.refs);
  PumpMessages();
  EXPECT_EQ(0, object.refs);
}

TEST_F(PaintManagerTest, PaintingDrawsTheTreeThroughTheBuffer) {
  HDC screen = ::GetDC(nullptr);
  HDC dc = ::CreateCompatibleDC(screen);
  BITMAPINFO info = {};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), 400, -300, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bitmap = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ::ReleaseDC(nullptr, screen);
  const HGDIOBJ previous = ::SelectObject(dc, bitmap);
  ::SendMessageW(window_, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
  const auto* pixels = static_cast<const DWORD*>(bits);
  EXPECT_EQ(0x0000FFu, pixels[200 * 400 + 300] & 0xFFFFFF);  // the root's blue
  EXPECT_EQ(0x00FF00u, pixels[30 * 400 + 50] & 0xFFFFFF);    // a's green
  ::SelectObject(dc, previous);
  ::DeleteObject(bitmap);
  ::DeleteDC(dc);
}

// Grows to its content when it is placed, as a box that wraps its items
// does; then may repaint the window or make it taller, as a window that
// fits itself to its content does. The content may change later (an item
// taken out): the box asks for a layout and takes the new height then.
class CGrowingControl : public CControlUI {
 public:
  enum class Then { kNothing, kRepaint, kResizeWindow };
  CGrowingControl(int grown, Then then) : grown_(grown), then_(then) {
    OnSize += MakeDelegate(this, &CGrowingControl::OnOwnSize);
  }
  ~CGrowingControl() override { OnSize -= MakeDelegate(this, &CGrowingControl::OnOwnSize); }
  void ContentChanged(int grown) {
    grown_ = grown;
    NeedUpdate();
  }

 private:
  bool OnOwnSize(void*) {
    if (GetFixedHeight(true) == grown_) return true;
    SetFixedHeight(grown_, true);
    HWND window = m_pManager->GetPaintWindow();
    if (then_ == Then::kRepaint) ::UpdateWindow(window);
    if (then_ == Then::kResizeWindow)
      ::SetWindowPos(window, nullptr, 0, 0, 400, 400, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return true;
  }
  int grown_;
  Then then_;
};

TEST(PaintManagerLayoutTest, AChildThatGrowsWhileItIsPlacedIsMeasuredAgainByItsScrollingParent) {
  using Then = CGrowingControl::Then;
  const struct {
    const char* what;
    Then then;
    int clientHeight;  // once the paint is done
  } cases[] = {
      {"the child only grows", Then::kNothing, 300},
      {"the child repaints the window", Then::kRepaint, 300},
      {"the child makes the window taller", Then::kResizeWindow, 400},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CManagedWindow window;
    ASSERT_NE(nullptr, window.CreateAt(400, 300));
    auto* root = new CVerticalLayoutUI;
    root->EnableScrollBar(true, false);
    auto* top = new CControlUI;
    top->SetFixedHeight(350, true);
    auto* growing = new CGrowingControl(500, c.then);
    growing->SetFixedHeight(100, true);
    auto* last = new CControlUI;
    last->SetFixedHeight(50, true);
    root->Add(top);
    root->Add(growing);
    root->Add(last);
    ASSERT_TRUE(window.pm.AttachDialog(root));
    // One paint lays out and shows the content as it grew, in the window
    // as it is now.
    Layout(window);
    EXPECT_EQ(root->GetPos(true).bottom, c.clientHeight);
    EXPECT_EQ(growing->GetPos(true).bottom, 850);
    EXPECT_EQ(last->GetPos(true).top, 850);
    EXPECT_EQ(root->GetScrollRange(true).cy, 350 + 500 + 50 - c.clientHeight);
    root->SetScrollPos(SIZE{0, root->GetScrollRange(true).cy}, true);
    EXPECT_EQ(last->GetPos(true).bottom, c.clientHeight) << "the end of the content comes into view";
  }
}

// The box at the top shrinks while the rows are scrolled to the end; then
// the wheel turns a notch up, the scroll bar's thumb is dragged up, or a
// row above the view takes the focus and is scrolled into view. Whether
// that comes after the window had its messages or right behind the change,
// before any paint, it starts from the content as it is now.
TEST(PaintManagerLayoutTest, ABoxThatShrinksOutOfViewMovesTheRowsInViewAndTheNextScrollStartsFromThere) {
  enum class Then { kWheel, kThumb, kFocus };
  const struct {
    const char* what;
    Then then;
    bool beforePaint;  // queued (or done) right behind the change
  } cases[] = {
      {"the wheel after the window had its messages", Then::kWheel, false},
      {"the wheel queued before any paint", Then::kWheel, true},
      {"the thumb after the window had its messages", Then::kThumb, false},
      {"the thumb queued before any paint", Then::kThumb, true},
      {"a row focused after the window had its messages", Then::kFocus, false},
      {"a row focused before any paint", Then::kFocus, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CManagedWindow window;
    ASSERT_NE(nullptr, window.CreateAt(400, 300));
    auto* root = new CVerticalLayoutUI;
    root->EnableScrollBar(true, false);
    auto* box = new CGrowingControl(400, CGrowingControl::Then::kNothing);
    box->SetFixedHeight(400, true);
    root->Add(box);
    std::vector<CControlUI*> rows;
    for (int i = 0; i < 10; ++i) {
      rows.push_back(new CControlUI);
      rows.back()->SetFixedHeight(50, true);
      root->Add(rows.back());
    }
    ASSERT_TRUE(window.pm.AttachDialog(root));
    Layout(window);
    POINT at = {200, 150};
    ::ClientToScreen(window, &at);
    const auto wheel = [&](short delta) {
      ::PostMessageW(window, WM_MOUSEWHEEL, MAKEWPARAM(0, delta), MAKELPARAM(at.x, at.y));
    };
    wheel(-WHEEL_DELTA);
    PumpMessages();
    const LONG notch = root->GetScrollPos(true).cy;
    ASSERT_GT(notch, 0);
    root->EndDown();
    PumpMessages();
    ASSERT_EQ(root->GetScrollPos(true).cy, 900 - 300);
    ASSERT_LE(box->GetPos(true).bottom, 0) << "the box lies above the view";
    // The thumb as the window shows it, at the bar's end.
    const RECT thumb = root->GetVerticalScrollBar()->GetThumbRect();

    box->ContentChanged(100);
    if (!c.beforePaint) {
      PumpMessages();
      // No paint was asked for but the box's own, which showed nothing:
      // the rows in view still follow it.
      EXPECT_EQ(root->GetScrollRange(true).cy, 600 - 300);
      EXPECT_EQ(root->GetScrollPos(true).cy, 600 - 300);
      EXPECT_EQ(rows.back()->GetPos(true).bottom, 300);
    }
    constexpr LONG kDrag = 40;
    switch (c.then) {
      case Then::kWheel:
        wheel(WHEEL_DELTA);
        break;
      case Then::kThumb: {
        // Grabbed near its lower end, inside the longer thumb of the
        // shrunken content too, and dragged up.
        const LONG grabY = thumb.bottom - 5;
        const LONG grabX = (thumb.left + thumb.right) / 2;
        ::PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(grabX, grabY));
        ::PostMessageW(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(grabX, grabY - kDrag));
        ::PostMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(grabX, grabY - kDrag));
        break;
      }
      case Then::kFocus:
        window.pm.SetFocus(rows[2]);
        break;
    }
    PumpMessages();
    // Each row where the position puts it.
    EXPECT_EQ(root->GetScrollRange(true).cy, 600 - 300);
    const LONG pos = root->GetScrollPos(true).cy;
    EXPECT_EQ(box->GetPos(true).top, -pos);
    for (size_t i = 0; i < rows.size(); ++i)
      EXPECT_EQ(rows[i]->GetPos(true).top, 100 + 50 * static_cast<LONG>(i) - pos) << "row " << i;
    switch (c.then) {
      case Then::kWheel:
        EXPECT_EQ(pos, 600 - 300 - notch) << "one notch up from the new end";
        break;
      case Then::kThumb: {
        // The thumb moved up by as much as the pointer, from the bar's end.
        EXPECT_LT(pos, 600 - 300);
        EXPECT_NEAR(root->GetVerticalScrollBar()->GetThumbRect().bottom, thumb.bottom - kDrag, 1);
        break;
      }
      case Then::kFocus:
        EXPECT_EQ(pos, 100 + 2 * 50) << "the row at the view's top";
        break;
    }
  }
}

// Scrolled to the middle with the box at the top above the view: the box
// shrinks, which moves the thumb down (the range shrinks, the position
// stays). A press near the thumb's top where the window showed it, and a
// drag down, drag the thumb, whether the press comes right behind the
// change (judged against the thumb as placed before the waiting layout) or
// once the window had its messages (at the thumb's new place): the same
// position both ways, and never a page up.
TEST(PaintManagerLayoutTest, AThumbPressedWhereItShowedDragsItThoughAShrinkingBoxMovedItSince) {
  constexpr LONG kStart = 600, kDrag = 20;
  LONG positions[2] = {-1, -1};
  for (const bool beforePaint : {false, true}) {
    SCOPED_TRACE(beforePaint ? "right behind the change" : "after the window had its messages");
    CManagedWindow window;
    ASSERT_NE(nullptr, window.CreateAt(400, 300));
    auto* root = new CVerticalLayoutUI;
    root->EnableScrollBar(true, false);
    auto* box = new CGrowingControl(400, CGrowingControl::Then::kNothing);
    box->SetFixedHeight(400, true);
    root->Add(box);
    for (int i = 0; i < 20; ++i) {
      auto* row = new CControlUI;
      row->SetFixedHeight(50, true);
      root->Add(row);
    }
    ASSERT_TRUE(window.pm.AttachDialog(root));
    Layout(window);
    root->SetScrollPos(SIZE{0, kStart}, true);
    PumpMessages();
    ASSERT_EQ(root->GetScrollPos(true).cy, kStart);
    ASSERT_LE(box->GetPos(true).bottom, 0) << "the box lies above the view";
    RECT thumb = root->GetVerticalScrollBar()->GetThumbRect();

    box->ContentChanged(100);
    if (!beforePaint) {
      PumpMessages();
      ASSERT_EQ(root->GetScrollPos(true).cy, kStart);
      const RECT moved = root->GetVerticalScrollBar()->GetThumbRect();
      ASSERT_GT(moved.top, thumb.top + 2) << "the thumb moved down, off the press";
      thumb = moved;
    }
    const LONG grabX = (thumb.left + thumb.right) / 2, grabY = thumb.top + 2;
    ::PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(grabX, grabY));
    ::PostMessageW(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(grabX, grabY + kDrag));
    ::PostMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(grabX, grabY + kDrag));
    PumpMessages();
    EXPECT_EQ(root->GetScrollRange(true).cy, 100 + 20 * 50 - 300);
    positions[beforePaint ? 1 : 0] = root->GetScrollPos(true).cy;
    EXPECT_GT(positions[beforePaint ? 1 : 0], kStart) << "dragged down, not paged up";
    EXPECT_EQ(box->GetPos(true).top, -positions[beforePaint ? 1 : 0]);
  }
  EXPECT_EQ(positions[1], positions[0]);
}

// The focus moved to a row below the first screen before the window's
// first paint (Tabs typed ahead of it), when nothing was placed to scroll
// to: that paint brings the row into view.
TEST(PaintManagerLayoutTest, AControlFocusedBeforeTheFirstPaintIsInViewWhenItPaints) {
  CManagedWindow window;
  ASSERT_NE(nullptr, window.CreateAt(400, 300));
  auto* root = new CVerticalLayoutUI;
  root->EnableScrollBar(true, false);
  std::vector<CControlUI*> rows;
  for (int i = 0; i < 20; ++i) {
    rows.push_back(new CControlUI);
    rows.back()->SetFixedHeight(50, true);
    root->Add(rows.back());
  }
  ASSERT_TRUE(window.pm.AttachDialog(root));
  window.pm.SetFocus(rows[12]);
  ASSERT_EQ(window.pm.GetFocus(), rows[12]);
  Layout(window);
  EXPECT_EQ(root->GetScrollPos(true).cy, 13 * 50 - 300) << "the row at the view's bottom";
  EXPECT_EQ(rows[12]->GetPos(true).bottom, 300);
}

TEST_F(PaintManagerTest, WindowSettingsAreStoredInPixels) {
  window_.pm.SetBKAlphaValue(-5);
  EXPECT_EQ(0, window_.pm.GetBKAlphaValue());
  window_.pm.SetBKAlphaValue(999);
  EXPECT_EQ(255, window_.pm.GetBKAlphaValue());
  struct Case {
    int opacity;
    int stored;
    bool layered;
  } cases[] = {{128, 128, true}, {300, 255, false}, {-1, 0, false}};
  for (const Case& c : cases) {
    window_.pm.SetTransparent(c.opacity);
    EXPECT_EQ(c.stored, window_.pm.GetTransparent());
    EXPECT_EQ(c.layered, (::GetWindowLongW(window_, GWL_EXSTYLE) & WS_EX_LAYERED) != 0) << c.opacity;
  }
  window_.pm.SetScaleFactor(150);
  window_.pm.SetInitSize(400, 300);
  EXPECT_EQ(600, window_.pm.GetInitSize().cx);
  EXPECT_EQ(450, window_.pm.GetInitSize().cy);
  window_.pm.SetScaleFactor(100);
}

TEST_F(PaintManagerTest, WmGetDpiScaledSizeScales400x300At96To500x375At120) {
  SIZE size = {400, 300};
  EXPECT_EQ(1, ::SendMessageW(window_, WM_GETDPISCALEDSIZE, 120, reinterpret_cast<LPARAM>(&size)));
  EXPECT_EQ(500, size.cx);
  EXPECT_EQ(375, size.cy);
  LRESULT result = 0;
  EXPECT_FALSE(window_.pm.MessageHandler(WM_GETDPISCALEDSIZE, 120, 0, result));
}

// DPI changes, with the monitor's DPI answered by a fake system function.
UINT g_monitorDpi = 96;
HRESULT WINAPI FakeGetDpiForMonitor(HMONITOR, int, UINT* x, UINT* y) {
  *x = *y = g_monitorDpi;
  return S_OK;
}

class PaintDpiTest : public PaintManagerTest {
 protected:
  void SetUp() override {
    fakes_.Add(L"Shcore.dll", "GetDpiForMonitor", &FakeGetDpiForMonitor);
    g_monitorDpi = 96;
    PaintManagerTest::SetUp();
    window_.pm.SetInitSize(400, 300);
    window_.pm.SetMinInfo(200, 100);
  }
  // WM_DPICHANGED with the suggested rectangle the system would give.
  void ChangeDpi(UINT dpi, RECT suggested) {
    g_monitorDpi = dpi;
    ::SendMessageW(window_, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
  }
  CFakeSystemFunctions fakes_;
};

TEST_F(PaintDpiTest, WmDpiChangedRelaysOutRescalesAndRecentresTheWindow) {
  const int oldFontHeight = window_.pm.GetDefaultFontHeight();
  const int oldWidth = a_->GetFixedWidth(true);
  ChangeDpi(144, RECT{0, 0, 600, 450});
  ASSERT_EQ(144u, window_.pm.GetDpi());
  EXPECT_EQ(150u, window_.pm.GetScaleFactor());
  ASSERT_EQ(1, notes_.Count(L"dpi_changing"));
  EXPECT_EQ(1, notes_.Count(L"dpi_changed"));
  const auto changing =
      std::find(notes_.types.begin(), notes_.types.end(), L"dpi_changing") - notes_.types.begin();
  EXPECT_EQ(static_cast<WPARAM>((144 << 16) | 96), notes_.wParams[changing]);
  EXPECT_EQ(600, window_.pm.GetInitSize().cx);
  EXPECT_EQ(150, window_.pm.GetMinInfo().cy);
  EXPECT_GT(window_.pm.GetDefaultFontHeight(), oldFontHeight);
  EXPECT_EQ(oldWidth * 3 / 2, a_->GetFixedWidth(true));
  RECT placed = {};
  ::GetWindowRect(window_, &placed);
  EXPECT_EQ(600, placed.right - placed.left);
  EXPECT_EQ(450, placed.bottom - placed.top);
  EXPECT_TRUE(window_.pm.GetRepositionFlag());

  notes_.types.clear();
  ChangeDpi(144, RECT{0, 0, 600, 450});  // the same DPI again: nothing at all
  EXPECT_TRUE(notes_.types.empty());
}

TEST_F(PaintDpiTest, AMaximisedWindowIsRelaidOutButNotMoved) {
  ::ShowWindow(window_, SW_MAXIMIZE);
  RECT before = {};
  ::GetWindowRect(window_, &before);
  ChangeDpi(120, RECT{10, 10, 510, 385});
  EXPECT_EQ(120u, window_.pm.GetDpi());
  EXPECT_EQ(500, window_.pm.GetInitSize().cx);
  RECT after = {};
  ::GetWindowRect(window_, &after);
  EXPECT_TRUE(::EqualRect(&before, &after));
}

// The stored sizes grow with the DPI; the tree must then be laid out again
// in the client area also when the window keeps its size: maximised, when
// the suggested place lies on a monitor of another DPI, or as a child
// window that its parent's change does not resize.
TEST_F(PaintDpiTest, TheTreeFitsTheClientAfterADpiChangeThatKeepsTheWindowSize) {
  enum Kind { kMaximised, kMoveDeclined, kChildWindow };
  struct Case {
    const char* what;
    Kind kind;
  } cases[] = {{"maximised", kMaximised}, {"move declined", kMoveDeclined}, {"child window", kChildWindow}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_monitorDpi = 96;
    std::vector<EventRecord> log;
    CManagedWindow top;
    ASSERT_NE(nullptr, top.CreateAt(400, 300));
    CManagedWindow child;
    if (c.kind == kChildWindow) {
      ASSERT_NE(nullptr, child.Create(top, L"child", WS_CHILD | WS_VISIBLE, 0, 0, 0, 200, 150, nullptr, 100,
                                      nullptr, false));
    }
    CManagedWindow& served = c.kind == kChildWindow ? child : top;
    auto* root = new CContainerUI;
    CProbeControl* probe = AddProbe(root, &log, L"probe", 10, 10, 100, 50);
    ASSERT_TRUE(served.pm.AttachDialog(root));
    if (c.kind == kMaximised) ::ShowWindow(top, SW_MAXIMIZE);
    Layout(served);

    g_monitorDpi = c.kind == kMoveDeclined ? 96 : 144;
    RECT suggested = {0, 0, 600, 450};
    ::SendMessageW(top, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
    ASSERT_EQ(144u, served.pm.GetDpi());
    Layout(served);

    RECT client = {};
    ::GetClientRect(served, &client);
    const RECT rootPos = root->GetPos(true);
    EXPECT_TRUE(::EqualRect(&client, &rootPos)) << "root " << rootPos.right << "x" << rootPos.bottom
                                                << " in a client of " << client.right << "x" << client.bottom;
    const RECT probePos = probe->GetPos(true);
    const RECT expected = {15, 15, 165, 90};
    EXPECT_TRUE(::EqualRect(&expected, &probePos))
        << probePos.left << "," << probePos.top << "," << probePos.right << "," << probePos.bottom;
  }
}

TEST_F(PaintDpiTest, AChangeWithoutASuggestedRectangleChangesNothing) {
  ::SendMessageW(window_, WM_DPICHANGED, MAKEWPARAM(120, 120), 0);
  EXPECT_EQ(96u, window_.pm.GetDpi());
  EXPECT_EQ(0, notes_.Count(L"dpi_changing"));
}

TEST_F(PaintDpiTest, ADpiChangeDropsTheSvgRenderingsAndKeepsTheRasterImages) {
  CGlobalImage svg;
  CGlobalImage raster;
  window_.pm.AddGlobalImage(&svg, true);
  window_.pm.AddGlobalImage(&raster, false);
  window_.pm.AddGlobalImage(&raster, false);  // counted once per window
  EXPECT_EQ(1, svg.GetRef());
  EXPECT_EQ(1, raster.GetRef());
  ChangeDpi(120, RECT{0, 0, 500, 375});
  EXPECT_EQ(0, svg.GetRef());
  EXPECT_EQ(1, raster.GetRef());
  window_.pm.RemoveAllImages();
  EXPECT_EQ(0, raster.GetRef());
}

TEST_F(PaintDpiTest, ChildWindowsHearOfTheNewDpi) {
  CManagedWindow child;
  ASSERT_NE(nullptr, child.Create(window_, L"child", WS_CHILD | WS_VISIBLE, 0, 0, 0, 50, 50, nullptr, 100,
                                  nullptr, false));
  CNotifyLog childNotes;
  child.pm.AddNotifier(&childNotes);
  ChangeDpi(144, RECT{0, 0, 600, 450});
  EXPECT_EQ(144u, child.pm.GetDpi());
  EXPECT_EQ(1, childNotes.Count(L"parent_dpi_changing"));
  EXPECT_EQ(1, childNotes.Count(L"parent_dpi_changed"));
  child.pm.RemoveNotifier(&childNotes);
}

// The window moves to a monitor of `to` DPI: WM_DPICHANGED with the
// rectangle the system suggests, its own scaled from `from`.
void MoveToMonitor(HWND window, UINT from, UINT to) {
  RECT suggested = {};
  ::GetWindowRect(window, &suggested);
  suggested = CHighDpi::ConvertPixel(suggested, from, to);
  g_monitorDpi = to;
  ::SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(to, to), reinterpret_cast<LPARAM>(&suggested));
}

// What a window's default font is at its DPI: its size, its LOGFONT height
// and the height GDI gives it.
struct DefaultFont {
  int size = 0, logHeight = 0, cellHeight = 0;
  bool operator==(const DefaultFont& other) const {
    return size == other.size && logHeight == other.logHeight && cellHeight == other.cellHeight;
  }
};
std::ostream& operator<<(std::ostream& out, const DefaultFont& font) {
  return out << font.size << " px (LOGFONT " << font.logHeight << ", cell " << font.cellHeight << ")";
}
DefaultFont DefaultFontOf(CPaintManagerUI& pm) {
  CGlobalFont* font = pm.GetDefaultFontInfo();
  LOGFONTW log = {};
  ::GetObjectW(font->GetHFont(), sizeof(log), &log);
  return DefaultFont{font->GetFontSize(), log.lfHeight, font->GetTextMetric().tmHeight};
}

// The ratios of these DPIs are not exact: a font converted from the size
// the previous DPI rounded to drifts (13 px at 96, 20 at 144, 17 at 120,
// 14 back at 96). After every step the window's default font, its layout's
// or the stock one, is the font that DPI gives a window made there.
TEST_F(PaintDpiTest, AfterAChainOfDpisTheDefaultFontIsTheOneEachDpiGivesStraight) {
  const auto open = [](CManagedWindow& window, UINT dpi, bool layoutFont) {
    ASSERT_NE(nullptr, window.CreateAt(400, 300));
    window.pm.SetDpi(dpi);
    window.pm.SetScaleFactor(CHighDpi::CalculateScaleFactor(dpi));
    window.pm.InitDefaultFont();
    CDialogBuilder builder;
    CControlUI* root =
        builder.Create(STRINGorID(layoutFont ? L"<Window><Font name=\"Tahoma\" size=\"13\" default=\"true\"/>"
                                               L"<Control/></Window>"
                                             : L"<Window><Control/></Window>"),
                       nullptr, nullptr, &window.pm);
    ASSERT_TRUE(window.pm.AttachDialog(root));
  };
  const std::vector<UINT> chains[] = {{96, 144, 120, 96}, {240, 120, 96}, {144, 192, 96}};
  for (const bool layoutFont : {true, false}) {
    for (const std::vector<UINT>& chain : chains) {
      std::string path = layoutFont ? "layout font" : "stock font";
      g_monitorDpi = chain[0];
      CManagedWindow moved;
      open(moved, chain[0], layoutFont);
      for (size_t i = 1; i < chain.size(); ++i) {
        path += " " + std::to_string(chain[i - 1]) + "->" + std::to_string(chain[i]);
        MoveToMonitor(moved, chain[i - 1], chain[i]);
        ASSERT_EQ(chain[i], moved.pm.GetDpi()) << path;
        CManagedWindow straight;
        open(straight, chain[i], layoutFont);
        EXPECT_EQ(DefaultFontOf(moved.pm), DefaultFontOf(straight.pm)) << path;
      }
    }
  }
}

// As the product's windows run: each window and its manager carry their own
// DPI.
HRESULT WINAPI FakePerMonitorAwareness(HANDLE, int* value) {
  *value = 2;  // PROCESS_PER_MONITOR_DPI_AWARE
  return S_OK;
}

class PerMonitorDpiTest : public PaintDpiTest {
 protected:
  void SetUp() override {
    fakes_.Add(L"Shcore.dll", "GetProcessDpiAwareness", &FakePerMonitorAwareness);
    // The system's frames of each DPI.
    fakes_.Add(L"user32.dll", "AdjustWindowRectExForDpi",
               ::GetProcAddress(::GetModuleHandleW(L"user32.dll"), "AdjustWindowRectExForDpi"));
    PaintDpiTest::SetUp();
  }
};

// A window made with the default DPI takes its monitor's, one made at a
// scale (its DPI parent's) that scale's: the manager bound to it is at that
// DPI from the start, so its font and what it builds are that DPI's, not
// 96 DPI's. A manager of a window of no toolkit object keeps its own.
TEST_F(PerMonitorDpiTest, AManagerTakesTheDpiItsWindowWasMadeAt) {
  const struct {
    const char* what;
    UINT monitor;
    UINT scale;
    UINT dpi;
  } cases[] = {
      {"made on a 240-DPI monitor", 240, 0xFFFFFFFF, 240},
      {"made on a 144-DPI monitor", 144, 0xFFFFFFFF, 144},
      {"made at 150 % on a 96-DPI monitor", 96, 150, 144},
      {"made on a 96-DPI monitor", 96, 0xFFFFFFFF, 96},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    g_monitorDpi = c.monitor;
    CManagedWindow made;
    ASSERT_NE(nullptr,
              made.Create(nullptr, L"made", WS_POPUP, 0, 0, 0, 400, 300, nullptr, c.scale, nullptr, false));
    EXPECT_EQ(c.dpi, made.pm.GetDpi());
    EXPECT_EQ(CHighDpi::CalculateScaleFactor(c.dpi), made.pm.GetScaleFactor());
    CPaintManagerUI straight;
    straight.SetDpiAndScaleFactorByDpi(c.dpi);
    straight.InitDefaultFont();
    EXPECT_EQ(DefaultFontOf(straight), DefaultFontOf(made.pm));
    CDialogBuilder builder;
    ASSERT_TRUE(made.pm.AttachDialog(builder.Create(
        STRINGorID(L"<Window size=\"400,300\"><Control/></Window>"), nullptr, nullptr, &made.pm)));
    EXPECT_EQ(CHighDpi::ConvertPixel(400, 96, c.dpi), made.pm.GetInitSize().cx);
  }
  g_monitorDpi = 240;
  HWND plain =
      ::CreateWindowExW(0, L"STATIC", L"plain", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(nullptr, plain);
  {
    CPaintManagerUI unbound;
    unbound.Init(plain);
    EXPECT_EQ(CHighDpi::GetInitalDpi(), unbound.GetDpi());
  }
  ::DestroyWindow(plain);
}

// Asked for a client size, a framed window made on a monitor of any DPI
// gets that client: its frame is the one it has, not one computed for its
// DPI.
TEST_F(PerMonitorDpiTest, ResizeClientGivesTheClientAskedForAtEveryDpi) {
  for (const UINT dpi : {96u, 144u, 240u}) {
    SCOPED_TRACE(dpi);
    g_monitorDpi = dpi;
    CManagedWindow framed;
    ASSERT_NE(nullptr, framed.Create(nullptr, L"framed", WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_WINDOWEDGE,
                                     0, 0, 100, 100, nullptr, 0xFFFFFFFF, nullptr, false));
    framed.ResizeClient(CHighDpi::ConvertPixel(300, 96, dpi), CHighDpi::ConvertPixel(200, 96, dpi));
    RECT client = {};
    ::GetClientRect(framed, &client);
    EXPECT_EQ(CHighDpi::ConvertPixel(300, 96, dpi), client.right);
    EXPECT_EQ(CHighDpi::ConvertPixel(200, 96, dpi), client.bottom);
    framed.ResizeClient(-1, CHighDpi::ConvertPixel(150, 96, dpi));
    ::GetClientRect(framed, &client);
    EXPECT_EQ(CHighDpi::ConvertPixel(300, 96, dpi), client.right);
    EXPECT_EQ(CHighDpi::ConvertPixel(150, 96, dpi), client.bottom);
  }
}

// A window's caption need not scale with its DPI (it keeps the system's
// size in the first per-monitor mode, and here): along a chain of monitors
// the client, where the content lies, keeps its logical size, so that
// nothing at its bottom is cut after a move to a monitor of less DPI.
TEST_F(PerMonitorDpiTest, AFramedWindowKeepsItsClientsLogicalSizeAlongAChainOfDpis) {
  const std::vector<UINT> chains[] = {{240, 120, 96}, {144, 192, 96}, {96, 240}};
  for (const std::vector<UINT>& chain : chains) {
    std::string path;
    g_monitorDpi = chain[0];
    CManagedWindow framed;
    ASSERT_NE(nullptr, framed.Create(nullptr, L"framed", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 0, 200,
                                     120, nullptr, 0xFFFFFFFF, nullptr, false));
    const auto client = [&framed] {
      RECT rc = {};
      ::GetClientRect(framed, &rc);
      return SIZE{rc.right, rc.bottom};
    };
    // A client of 200 x 120 logical units: the frame comes round it.
    RECT window = {};
    ::GetWindowRect(framed, &window);
    const SIZE frame = {window.right - window.left - client().cx, window.bottom - window.top - client().cy};
    ::SetWindowPos(framed, nullptr, 0, 0, CHighDpi::ConvertPixel(200, 96, chain[0]) + frame.cx,
                   CHighDpi::ConvertPixel(120, 96, chain[0]) + frame.cy, SWP_NOMOVE | SWP_NOZORDER);
    ASSERT_EQ(CHighDpi::ConvertPixel(120, 96, chain[0]), client().cy);
    for (size_t i = 1; i < chain.size(); ++i) {
      path += " " + std::to_string(chain[i - 1]) + "->" + std::to_string(chain[i]);
      MoveToMonitor(framed, chain[i - 1], chain[i]);
      EXPECT_EQ(CHighDpi::ConvertPixel(200, 96, chain[i]), client().cx) << path;
      EXPECT_EQ(CHighDpi::ConvertPixel(120, 96, chain[i]), client().cy) << path;
      EXPECT_TRUE(framed.pm.GetRepositionFlag()) << path;
    }
  }
}

TEST_F(PaintManagerTest, HighContrastChangesAnswerTheSystemMessageOfThisWindowsVersion) {
  const bool windows10 = IsWindows10OrGreater();
  ::SendMessageW(window_, WM_THEMECHANGED, 0, 0);
  ::SendMessageW(window_, WM_SYSCOLORCHANGE, 0, 0);
  EXPECT_EQ(1, notes_.Count(L"high_contrast_mode_changed")) << windows10;
}

// Reserves, without committing, 64 KiB of the address space that object ids
// of controls name (0x10000 to 0x7FFFFFFF): every read in it faults.
void* ReserveUnreadableLowMemory() {
  for (uintptr_t address = 0x10000000; address <= 0x70000000; address += 0x01000000) {
    if (void* region =
            ::VirtualAlloc(reinterpret_cast<void*>(address), 0x10000, MEM_RESERVE, PAGE_NOACCESS)) {
      return region;
    }
  }
  return nullptr;
}

TEST_F(PaintManagerTest, WmGetObjectNeverReadsThroughABogusObjectId) {
  // The ids point into memory that cannot be read: a lookup that read
  // through one before comparing it with the tree's controls would fault
  // and end this test program. No bogus id names a control, so every one is
  // answered "not handled"; the window's own object still is.
  void* unreadable = ReserveUnreadableLowMemory();
  ASSERT_NE(nullptr, unreadable);
  const auto base = reinterpret_cast<LPARAM>(unreadable);
  LRESULT result = 0;
  for (LPARAM bogus :
       {base, base + 0x1234, base + 0xFFF8, LPARAM{0x10000}, LPARAM{0x12345678}, LPARAM{0x7FFFFFF0}}) {
    EXPECT_FALSE(window_.pm.MessageHandler(WM_GETOBJECT, 0, bogus, result)) << std::hex << bogus;
    EXPECT_EQ(nullptr, window_.pm.FindControlByPtr(reinterpret_cast<void*>(bogus))) << std::hex << bogus;
  }
  ASSERT_TRUE(SUCCEEDED(::CoInitialize(nullptr)));
  ASSERT_TRUE(window_.pm.MessageHandler(WM_GETOBJECT, 0, static_cast<LPARAM>(OBJID_CLIENT), result));
  IUnknown* root = nullptr;
  EXPECT_EQ(S_OK, ::ObjectFromLresult(result, IID_IUnknown, 0, reinterpret_cast<void**>(&root)));
  if (root != nullptr) root->Release();
  ::CoUninitialize();
  EXPECT_EQ(a_, window_.pm.FindControlByPtr(a_));
  ::VirtualFree(unreadable, 0, MEM_RELEASE);
}

TEST_F(PaintManagerTest, OptionGroupsAndDefaultAttributes) {
  EXPECT_TRUE(window_.pm.AddOptionGroup(L"g", a_));
  EXPECT_FALSE(window_.pm.AddOptionGroup(L"g", a_));
  EXPECT_TRUE(window_.pm.AddOptionGroup(L"g", b_));
  ASSERT_NE(nullptr, window_.pm.GetOptionGroup(L"g"));
  EXPECT_EQ(2, window_.pm.GetOptionGroup(L"g")->GetSize());
  window_.pm.RemoveOptionGroup(L"g", a_);
  window_.pm.RemoveOptionGroup(L"g", b_);
  EXPECT_EQ(nullptr, window_.pm.GetOptionGroup(L"g"));

  window_.pm.AddDefaultAttributeList(L"Button", L"first");
  window_.pm.AddDefaultAttributeList(L"Button", L"second");
  EXPECT_STREQ(L"first", window_.pm.GetDefaultAttributeList(L"Button"));
  CPaintManagerUI child;
  EXPECT_TRUE(child.UseParentResource(&window_.pm));
  EXPECT_FALSE(window_.pm.UseParentResource(&child));  // no cycles
  EXPECT_STREQ(L"first", child.GetDefaultAttributeList(L"Button"));
  child.SetDefaultFontColor(0xFF123456);
  EXPECT_EQ(window_.pm.GetDefaultFontColor(), child.GetDefaultFontColor());
  EXPECT_TRUE(window_.pm.RemoveDefaultAttributeList(L"Button"));
  EXPECT_FALSE(window_.pm.RemoveDefaultAttributeList(L"Button"));
}

TEST_F(PaintManagerTest, ClassSearches) {
  EXPECT_EQ(b_, window_.pm.FindSubControlByClass(nullptr, L"ProbeUI", 1));
  EXPECT_EQ(nullptr, window_.pm.FindSubControlByClass(nullptr, L"ProbeUI", 2));
  CStdPtrArray* all = window_.pm.FindSubControlsByClass(nullptr, L"*", UIFIND_ALL);
  ASSERT_NE(nullptr, all);
  EXPECT_EQ(3, all->GetSize());  // a, b and the root after its children
  EXPECT_EQ(root_, all->GetAt(2));
}

TEST(ControlFactoryTest, ElementNamesMakeTheirClassesExactly) {
  struct Case {
    const wchar_t* element;
    const wchar_t* className;  // null: no control
  } cases[] = {
      {L"p", L"ControlUI"},
      {L"Control", L"ControlUI"},
      {L"Container", L"ContainerUI"},
      {L"VBox", L"VerticalLayoutUI"},
      {L"HorizontalLayout", L"HorizontalLayoutUI"},
      {L"TabBox", L"TabLayoutUI"},
      {L"control", nullptr},
      {L"Button", L"ButtonUI"},
      {L"MultiImageButton", L"ButtonUI"},
      {L"Label", L"LabelUI"},
      {L"Text", L"TextUI"},
      {L"Option", L"OptionUI"},
      {L"CheckBox", L"CheckBoxUI"},
      {L"GroupBox", L"GroupBoxUI"},
      {L"Icon", L"IconUI"},
      {L"RoundButton", L"RoundButtonUI"},
      {L"WinObject", L"WinObjectUI"},
      {L"button", nullptr},
      {L"Mystery", nullptr},
      {L"", nullptr},
      {nullptr, nullptr},
  };
  for (const Case& c : cases) {
    CControlUI* control = CPaintManagerUI::CreateControl(c.element);
    if (c.className == nullptr) {
      EXPECT_EQ(nullptr, control) << (c.element != nullptr ? c.element : L"(null)");
    } else {
      ASSERT_NE(nullptr, control) << c.element;
      EXPECT_STREQ(c.className, control->GetClass());
    }
    delete control;
  }
}

}  // namespace
}  // namespace DuiLib
