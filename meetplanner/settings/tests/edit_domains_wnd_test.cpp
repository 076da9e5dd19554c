// The sign-in domain editor shown for real and driven as its user meets it:
// typed into through the keyboard (characters to the focused edit), saved
// and cancelled through its buttons' activation, closed with Escape; what a
// screen reader hears of a refused list comes through the announcer.
#include "settings/edit_domains_wnd.h"

#include <windows.h>
#include <richedit.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "alert_recorder.h"
#include "duilib/accessibility/acc_support.h"
#include "duilib/controls/label_ui.h"
#include "duilib/controls/rich_edit_ui.h"
#include "duilib/layouts/scroll_bar_ui.h"
#include "duilib/window/paint_manager_ui.h"
#include "meetplanner/requests/planner_strings.h"
#include "meetplanner/state/global_info.h"
#include "meetplanner/windows/acc_notify.h"
#include "scroll_bar_look.h"
#include "settings_window_script.h"
#include "test_support/monitor_dpi.h"
#include "test_support/toolkit_picture.h"
#include "test_support/window_picture.h"
#include "winhelpers/resource_loader.h"

namespace {

constexpr DWORD kStyle = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU;

struct RecordingSink : IDomainsEditDoneSink {
  void OnDomainsEditDone(const std::wstring& domains) override { saved.push_back(domains); }
  std::vector<std::wstring> saved;
};

// Runs the thread's messages until `done` holds or two seconds pass.
bool PumpUntil(const std::function<bool()>& done) {
  const DWORD start = ::GetTickCount();
  while (!done()) {
    if (::GetTickCount() - start > 2000u) return false;
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
    if (!done()) ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
  return true;
}

// Lets the posted messages of the moment run.
void Settle() {
  const DWORD start = ::GetTickCount();
  PumpUntil([start] { return ::GetTickCount() - start > 50u; });
}

class EditDomainsWndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(::CoInitialize(nullptr)));
    DuiLib::EnableAccSupport(1);
    SignIn(false);
  }
  void TearDown() override {
    editor_.reset();
    CPluginAccNotifyCenter::Instance().AccUninitNotification();
    info_.reset();
    ::CoUninitialize();
  }

  // The account's lock on the domains is bit 20 of its fourth option word.
  void SignIn(bool domainsLocked) {
    CPluginAccNotifyCenter::Instance().AccUninitNotification();
    info_.reset();
    info_ = std::make_unique<CGlobalInfo>();
    info_->SetProfileText(domainsLocked ? L"{\"userOption4\":1048576}" : L"{}");
    ASSERT_EQ(CPluginAccNotifyCenter::Instance().AccInitNotification(), 1);
    ASSERT_TRUE(::IsWindow(CPluginAccNotifyCenter::Instance().GetWindow()));
    // The toolkit's pictures come from the resource module, as the
    // settings window that opens the editor sets it.
    DuiLib::CPaintManagerUI::SetResourceDll(info_->GetResourceModule());
  }

  CEditDomainsWnd& Open(const std::wstring& domains) {
    editor_ = std::make_unique<CEditDomainsWnd>(domains, &sink_);
    EXPECT_NE(editor_->Create(nullptr, L"Edit domains", kStyle, WS_EX_WINDOWEDGE, 0, 0, 0, 0, nullptr,
                              0xFFFFFFFF, nullptr, false),
              nullptr);
    editor_->CenterWindow();
    ::ShowWindow(editor_->GetHWND(), SW_SHOW);
    Settle();
    return *editor_;
  }

  DuiLib::CControlUI* Find(const wchar_t* name) {
    DuiLib::CPaintManagerUI* manager = editor_->GetPaintManager();
    return manager != nullptr ? manager->FindControl(name) : nullptr;
  }
  std::wstring TextOf(const wchar_t* name) {
    DuiLib::CControlUI* control = Find(name);
    return control != nullptr ? control->GetText().GetData() : L"<none>";
  }

  // Replaces the edit's text as the keyboard does: select all, then type.
  void Type(const std::wstring& text) {
    DuiLib::CRichEditUI* edit = editor_->GetEdit();
    ASSERT_NE(edit, nullptr);
    edit->SetFocus();
    edit->SetSelAll();
    settings_test::SendKey(editor_->GetHWND(), VK_BACK);
    for (wchar_t ch : text) ::SendMessageW(editor_->GetHWND(), WM_CHAR, ch, 1);
    Settle();
  }
  void Press(const wchar_t* name) {
    DuiLib::CControlUI* button = Find(name);
    ASSERT_NE(button, nullptr);
    button->Activate();
    Settle();
  }
  bool Closed() {
    return PumpUntil([this] { return !::IsWindow(editor_->GetHWND()); });
  }

  // The background of the edit's characters [from, to).
  COLORREF BackOf(long from, long to, bool* automatic) {
    DuiLib::CRichEditUI* edit = editor_->GetEdit();
    edit->SetSel(from, to);
    CHARFORMAT2W format = {};
    format.cbSize = sizeof(format);
    edit->GetSelectionCharFormat(format);
    *automatic = (format.dwEffects & CFE_AUTOBACKCOLOR) != 0;
    return format.crBackColor;
  }

  RecordingSink sink_;
  std::unique_ptr<CGlobalInfo> info_;
  std::unique_ptr<CEditDomainsWnd> editor_;
};

TEST_F(EditDomainsWndTest, SavingHandsBackTheListNormalised) {
  struct Case {
    const wchar_t* typed;
    const wchar_t* saved;
  } const cases[] = {
      {L"example.com; other.org", L"example.com,other.org"},
      {L"example.com,,other.org,", L"example.com,other.org"},
      {L"  Example.COM  ", L"Example.COM"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed, c.typed + wcslen(c.typed)));
    sink_.saved.clear();
    CEditDomainsWnd& editor = Open(L"old.com");
    EXPECT_EQ(TextOf(L"edit_domain_list"), L"old.com");
    Type(c.typed);
    EXPECT_EQ(TextOf(L"edit_domain_list"), c.typed);
    Press(L"button_save");
    ASSERT_TRUE(Closed()) << "a good list closes the editor";
    EXPECT_EQ(sink_.saved, std::vector<std::wstring>{c.saved});
    EXPECT_EQ(editor.GetDomains(), c.saved);
  }
}

TEST_F(EditDomainsWndTest, ARefusedListIsMarkedAnnouncedAndKept) {
  // The hook is made before the announcer's window: under Wine an
  // out-of-context hook hears only windows made after it.
  CPluginAccNotifyCenter::Instance().AccUninitNotification();
  meetplanner_test::AlertRecorder recorder;
  ASSERT_TRUE(recorder.hooked());
  ASSERT_EQ(CPluginAccNotifyCenter::Instance().AccInitNotification(), 1);
  ASSERT_EQ(CPluginAccNotifyCenter::Instance().Announce(L"probe"), 1);
  ASSERT_EQ(recorder.Heard(1), std::vector<std::wstring>{L"probe"});
  const std::wstring error = LoadPlannerString(254);
  ASSERT_FALSE(error.empty());
  struct Case {
    const wchar_t* typed;
    long badFrom, badTo;  // the highlighted entry; -1 for none
  } const cases[] = {
      {L"good.com, nodot ,other.org", 10, 15},
      {L"good.com;-bad.com", 9, 17},
      {L"good.com, ,other.org", -1, -1},  // a blank field: refused, nothing to mark
      {L";,;", -1, -1},                   // no entry at all
  };
  std::size_t heard = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed, c.typed + wcslen(c.typed)));
    sink_.saved.clear();
    CEditDomainsWnd& editor = Open(L"");
    EXPECT_TRUE(TextOf(L"label_domain_error_info").empty());
    Type(c.typed);
    Press(L"button_save");
    EXPECT_TRUE(::IsWindowVisible(editor.GetHWND())) << "the editor stays open";
    EXPECT_TRUE(sink_.saved.empty());
    EXPECT_EQ(TextOf(L"label_domain_error_info"), error);
    const std::wstring frame = editor.GetEdit()->GetNormalImage();
    EXPECT_NE(frame.find(L"input_box_error.png"), std::wstring::npos)
        << std::string(frame.begin(), frame.end());
    const std::vector<std::wstring> said = recorder.Heard(++heard);
    ASSERT_EQ(said.size(), heard);
    EXPECT_EQ(said.back(), error);
    bool automatic = true;
    if (c.badFrom >= 0) {
      EXPECT_EQ(BackOf(c.badFrom, c.badTo, &automatic), RGB(255, 232, 232));
      EXPECT_FALSE(automatic);
      EXPECT_EQ(BackOf(0, 4, &automatic), RGB(255, 255, 255));
    } else {
      BackOf(0, 4, &automatic);
      EXPECT_TRUE(automatic) << "nothing was marked";
    }
    // Mended and saved: the error frame goes.
    Type(L"good.com");
    Press(L"button_save");
    ASSERT_TRUE(Closed());
    EXPECT_EQ(sink_.saved, std::vector<std::wstring>{L"good.com"});
  }
}

TEST_F(EditDomainsWndTest, SaveWaitsForTextAndEscapeClosesOnlyAShownEditor) {
  CEditDomainsWnd& editor = Open(L"example.com");
  DuiLib::CControlUI* save = Find(L"button_save");
  ASSERT_NE(save, nullptr);
  EXPECT_EQ(TextOf(L"label_edit_domain_title"), LoadPlannerString(250));
  EXPECT_EQ(TextOf(L"label_sign_in"), LoadPlannerString(251));
  EXPECT_EQ(TextOf(L"button_save"), LoadPlannerString(252));
  EXPECT_EQ(TextOf(L"button_cancel"), LoadPlannerString(253));
  Type(L"");
  ASSERT_EQ(TextOf(L"edit_domain_list"), L"");
  EXPECT_FALSE(save->IsEnabled());
  Type(L"a");
  EXPECT_TRUE(save->IsEnabled());
  test_support::SaveWindowPicture(editor.GetHWND(), "meetplanner_settings_pictures", "domain_editor.png");

  ::ShowWindow(editor.GetHWND(), SW_HIDE);
  settings_test::SendKey(editor.GetHWND(), VK_ESCAPE);
  Settle();
  EXPECT_TRUE(::IsWindow(editor.GetHWND())) << "a hidden editor ignores Escape";
  ::ShowWindow(editor.GetHWND(), SW_SHOW);
  settings_test::PostKey(editor.GetHWND(), VK_ESCAPE);
  ASSERT_TRUE(Closed());
  EXPECT_TRUE(sink_.saved.empty());

  // The object lives on; the next use makes a new window with the list.
  editor.SetDomains(L"next.org");
  ASSERT_NE(editor.Create(nullptr, L"Edit domains", kStyle, WS_EX_WINDOWEDGE, 0, 0, 0, 0, nullptr, 0xFFFFFFFF,
                          nullptr, false),
            nullptr);
  ::ShowWindow(editor.GetHWND(), SW_SHOW);
  Settle();
  EXPECT_EQ(TextOf(L"edit_domain_list"), L"next.org");
  Press(L"button_cancel");
  ASSERT_TRUE(Closed());
  EXPECT_TRUE(sink_.saved.empty());
}

LANGID g_language = 0;
LANGID TestLanguage() {
  return g_language;
}

// The editor in each language at each DPI (moved there from a monitor of
// 96 DPI), with forty domains: its explanation shows whole above the edit,
// and the list scrolls with the layout's scroll bar.
TEST_F(EditDomainsWndTest, TheExplanationIsWholeAndTheListScrollsInEveryLanguageAndDpi) {
  std::wstring forty;
  for (int i = 0; i < 40; ++i)
    forty += (i > 0 ? L"," : L"") + std::wstring(L"site") + std::to_wstring(i) + L".example.com";
  const auto previousLanguage = winhelpers::SetUiLanguageSource(&TestLanguage);
  for (const LANGID language :
       {MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), MAKELANGID(LANG_FRENCH, SUBLANG_FRENCH),
        MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN), MAKELANGID(LANG_SPANISH, SUBLANG_SPANISH_MODERN),
        MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_TRADITIONAL)}) {
    for (const UINT dpi : {96u, 120u, 144u, 192u, 240u}) {
      SCOPED_TRACE("language " + std::to_string(language) + " at " + std::to_string(dpi) + " DPI");
      g_language = language;
      test_support::MonitorDpi monitor(96);
      CEditDomainsWnd& editor = Open(forty);
      monitor.MoveTo(editor.GetHWND(), dpi);
      Settle();
      auto* explanation = static_cast<DuiLib::CLabelUI*>(Find(L"label_sign_in"));
      ASSERT_NE(explanation, nullptr);
      EXPECT_EQ(TextOf(L"label_sign_in"), LoadPlannerString(251));
      const RECT room = explanation->GetPos(true);
      const SIZE needs = explanation->CalcTextSize(RECT{0, 0, room.right - room.left, 9999});
      EXPECT_LE(needs.cy, room.bottom - room.top) << "the explanation is cut";
      RECT client = {};
      ::GetClientRect(editor.GetHWND(), &client);
      const RECT list = editor.GetEdit()->GetPos(true);
      EXPECT_GE(list.top, room.bottom) << "the list covers the explanation";
      EXPECT_LE(list.bottom, client.bottom);
      SIZE size = {};
      std::vector<std::uint32_t> pixels;
      ASSERT_TRUE(test_support::RenderClientPixels(*editor.GetPaintManager(), &size, &pixels));
      // The list's text keeps its size when the DPI changes (the rich
      // edit's runs are not scaled): at 96 DPI forty domains need the
      // scroll bar, elsewhere the bar is looked at where it shows.
      DuiLib::CScrollBarUI* bar = editor.GetEdit()->GetVerticalScrollBar();
      if (dpi == 96 || (bar != nullptr && bar->IsVisible())) {
        for (const std::string& fault : settings_test::ScrollBarFaults(*editor.GetEdit(), pixels, size.cx))
          ADD_FAILURE() << "the list's scroll bar: " << fault;
      }
      test_support::SavePixelsPicture(
          pixels.data(), size.cx, size.cy, "meetplanner_settings_pictures",
          "domain_editor_" + std::to_string(language) + "_" + std::to_string(dpi) + "dpi.png");
      editor_.reset();
    }
  }
  winhelpers::SetUiLanguageSource(previousLanguage);
}

TEST_F(EditDomainsWndTest, LockedDomainsCanOnlyBeRead) {
  SignIn(true);
  CEditDomainsWnd& editor = Open(L"example.com,other.org");
  EXPECT_FALSE(editor.GetEdit()->IsEnabled());
  DuiLib::CControlUI* save = Find(L"button_save");
  ASSERT_NE(save, nullptr);
  EXPECT_FALSE(save->IsVisible());
  EXPECT_EQ(TextOf(L"button_cancel"), LoadPlannerString(256));
  EXPECT_EQ(TextOf(L"edit_domain_list"), L"example.com,other.org");
  test_support::SaveWindowPicture(editor.GetHWND(), "meetplanner_settings_pictures",
                                  "domain_editor_locked.png");
  Press(L"button_cancel");
  ASSERT_TRUE(Closed());
  EXPECT_TRUE(sink_.saved.empty());
}

}  // namespace
