// Texts with links in a shown window: the links of the last paint, "link"
// from the keyboard and the mouse, the hand cursor, the tab stop, a handler
// that frees the text, and links opened through the toolkit's opener.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "duilib/controls/link_opener.h"
#include "duilib/controls/text_ui.h"
#include "duilib/layouts/vertical_layout_ui.h"
#include "shown_window_support.h"

namespace DuiLib {
namespace {

using shown::Guarded;
using shown::NotifyLog;
using shown::ShownWindow;

// A text whose link rectangles the test can see.
class ProbeText : public CTextUI {
 public:
  RECT LinkRect(int index) const { return m_rcLinks[index]; }
};

POINT CentreOf(const RECT& rc) {
  return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
}

struct TwoLinks {
  explicit TwoLinks(LPCWSTR text, CControlUI* before = nullptr) : window(400, 120) {
    root = new CVerticalLayoutUI();
    root->SetDelayedDestroy(false);
    if (before != nullptr) root->Add(before);
    probe = new Guarded<ProbeText>();
    probe->SetName(L"txt");
    probe->SetShowHtml(true);
    probe->SetFixedHeight(40);
    probe->SetText(text);
    root->Add(probe);
    window.Attach(root);
  }
  ShownWindow window;
  CVerticalLayoutUI* root;
  ProbeText* probe;
};

constexpr wchar_t kTwoLinks[] = L"{a https://a.example/}first{/a} and {a https://b.example/}second{/a}";

TEST(TextUITest, EnterSendsEveryLinkAClickSendsOne) {
  TwoLinks ui(kTwoLinks);
  NotifyLog log(ui.window.manager);
  ASSERT_EQ(ui.probe->GetLinkItemCount(), 2);
  EXPECT_STREQ(ui.probe->GetLinkContent(1)->GetData(), L"https://b.example/");
  EXPECT_EQ(ui.probe->GetLinkContent(2), nullptr);
  EXPECT_EQ(ui.probe->GetLinkContent(-1), nullptr);
  EXPECT_EQ(ui.probe->GetControlFlags() & (UIFLAG_TABSTOP | UIFLAG_SETCURSOR),
            UIFLAG_TABSTOP | UIFLAG_SETCURSOR);

  ui.window.manager.SetFocus(ui.probe);
  ui.window.Press(VK_RETURN);
  EXPECT_EQ(log.Of(L"link"), (std::vector<std::wstring>{L"link:txt:0", L"link:txt:1"}));

  log.entries.clear();
  const POINT second = CentreOf(ui.probe->LinkRect(1));
  ui.window.Click(second);
  EXPECT_EQ(log.Of(L"link"), (std::vector<std::wstring>{L"link:txt:1"}));

  // Over a link the cursor is the hand.
  ui.window.MoveTo(second);
  ui.window.SendMessageW(WM_SETCURSOR, reinterpret_cast<WPARAM>(ui.window.GetHWND()),
                         MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  EXPECT_EQ(::GetCursor(), ::LoadCursorW(nullptr, IDC_HAND));

  // A click beside the links sends nothing.
  log.entries.clear();
  const RECT whole = ui.probe->GetPos(true);
  ui.window.Click(POINT{whole.right - 3, whole.bottom - 3});
  EXPECT_TRUE(log.Of(L"link").empty());
}

// Enter on a focused text with links is the text's own, as Space is: it
// follows the links and does not confirm the window. Where there is no
// link to follow (none, the text disabled, or its keyboard off), Enter
// confirms the window, and Space does nothing.
TEST(TextUITest, EnterOnFocusedLinksFollowsThemInsteadOfConfirmingTheWindow) {
  struct Case {
    const char* what;
    const wchar_t* text;
    bool enabled;
    bool keyboard;
    std::size_t links;  // "link" notifications of Enter, and of Space
    int confirmed;      // "dialogidok" notifications of Enter
  } const cases[] = {
      {"links", kTwoLinks, true, true, 2, 0},
      {"no link", L"plain {b}text{/b} only", true, true, 0, 1},
      {"disabled", kTwoLinks, false, true, 0, 1},
      {"keyboard off", kTwoLinks, true, false, 0, 1},
  };
  struct Confirms : INotifyUI {
    void Notify(TNotifyUI& msg) override { count += msg.sType == L"dialogidok" ? 1 : 0; }
    int count = 0;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TwoLinks ui(c.text);
    NotifyLog log(ui.window.manager);
    Confirms confirms;
    ui.window.manager.AddNotifier(&confirms);
    ui.window.manager.SetFocus(ui.probe);
    ui.probe->SetEnabled(c.enabled);
    ui.probe->SetKeyboardEnabled(c.keyboard);
    ui.window.Press(VK_RETURN);
    EXPECT_EQ(log.Of(L"link").size(), c.links);
    EXPECT_EQ(confirms.count, c.confirmed);
    log.entries.clear();
    ui.window.Press(VK_SPACE);
    EXPECT_EQ(log.Of(L"link").size(), c.links);
    EXPECT_EQ(confirms.count, c.confirmed);
    ui.window.manager.RemoveNotifier(&confirms);
  }
}

// The links are laid out with the text: a text the window has not drawn
// (here below what it shows) is a Tab stop all the same, and Enter follows
// its links.
TEST(TextUITest, AnUndrawnTextIsATabStopAndTheKeysFollowItsLinks) {
  auto* above = new CControlUI();
  above->SetFixedHeight(300);
  TwoLinks ui(kTwoLinks, above);
  ASSERT_GE(ui.probe->GetPos(true).top, 120) << "the text should lie below the window";
  EXPECT_EQ(ui.probe->GetLinkItemCount(), 2);
  EXPECT_NE(ui.probe->GetControlFlags() & UIFLAG_TABSTOP, 0u);
  NotifyLog log(ui.window.manager);
  ui.window.manager.SetFocus(ui.probe);
  ui.window.Press(VK_RETURN);
  EXPECT_EQ(log.Of(L"link"), (std::vector<std::wstring>{L"link:txt:0", L"link:txt:1"}));
}

// A link that wraps is drawn in pieces, one a line, each clickable; the
// keyboard follows it once (a page opened twice is two browser tabs).
TEST(TextUITest, TheKeyboardFollowsAWrappedLinkOnce) {
  TwoLinks ui(
      L"Meetings of your free plan end after forty minutes. {a https://a.example/upgrade}Upgrade your plan "
      L"for longer meetings and more participants{/a}, or {a https://b.example/}ask{/a}.");
  ASSERT_GE(ui.probe->GetLinkItemCount(), 3) << "the first link should wrap";
  NotifyLog log(ui.window.manager);
  ui.window.manager.SetFocus(ui.probe);
  const int last = ui.probe->GetLinkItemCount() - 1;
  for (WPARAM key : {VK_RETURN, VK_SPACE}) {
    log.entries.clear();
    ui.window.Press(key);
    EXPECT_EQ(log.Of(L"link"),
              (std::vector<std::wstring>{L"link:txt:0", L"link:txt:" + std::to_wstring(last)}));
  }
}

TEST(TextUITest, WithoutLinksNoTabStopAndNoHandCursor) {
  TwoLinks ui(L"plain {b}text{/b} only");
  EXPECT_EQ(ui.probe->GetLinkItemCount(), 0);
  EXPECT_EQ(ui.probe->GetControlFlags() & (UIFLAG_TABSTOP | UIFLAG_SETCURSOR), 0u);
  TwoLinks disabled(kTwoLinks);
  disabled.probe->SetEnabled(false);
  EXPECT_EQ(disabled.probe->GetControlFlags() & (UIFLAG_TABSTOP | UIFLAG_SETCURSOR), 0u);
}

// A handler of the first "link" frees the text: the second is not sent and
// the text's memory is not touched again (it faults once freed).
TEST(TextUITest, AHandlerThatFreesTheTextEndsTheLinks) {
  TwoLinks ui(kTwoLinks);
  struct Remover : INotifyUI {
    void Notify(TNotifyUI& msg) override {
      if (msg.sType != L"link") return;
      ++links;
      root->Remove(msg.pSender);
    }
    CVerticalLayoutUI* root = nullptr;
    int links = 0;
  } remover;
  remover.root = ui.root;
  ui.window.manager.AddNotifier(&remover);
  ui.window.manager.SetFocus(ui.probe);
  ui.window.Press(VK_SPACE);
  EXPECT_EQ(remover.links, 1);
  EXPECT_EQ(ui.root->GetCount(), 0);
  ui.window.manager.RemoveNotifier(&remover);
}

std::vector<std::wstring>* g_launched = nullptr;
bool RecordLaunch(LPCWSTR url) {
  g_launched->push_back(url);
  return true;
}

// Links activated in a text go through the opener: only the web ones reach
// the launch.
TEST(TextUITest, OnlyWebLinksReachTheLaunch) {
  std::vector<std::wstring> launched;
  g_launched = &launched;
  const LinkLaunchFunction previous = SetLinkLaunchFunction(&RecordLaunch);
  TwoLinks ui(
      L"{a https://join.example/j/1}web{/a} {a file:///C:/Windows/notepad.exe}file{/a} "
      L"{a \\\\server\\share\\run.exe}unc{/a} {a C:\\Windows\\System32\\calc.exe}program{/a} "
      L"{a javascript:alert(1)}script{/a} {a HTTP://upper.example/}upper{/a}");
  ASSERT_EQ(ui.probe->GetLinkItemCount(), 6);
  struct Opener : INotifyUI {
    void Notify(TNotifyUI& msg) override {
      if (msg.sType == L"link") opened.push_back(text->OpenLink(static_cast<int>(msg.wParam)));
    }
    CTextUI* text = nullptr;
    std::vector<bool> opened;
  } opener;
  opener.text = ui.probe;
  ui.window.manager.AddNotifier(&opener);
  ui.window.manager.SetFocus(ui.probe);
  ui.window.Press(VK_RETURN);
  ui.window.manager.RemoveNotifier(&opener);
  EXPECT_EQ(opener.opened, (std::vector<bool>{true, false, false, false, false, true}));
  EXPECT_EQ(launched, (std::vector<std::wstring>{L"https://join.example/j/1", L"HTTP://upper.example/"}));
  EXPECT_FALSE(ui.probe->OpenLink(6));
  EXPECT_EQ(SetLinkLaunchFunction(previous), &RecordLaunch);
}

}  // namespace
}  // namespace DuiLib
