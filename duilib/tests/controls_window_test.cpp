// Controls in real windows: the sample layout built, laid out at four DPIs
// and painted into PNG files (duilib_pictures/ beside the tests) with a
// golden picture; notifications, control timers and delayed destroy.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "controls_test_support.h"
#include "controls_window_support.h"
#include "duilib/accessibility/acc_proxy_object.h"
#include "duilib/accessibility/acc_support.h"
#include "duilib/drawing/global_image.h"
#include "duilib/drawing/image_info.h"
#include "duilib/drawing/res_manager.h"
#include "duilib/layouts/child_layout_ui.h"
#include "duilib/layouts/container_ui.h"
#include "duilib/layouts/scroll_bar_ui.h"
#include "duilib/layouts/tab_layout_ui.h"
#include "duilib/layouts/tile_layout_ui.h"
#include "test_support/window_picture.h"

namespace DuiLib {
namespace {

using controlstest::CaptionCallback;
using controlstest::CountedControl;
using controlstest::ManagedWindow;
using controlstest::PumpMessages;

// Every colour channel of every pixel of the golden picture within this.
constexpr int kGoldenTolerance = 8;

// Cuts the path of the running program after its last slash or backslash and keeps that separator,
// so a file name can be appended directly. For D:\out\tests.exe the cut falls after "out\". A path
// without a separator gives npos, npos + 1 wraps to 0, and the result is an empty string.
std::wstring ProgramFolder() {
  wchar_t path[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder(path);
  return folder.substr(0, folder.find_last_of(L"\\/") + 1);
}

// The instance, resource module and resource path are static settings of the paint manager, so
// they are set again before each test. A test's window is a local of the test body and is
// destroyed before TearDown releases the resource manager.
class ControlsWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CPaintManagerUI::SetInstance(::GetModuleHandleW(nullptr));
    CPaintManagerUI::SetResourceDll(::GetModuleHandleW(nullptr));
    // Layouts and the golden picture are named by relative paths. Anchoring them to the program's
    // folder keeps the tests independent of the current directory.
    CPaintManagerUI::SetResourcePath(ProgramFolder().c_str());
  }
  void TearDown() override { CResManager::Release(); }
};

RECT Rc(int l, int t, int r, int b) {
  return RECT{l, t, r, b};
}

// Compares all four edges exactly; `dpi` serves only the failure message. The ASSERT returns from
// this helper alone, so a missing control is reported without being dereferenced and the calling
// test goes on.
void ExpectRect(CControlUI* control, const RECT& expected, UINT dpi) {
  ASSERT_NE(control, nullptr);
  RECT actual = control->GetPos(true);
  EXPECT_TRUE(::EqualRect(&actual, &expected))
      << control->GetName().GetData() << " at " << dpi << ": " << actual.left << "," << actual.top << ","
      << actual.right << "," << actual.bottom << " expected " << expected.left << "," << expected.top << ","
      << expected.right << "," << expected.bottom;
}

TEST_F(ControlsWindowTest, SampleLayoutAtFourDpis) {
  for (UINT dpi : {96u, 120u, 144u, 192u}) {
    const UINT scale = CHighDpi::CalculateScaleFactor(dpi);
    // Expected positions are sums of separately converted lengths, as the layout adds them. At 120
    // DPI ten units are 12.5 pixels, so P(10) + P(50) can differ from P(60) by a pixel, and
    // merging the terms would break the comparison.
    auto P = [scale](int logical) { return CHighDpi::ToPixel(logical, scale); };
    const int W = P(400);
    const int H = P(300);
    ManagedWindow window(W, H, dpi);
    ASSERT_NE(window.GetHWND(), nullptr);
    CaptionCallback callback;
    CDialogBuilder builder;
    // The builder gets the manager already set to this DPI, so lengths in the markup can be scaled
    // while they are read. The callback supplies the Caption class.
    CControlUI* root = builder.Create(STRINGorID(301u), L"XML", &callback, &window.manager);
    ASSERT_NE(root, nullptr);
    // From here the manager owns the tree, so the test doesn't delete `root`. Tests that build a
    // tree without attaching it must delete it themselves.
    ASSERT_TRUE(window.manager.AttachDialog(root));
    SIZE init = window.manager.GetInitSize();
    EXPECT_EQ(init.cx, W);
    // The window stays hidden, so the layout is run by hand over the whole client area instead of
    // waiting for a paint.
    root->SetPos(Rc(0, 0, W, H), true);

    CPaintManagerUI& pm = window.manager;
    const int inset = P(10);
    const int pad = P(6);
    const RECT header = {inset, inset, W - inset, inset + P(40)};
    const RECT footer = {inset, H - inset - P(30), W - inset, H - inset};
    // The body is what header and footer leave, less one gap on each side. At 96 DPI the header
    // ends at 50 and the footer starts at 260, so the body runs from 56 to 254, the list from x =
    // 10 to 160 and the tabs from 166 to 390.
    const int bodyTop = header.bottom + pad;
    const int bodyBottom = footer.top - pad;
    ExpectRect(pm.FindControl(L"header"), header, dpi);
    ExpectRect(pm.FindControl(L"footer"), footer, dpi);
    ExpectRect(pm.FindControl(L"list"), Rc(inset, bodyTop, inset + P(150), bodyBottom), dpi);
    ExpectRect(pm.FindControl(L"tabs"), Rc(inset + P(150) + pad, bodyTop, W - inset, bodyBottom), dpi);
    ExpectRect(pm.FindControl(L"logo"),
               Rc(inset + P(4), inset + P(4), inset + P(4) + P(32), header.bottom - P(4)), dpi);
    ExpectRect(pm.FindControl(L"badge"), Rc(W - P(10) - P(50), P(10), W - P(10), P(10) + P(30)), dpi);

    // The list's rows overflow it: its vertical bar shows with the excess.
    auto* list = static_cast<CContainerUI*>(pm.FindControl(L"list")->GetInterface(L"Container"));
    // The scroll range must equal the content height minus the visible height. Content is measured
    // from the first row's top to the last row's bottom plus P(2) at each end. Taking a difference
    // of two row positions keeps the result independent of the scroll offset, and the tolerance of
    // 2 absorbs rounding of the separate lengths.
    CScrollBarUI* bar = list->GetVerticalScrollBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->IsVisible()) << dpi;
    const int content = pm.FindControl(L"row3")->GetPos(true).bottom + P(2) -
                        pm.FindControl(L"row0")->GetPos(true).top + P(2);
    EXPECT_NEAR(bar->GetScrollRange(true), content - (bodyBottom - bodyTop), 2) << dpi;

    // The tab layout shows its second page: tiles of 60 logical units.
    EXPECT_FALSE(pm.FindControl(L"page0")->IsVisible());
    auto* tiles = static_cast<CTileLayoutUI*>(pm.FindControl(L"page1")->GetInterface(L"TileLayout"));
    ASSERT_NE(tiles, nullptr);
    const RECT tabs = pm.FindControl(L"tabs")->GetPos(true);
    // Integer division drops a partial column: at 96 DPI the tabs are 390 - 166 = 224 pixels wide,
    // which holds three tiles of 60.
    EXPECT_EQ(tiles->GetColumns(), (tabs.right - tabs.left) / P(60)) << dpi;
    EXPECT_EQ(pm.FindControl(L"tile0")->GetPos(true).left, tabs.left) << dpi;

    // Paints the tree into a bitmap of its own, so nothing has to be visible on screen.
    HBITMAP picture = CRenderEngine::GenerateBitmap(&pm, root, Rc(0, 0, W, H));
    ASSERT_NE(picture, nullptr);
    int width = 0;
    int height = 0;
    // ReadDib copies the pixels out and flips them to top-down rows, which is why the bitmap can
    // be deleted right after and why the checks below index by y * W + x.
    std::vector<uint32_t> pixels = controlstest::ReadDib(picture, width, height);
    ::DeleteObject(picture);
    ASSERT_EQ(width, W);
    ASSERT_EQ(height, H);
    // Background, header and the floating badge over everything.
    EXPECT_EQ(pixels[static_cast<size_t>(P(3)) * W + P(3)] & 0xFFFFFF, 0xF4F6FAu) << dpi;
    // The mask drops alpha, leaving 0xRRGGBB. At 96 DPI this point is (210, 11), inside the header
    // and well left of the badge, which starts at x = 340.
    EXPECT_EQ(pixels[static_cast<size_t>(header.top + 1) * W + header.left + P(200)] & 0xFFFFFF, 0x3060C0u)
        << dpi;
    // The centre of the badge, (365, 25) at 96 DPI. The header covers the same point, so the
    // badge's colour here shows that it was painted later.
    EXPECT_EQ(pixels[static_cast<size_t>(P(25)) * W + (W - P(35))] & 0xFFFFFF, 0xE06030u) << dpi;

    const std::string file = "controls_sample_" + std::to_string(dpi) + "dpi.png";
    const std::string name = "duilib_pictures/" + file;
    // Saved before the golden comparison, so that a missing or differing golden picture still
    // leaves the new one on disk to look at.
    EXPECT_TRUE(test_support::SavePixelsPicture(pixels.data(), W, H, "duilib_pictures", file));

    // Only 96 DPI has a golden picture; the other passes rely on the rectangles and the sampled
    // colours.
    if (dpi == 96) {
      std::unique_ptr<TImageInfo> golden(CRenderEngine::LoadImageW(
          nullptr, STRINGorID(L"duilib_test_images\\golden\\controls_sample_96dpi.png"), nullptr, 0));
      ASSERT_NE(golden, nullptr) << "no golden picture: check " << name
                                 << " and commit it as duilib/tests/images/golden/controls_sample_96dpi.png";
      CGlobalImage* expected = golden->GetGlobalImage(100);
      // Both sizes must match before the loop below, because it indexes the golden bits by the
      // count of painted pixels and has no other bound.
      ASSERT_EQ(expected->GetSize().cx, W);
      ASSERT_EQ(expected->GetSize().cy, H);
      const auto* bits = reinterpret_cast<const uint32_t*>(expected->GetBits());
      int worst = 0;
      for (size_t i = 0; i < pixels.size(); ++i) {
        // Blue, green and red are compared one by one; alpha is left out. `worst` keeps the
        // largest difference, so 120,000 pixels give one result: a channel of 0x60 against 0x68
        // passes, against 0x69 it fails.
        for (int shift : {0, 8, 16}) {
          worst = (std::max)(worst, std::abs(static_cast<int>((pixels[i] >> shift) & 0xFF) -
                                             static_cast<int>((bits[i] >> shift) & 0xFF)));
        }
      }
      EXPECT_LE(worst, kGoldenTolerance);
    }
  }
}

// Notifications ------------------------------------------------------------------

struct Recorder : INotifyUI {
  // Keeps a reference to the log, so several recorders can write into one vector and their
  // relative order shows. The vector must outlive them.
  Recorder(std::vector<std::wstring>& log, const wchar_t* name) : log(log), name(name) {}
  // An entry reads name:type:wParam, such as "first:later:2".
  void Notify(TNotifyUI& msg) override {
    log.push_back(name + L":" + msg.sType.GetData() + L":" + std::to_wstring(msg.wParam));
  }
  std::vector<std::wstring>& log;
  std::wstring name;
};

// The subscriber is a plain function with no context of its own, so it finds the log through this
// pointer. It must be set before the first notification is sent.
std::vector<std::wstring>* g_senderLog = nullptr;
bool SenderSubscriber(void* param) {
  g_senderLog->push_back(std::wstring(L"sender:") + static_cast<TNotifyUI*>(param)->sType.GetData());
  return false;  // the notifiers get it all the same
}

// A synchronous notification reaches the sender's own subscriber first, then the notifiers from
// the last added to the first. A queued one reaches the notifiers in the order they were added.
TEST_F(ControlsWindowTest, SynchronousNotificationsLastToFirstQueuedFirstToLast) {
  ManagedWindow window(100, 100);
  auto* root = new CContainerUI();
  auto* sender = new CControlUI();
  root->Add(sender);
  ASSERT_TRUE(window.manager.AttachDialog(root));
  std::vector<std::wstring> log;
  g_senderLog = &log;
  Recorder first(log, L"first");
  Recorder second(log, L"second");
  window.manager.AddNotifier(&first);
  window.manager.AddNotifier(&second);
  sender->OnNotify += MakeDelegate(&SenderSubscriber);

  // The last argument chooses the path: false delivers before SendNotify returns, true queues the
  // notification until messages are handled.
  window.manager.SendNotify(sender, L"now", 1, 0, false);
  EXPECT_EQ(log, (std::vector<std::wstring>{L"sender:now", L"second:now:1", L"first:now:1"}));

  log.clear();
  window.manager.SendNotify(sender, L"later", 2, 0, true);
  EXPECT_TRUE(log.empty());
  PumpMessages(50);
  window.SendMessageW(WM_NULL);
  // Guards the index below, since size() - 2 would wrap around on a shorter log. Only the last two
  // entries are compared, so earlier entries, such as the subscriber's, don't matter.
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[log.size() - 2], L"first:later:2");
  EXPECT_EQ(log.back(), L"second:later:2");
  // The recorders are declared after the window and so are destroyed before it. Removing them here
  // keeps the manager from holding pointers to dead objects while the window closes.
  window.manager.RemoveNotifier(&first);
  window.manager.RemoveNotifier(&second);
}

TEST_F(ControlsWindowTest, ControlTimerTicksBecomeTimerNotifications) {
  ManagedWindow window(100, 100);
  auto* root = new CContainerUI();
  auto* control = new CControlUI();
  root->Add(control);
  ASSERT_TRUE(window.manager.AttachDialog(root));
  std::vector<std::wstring> log;
  Recorder recorder(log, L"window");
  window.manager.AddNotifier(&recorder);

  // Setting a timer with the same control and id again must replace the first, not add a second.
  // The two KillTimer calls below prove it: one succeeds and the next finds nothing.
  ASSERT_TRUE(window.manager.SetTimer(control, 7, 20));
  ASSERT_TRUE(window.manager.SetTimer(control, 7, 20));  // the same timer
  PumpMessages(200);
  // The number of ticks in 200 ms depends on the system's timing, so only the first entry is
  // checked. Its last part is the timer id, 7.
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.front(), L"window:timer:7");
  EXPECT_TRUE(window.manager.KillTimer(control, 7));
  EXPECT_FALSE(window.manager.KillTimer(control, 7));  // there was only one
  window.manager.RemoveNotifier(&recorder);
}

// Delayed destroy ------------------------------------------------------------------

TEST_F(ControlsWindowTest, DelayedDestroyFreesAtTheCleanupAndTheManagerForgetsTheChild) {
  // The counter is static and shared by the tests of this program, so each test that reads it
  // starts from zero.
  CountedControl::live = 0;
  ManagedWindow window(100, 100);
  auto* root = new CContainerUI();
  auto* doomed = new CountedControl();
  doomed->SetName(L"doomed");
  auto* other = new CControlUI();
  root->Add(doomed);
  root->Add(other);
  ASSERT_TRUE(window.manager.AttachDialog(root));
  // Gives the tree an area, so that the mouse move to (5, 5) further down falls inside it.
  root->SetPos(Rc(0, 0, 100, 100), true);
  // Makes the manager hold a pointer to the control that is about to go, which is the reference it
  // has to drop.
  window.manager.SetFocus(doomed);
  ASSERT_EQ(window.manager.GetFocus(), doomed);

  ASSERT_TRUE(root->Remove(doomed));
  EXPECT_EQ(CountedControl::live, 1);  // kept until the cleanup message
  // The cleanup arrives as a posted message, so the control is freed only once the thread's queue
  // is handled.
  PumpMessages(50);
  EXPECT_EQ(CountedControl::live, 0);
  EXPECT_EQ(window.manager.FindControl(L"doomed"), nullptr);
  EXPECT_NE(window.manager.GetFocus(), doomed);
  // Moving the focus and the mouse must not reach the freed control.
  window.manager.SetFocus(other);
  window.SendMessageW(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(window.manager.GetFocus(), other);
}

TEST_F(ControlsWindowTest, DelayedDestroyOffFreesAtOnce) {
  CountedControl::live = 0;
  ManagedWindow window(100, 100);
  auto* root = new CContainerUI();
  // Must be set before Remove, which then frees the child itself. No messages are pumped here, so
  // the zero count can come only from that call.
  root->SetDelayedDestroy(false);
  auto* child = new CountedControl();
  root->Add(child);
  ASSERT_TRUE(window.manager.AttachDialog(root));
  ASSERT_TRUE(root->Remove(child));
  EXPECT_EQ(CountedControl::live, 0);
}

// The dialog builder ---------------------------------------------------------------

class CountingCallback : public IDialogBuilderCallback {
 public:
  // Null means that the class is not this callback's. The builder then uses its own classes, so
  // VerticalLayout is still created, while a name that nobody knows is dropped.
  CControlUI* CreateControl(LPCWSTR className) override {
    if (wcscmp(className, L"Counted") == 0) return new CountedControl();
    return nullptr;
  }
};

// Covers three failures: a resource id that doesn't exist, a file that doesn't exist, and markup
// given as a string whose attribute quote is never closed. Each builder must return null.
TEST_F(ControlsWindowTest, AMissingOrBrokenLayoutGivesNullNotACrash) {
  ManagedWindow window(100, 100);
  CDialogBuilder missingId;
  EXPECT_EQ(missingId.Create(STRINGorID(999u), L"XML", nullptr, &window.manager), nullptr);
  CDialogBuilder missingFile;
  EXPECT_EQ(missingFile.Create(STRINGorID(L"no_such_layout.xml"), nullptr, nullptr, &window.manager),
            nullptr);
  // The buffer starts zeroed and one element more than the limit passed, so the text stays
  // terminated and a first character other than zero means that an error was recorded.
  wchar_t message[100] = {};
  missingFile.GetLastErrorMessage(message, 99);
  EXPECT_NE(message[0], L'\0');
  CDialogBuilder broken;
  EXPECT_EQ(
      broken.Create(STRINGorID(L"<Window><Control name=\"x></Window>"), nullptr, nullptr, &window.manager),
      nullptr);
}

// The Counted inside Mystery must not move up into the layout: only "kept" remains. The zero count
// after deleting the root shows that the inner one wasn't left behind either.
TEST_F(ControlsWindowTest, UnknownClassesAreDroppedWithTheirChildren) {
  CountedControl::live = 0;
  CountingCallback callback;
  CDialogBuilder builder;
  CControlUI* root = builder.Create(
      STRINGorID(
          L"<Window><VerticalLayout><Mystery><Counted/></Mystery><Counted name=\"kept\"/></VerticalLayout>"
          L"</Window>"),
      nullptr, &callback);
  ASSERT_NE(root, nullptr);
  auto* container = static_cast<IContainerUI*>(root->GetInterface(L"IContainer"));
  ASSERT_EQ(container->GetCount(), 1);
  EXPECT_STREQ(container->GetItemAt(0)->GetName().GetData(), L"kept");
  delete root;
  EXPECT_EQ(CountedControl::live, 0);
}

TEST_F(ControlsWindowTest, ANonContainerParentEndsTheLevelWithoutLeaking) {
  CountedControl::live = 0;
  CountingCallback callback;
  CControlUI plain;
  CDialogBuilder builder;
  // The last argument is the parent for the new controls, here one that can't hold children. The
  // builder must free whatever it created for that level but leave `plain` alone, as it lives on
  // the stack.
  EXPECT_EQ(builder.Create(STRINGorID(L"<Window><Counted/></Window>"), nullptr, &callback, nullptr, &plain),
            nullptr);
  EXPECT_EQ(CountedControl::live, 0);
}

TEST_F(ControlsWindowTest, IncludesByFileByResourceAndNotForever) {
  ManagedWindow window(100, 100);
  // One layout comes from a file, with no resource type, and the other from a resource id of type
  // XML. In both, the included control must come first, with its fixed height of 10; the window
  // works at 96 DPI, so units equal pixels.
  struct Case {
    STRINGorID layout;
    const wchar_t* type;
    int children;
  } cases[] = {{STRINGorID(L"duilib_test_layouts\\includes_by_file.xml"), nullptr, 4},
               {STRINGorID(303u), L"XML", 2}};
  for (const Case& c : cases) {
    CDialogBuilder builder;
    CControlUI* root = builder.Create(c.layout, c.type, nullptr, &window.manager);
    ASSERT_NE(root, nullptr);
    auto* holder = static_cast<IContainerUI*>(root->GetInterface(L"IContainer"));
    ASSERT_EQ(holder->GetCount(), c.children);
    EXPECT_STREQ(holder->GetItemAt(0)->GetName().GetData(), L"included");
    EXPECT_EQ(holder->GetItemAt(0)->GetFixedHeight(), 10);
    delete root;
  }
  // A layout that includes itself stops at the include depth.
  CDialogBuilder looping;
  CControlUI* loop = looping.Create(STRINGorID(L"duilib_test_layouts\\includes_itself.xml"), nullptr, nullptr,
                                    &window.manager);
  ASSERT_NE(loop, nullptr);
  int depth = 0;
  // Follows the first child downwards and counts each control on the way, the root included. It
  // ends at a control that is no container or at a container whose first item is null.
  for (CControlUI* level = loop; level != nullptr; ++depth) {
    auto* container = static_cast<IContainerUI*>(level->GetInterface(L"IContainer"));
    level = container != nullptr ? container->GetItemAt(0) : nullptr;
  }
  // The lower limit shows that the include was really followed, the upper one that it ended.
  EXPECT_GT(depth, 2);
  EXPECT_LE(depth, 20);
  delete loop;
}

// A child layout fills itself from its layout when the tree is attached; one
// whose layout holds itself stops at the nesting depth instead of
// exhausting the stack.
TEST_F(ControlsWindowTest, ChildLayoutsLoadTheirLayoutAndNotForever) {
  struct Case {
    const wchar_t* layout;
    int minDepth;
    int maxDepth;         // child layouts from the top one down, itself included
    const wchar_t* leaf;  // what the deepest one holds; null: nothing
  } cases[] = {
      {L"duilib_test_layouts\\include_row.xml", 1, 1, L"included"},
      {L"<Window><ChildLayout xmlfile=\"duilib_test_layouts\\include_row.xml\"/></Window>", 2, 2,
       L"included"},
      {L"duilib_test_layouts\\child_layout_itself.xml", 3, 20, nullptr},
  };
  for (const Case& c : cases) {
    ManagedWindow window(100, 100);
    auto* root = new CContainerUI;
    auto* child = new CChildLayoutUI;
    // The layout is only named here and loaded when the tree is attached, so the child must be in
    // the tree before AttachDialog.
    child->SetChildLayoutXML(c.layout);
    root->Add(child);
    ASSERT_TRUE(window.manager.AttachDialog(root));
    int depth = 0;
    CChildLayoutUI* level = child;
    CControlUI* leaf = nullptr;
    // Descends while the first child is itself a child layout; afterwards `leaf` is what the
    // deepest one holds. In the second case the outer layout holds another child layout (depth 1),
    // which holds "included" (depth 2), and that has no ChildLayout interface, so the loop ends at
    // 2.
    while (level != nullptr) {
      ++depth;
      leaf = level->GetCount() > 0 ? level->GetItemAt(0) : nullptr;
      level = leaf != nullptr ? static_cast<CChildLayoutUI*>(leaf->GetInterface(L"ChildLayout")) : nullptr;
    }
    EXPECT_GE(depth, c.minDepth);
    EXPECT_LE(depth, c.maxDepth);
    if (c.leaf == nullptr) {
      EXPECT_EQ(leaf, nullptr);
    } else {
      ASSERT_NE(leaf, nullptr);
      EXPECT_STREQ(leaf->GetName().GetData(), c.leaf);
    }
  }
}

// Counts the control itself plus everything below it. The two branches exclude each other, so no
// child is counted twice, and each cast matches the interface name asked for. `control` must not
// be null.
int CountControls(CControlUI* control) {
  int count = 1;
  if (auto* container = static_cast<CContainerUI*>(control->GetInterface(L"Container"))) {
    for (int i = 0; i < container->GetCount(); ++i) count += CountControls(container->GetItemAt(i));
  } else if (auto* child = static_cast<CChildLayoutUI*>(control->GetInterface(L"ChildLayout"))) {
    for (int i = 0; i < child->GetCount(); ++i) count += CountControls(child->GetItemAt(i));
  }
  return count;
}

// The included layout is a child layout's one child, however often it is
// initialised, and screen readers reach into it; a layout that includes
// itself twice builds a bounded tree, not one that doubles at each level.
TEST_F(ControlsWindowTest, AChildLayoutHoldsItsLayoutOnceAndShowsItToScreenReaders) {
  // A switch for the whole process, not for one window, so it is turned on before the proxies are
  // asked for and off again at the end.
  EnableAccSupport(1);
  // A root container holding one child layout of `xml`, attached to `window`.
  auto attach = [](ManagedWindow& window, const wchar_t* xml) {
    auto* root = new CContainerUI;
    auto* child = new CChildLayoutUI;
    child->SetChildLayoutXML(xml);
    root->Add(child);
    return window.manager.AttachDialog(root) ? child : nullptr;
  };
  ManagedWindow window(100, 100);
  CChildLayoutUI* child = attach(window, L"duilib_test_layouts\\include_row.xml");
  ASSERT_NE(child, nullptr);
  ASSERT_EQ(child->GetCount(), 1);
  // Attaching has already initialised the child layout. A second Init must not load the layout
  // again, or the count would become 2.
  child->Init();
  EXPECT_EQ(child->GetCount(), 1);
  EXPECT_STREQ(child->GetItemAt(0)->GetName().GetData(), L"included");
  IAccessible* proxy = child->GetAccProxyObject();
  ASSERT_NE(proxy, nullptr);
  LONG count = 0;
  EXPECT_EQ(proxy->get_accChildCount(&count), S_OK);
  EXPECT_EQ(count, 1);
  VARIANT first = {};
  // Accessibility child ids start at 1, as 0 means the object itself, so id 1 is GetItemAt(0).
  first.vt = VT_I4;
  first.lVal = 1;
  IDispatch* dispatch = nullptr;
  EXPECT_EQ(proxy->get_accChild(first, &dispatch), S_OK);
  EXPECT_EQ(dispatch, static_cast<IDispatch*>(child->GetItemAt(0)->GetAccProxyObject()));
  // get_accChild hands out a counted reference, which the caller has to release.
  if (dispatch != nullptr) dispatch->Release();

  ManagedWindow twice(100, 100);
  CChildLayoutUI* loop = attach(twice, L"duilib_test_layouts\\child_layout_twice.xml");
  ASSERT_NE(loop, nullptr);
  CControlUI* top = loop->GetParent();
  // Counting starts at the root container, so the root and the first child layout are already two.
  // More than three shows that the nested layouts were loaded; without a limit on the total, two
  // copies per level would give 1,024 layouts at the tenth level alone.
  EXPECT_GT(CountControls(top), 3);
  EXPECT_LE(CountControls(top), 2 + 3 * 16);  // the top two, then at most 16 layouts of three controls
  EnableAccSupport(0);
}

TEST_F(ControlsWindowTest, StylesClassDefaultsAndOwnAttributesApplyInOrder) {
  ManagedWindow window(100, 100);
  CDialogBuilder builder;
  // The attribute lists sit inside attributes, so their quotes are written as &quot;. "styled"
  // takes height 50 and width 20 from Tall, then its own width turns 20 into 30. "plain" names no
  // style and gets the height of 7 given for its class.
  CControlUI* root = builder.Create(
      STRINGorID(L"<Window size=\"120,80\"><Font name=\"Tahoma\" size=\"17\" default=\"true\"/>"
                 L"<Default name=\"Tall\" value=\"height=&quot;50&quot; width=&quot;20&quot;\"/>"
                 L"<Default name=\"Control\" value=\"height=&quot;7&quot;\"/>"
                 L"<VerticalLayout><Control name=\"styled\" style=\"Tall\" width=\"30\"/>"
                 L"<Control name=\"plain\"/></VerticalLayout></Window>"),
      nullptr, nullptr, &window.manager);
  ASSERT_NE(root, nullptr);
  ASSERT_TRUE(window.manager.AttachDialog(root));
  CControlUI* styled = window.manager.FindControl(L"styled");
  ASSERT_NE(styled, nullptr);
  EXPECT_EQ(styled->GetFixedHeight(), 50);                               // from the style
  EXPECT_EQ(styled->GetFixedWidth(), 30);                                // its own attribute wins
  EXPECT_EQ(window.manager.FindControl(L"plain")->GetFixedHeight(), 7);  // the class default
  EXPECT_EQ(window.manager.GetInitSize().cx, 120);
  // The Font element is both font 0 and the default font.
  EXPECT_NE(window.manager.GetFontInfo(0), nullptr);
  // A lower limit instead of an exact value, because the measured height of a font of size 17
  // depends on the font that the system supplies.
  EXPECT_GE(window.manager.GetDefaultFontHeight(), 15);
}

// Only a root element named Window passes its attributes to the manager. With another name the
// size is ignored, and the element is no control itself: the builder returns its child, "only".
TEST_F(ControlsWindowTest, ARootOtherThanWindowConfiguresNoWindow) {
  ManagedWindow window(100, 100);
  CDialogBuilder builder;
  CControlUI* root = builder.Create(STRINGorID(L"<Part size=\"321,123\"><Control name=\"only\"/></Part>"),
                                    nullptr, nullptr, &window.manager);
  ASSERT_NE(root, nullptr);
  EXPECT_STREQ(root->GetName().GetData(), L"only");
  EXPECT_NE(window.manager.GetInitSize().cx, 321);
  // Never attached, so the test still owns it.
  delete root;
}

}  // namespace
}  // namespace DuiLib
