// The dial-in country picker shown for real over an owner window and driven
// as its user meets it: keys typed into its search box and posted to the
// window, passed through the toolkit's message loop (as the settings
// window's modal loop passes them), the check boxes reached through their
// accessibility objects, and what a screen reader hears.
#include "settings/select_countries.h"

#include <windows.h>
#include <oleacc.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cwctype>
#include <memory>
#include <string>
#include <vector>

#include "alert_recorder.h"
#include "duilib/accessibility/acc_proxy_object.h"
#include "duilib/accessibility/acc_support.h"
#include "duilib/controls/list_ui.h"
#include "duilib/controls/option_ui.h"
#include "duilib/controls/rich_edit_ui.h"
#include "duilib/window/paint_manager_ui.h"
#include "meetplanner/state/global_info.h"
#include "meetplanner/windows/acc_notify.h"
#include "scroll_bar_look.h"
#include "settings/country_names.h"
#include "test_support/window_picture.h"
#include "winhelpers/resource_loader.h"

namespace {

using Text = Brm::CStringT<wchar_t>;
using Codes = std::vector<Text>;

LANGID g_language = 0x0407;
LANGID TestLanguage() {
  return g_language;
}

struct DoneRecorder : ICountrySelectionDoneSink {
  void OnCountrySelectionDone(const Codes& countries, bool includeTollfree) override {
    calls.push_back(countries);
    tollFree.push_back(includeTollfree);
  }
  std::vector<Codes> calls;
  std::vector<bool> tollFree;
};

std::vector<std::wstring> Wide(const Codes& codes) {
  std::vector<std::wstring> out;
  for (const Text& code : codes) out.emplace_back(code.c_str());
  return out;
}

// The toolkit's loop for every message waiting, then until nothing more
// comes: what the settings window's modal loop does between two inputs.
void Pump() {
  for (int idle = 0; idle < 3;) {
    MSG msg;
    if (!::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      ++idle;
      ::Sleep(1);
      continue;
    }
    idle = 0;
    if (!DuiLib::CPaintManagerUI::TranslateMessage(&msg)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
  }
}

class SelectCountriesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(::CoInitialize(nullptr)));
    previousLanguage_ = winhelpers::SetUiLanguageSource(&TestLanguage);
    g_language = 0x0407;
    info_ = std::make_unique<CGlobalInfo>();
    ASSERT_NE(info_->GetResourceModule(), nullptr);
    DuiLib::CPaintManagerUI::SetInstance(::GetModuleHandleW(nullptr));
    DuiLib::CPaintManagerUI::SetResourceDll(info_->GetResourceModule());
    DuiLib::EnableAccSupport(1);
    ASSERT_EQ(CPluginAccNotifyCenter::Instance().AccInitNotification(), 1);
    names_ = ReadCountryNames(info_->LoadTextResource(207, "JSON"), L"Taiwan").names;
    owner_ = ::CreateWindowExW(0, L"STATIC", L"settings", WS_POPUP | WS_VISIBLE, 100, 100, 600, 600, nullptr,
                               nullptr, nullptr, nullptr);
    ASSERT_NE(owner_, nullptr);
  }
  void TearDown() override {
    picker_.reset();
    ::DestroyWindow(owner_);
    CPluginAccNotifyCenter::Instance().AccUninitNotification();
    info_.reset();
    winhelpers::SetUiLanguageSource(previousLanguage_);
    ::CoUninitialize();
  }

  // Every country of the resource module, `selected` chosen.
  DialinCountryInfo Info(Codes selected, bool tollFreeOffered = true, bool includeTollFree = false) {
    DialinCountryInfo info;
    for (const auto& entry : names_) info.allCountries.push_back(entry.first);
    info.selectedCountries = std::move(selected);
    info.enableIncludeTollFree = tollFreeOffered;
    info.includedTollFree = includeTollFree;
    return info;
  }
  void Open(const DialinCountryInfo& info) {
    if (picker_ == nullptr) picker_ = std::make_unique<CSelectCountries>(&names_, &done_);
    ASSERT_TRUE(picker_->Open(owner_, info));
    Pump();
  }
  HWND Window() const { return picker_->GetHWND(); }
  DuiLib::CControlUI* Find(const wchar_t* name) const {
    DuiLib::CPaintManagerUI* manager = picker_->GetPaintManager();
    return manager != nullptr ? manager->FindControl(name) : nullptr;
  }
  DuiLib::CListUI* List() const {
    return static_cast<DuiLib::CListUI*>(Find(L"list_countries")->GetInterface(L"List"));
  }
  CSelectCountryItem* Row(int index) const {
    DuiLib::CControlUI* item = List()->GetItemAt(index);
    return item != nullptr ? static_cast<CSelectCountryItem*>(item->GetInterface(L"SelectCountryItem"))
                           : nullptr;
  }
  CSelectCountryItem* RowOf(const wchar_t* code) const {
    for (int i = 0; i < List()->GetCount(); ++i) {
      if (Row(i)->GetCode() == code) return Row(i);
    }
    return nullptr;
  }
  std::vector<std::wstring> VisibleNames() const {
    std::vector<std::wstring> out;
    for (int i = 0; i < List()->GetCount(); ++i) {
      if (Row(i)->IsVisible()) out.emplace_back(Row(i)->GetCountryName().c_str());
    }
    return out;
  }
  std::wstring SearchText() const {
    return static_cast<DuiLib::CRichEditUI*>(Find(L"edit_search")->GetInterface(L"RichEdit"))
        ->GetText()
        .GetData();
  }
  // The chosen countries' text, line by line (the rich edit keeps a line
  // break as one CR).
  std::vector<std::wstring> ChosenLines() const {
    const std::wstring text =
        static_cast<DuiLib::CRichEditUI*>(Find(L"txt_selected")->GetInterface(L"RichEdit"))
            ->GetText()
            .GetData();
    std::vector<std::wstring> lines;
    std::wstring line;
    for (wchar_t c : text) {
      if (c == L'\r' || c == L'\n') {
        if (!line.empty()) lines.push_back(line);
        line.clear();
      } else {
        line += c;
      }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
  }
  // What a screen reader reads of a row: its name and state.
  static DWORD AccState(DuiLib::CControlUI* control) {
    DuiLib::CAccProxyObject* proxy = control->GetAccProxyObject();
    VARIANT self;
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    VARIANT state;
    ::VariantInit(&state);
    EXPECT_EQ(proxy->get_accState(self, &state), S_OK);
    return state.vt == VT_I4 ? static_cast<DWORD>(state.lVal) : 0;
  }
  static std::wstring AccName(DuiLib::CControlUI* control) {
    VARIANT self;
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    control->GetAccProxyObject()->get_accName(self, &name);
    std::wstring text = name != nullptr ? name : L"";
    ::SysFreeString(name);
    return text;
  }
  // The check box's default action, as a screen reader's user gives it.
  static void AccToggle(DuiLib::CControlUI* control) {
    VARIANT self;
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    EXPECT_EQ(control->GetAccProxyObject()->accDoDefaultAction(self), S_OK);
  }

  void Type(const std::wstring& text) {
    for (wchar_t c : text) ::PostMessageW(Window(), WM_CHAR, c, 1);
    Pump();
  }
  void Key(WPARAM key, int times = 1) {
    for (int i = 0; i < times; ++i) {
      ::PostMessageW(Window(), WM_KEYDOWN, key, 1);
      ::PostMessageW(Window(), WM_KEYUP, key, 0xC0000001);
    }
    Pump();
  }
  // The names of the resource module's list holding `part`, in any case.
  size_t NamesHolding(std::wstring part) const {
    auto lower = [](std::wstring s) {
      for (wchar_t& c : s) c = static_cast<wchar_t>(std::towlower(c));
      return s;
    };
    part = lower(part);
    size_t n = 0;
    for (const auto& entry : names_) n += lower(entry.second.c_str()).find(part) != std::wstring::npos;
    return n;
  }

  winhelpers::UiLanguageSource previousLanguage_ = nullptr;
  std::unique_ptr<CGlobalInfo> info_;
  CountryNameMap names_;
  HWND owner_ = nullptr;
  DoneRecorder done_;
  std::unique_ptr<CSelectCountries> picker_;
};

TEST_F(SelectCountriesTest, TheResourceModuleListsAboutTwoHundredCountries) {
  EXPECT_GE(names_.size(), 190u);
  for (const auto& entry : names_) {
    EXPECT_EQ(entry.first.GetLength(), 2u) << entry.first.c_str();
    EXPECT_FALSE(entry.second.IsEmpty()) << entry.first.c_str();
  }
  EXPECT_EQ(names_.at(L"TW"), Text(L"Taiwan"));  // the name given, not the list's
}

TEST_F(SelectCountriesTest, FilteringIsAnnouncedAndDoneHandsBackTheCountriesInTheOrderChosen) {
  meetplanner_test::AlertRecorder heard;
  ASSERT_TRUE(heard.hooked());
  Open(Info({L"DE"}));
  wchar_t text[128] = {};
  ::GetClassNameW(Window(), text, 128);
  EXPECT_STREQ(text, L"CSelectCountriesForTelephony");
  ::GetWindowTextW(Window(), text, 128);
  EXPECT_STREQ(text, L"Einwahlländer");
  EXPECT_TRUE(::IsWindowVisible(Window()));
  EXPECT_EQ(::GetWindow(Window(), GW_OWNER), owner_);
  ASSERT_EQ(static_cast<size_t>(List()->GetCount()), names_.size());
  EXPECT_EQ(ChosenLines(), (std::vector<std::wstring>{L"Germany"}));
  EXPECT_TRUE(AccState(RowOf(L"DE")) & STATE_SYSTEM_CHECKED);
  EXPECT_EQ(AccName(RowOf(L"DE")), L"Germany");

  // The search box has the keyboard from the start; each letter filters
  // and is announced (a screen reader reads each alert as it comes).
  std::vector<std::wstring> spoken;
  for (const wchar_t* letter : {L"a", L"N"}) {
    Type(letter);
    spoken = heard.Heard(spoken.size() + 1);
  }
  const size_t an = NamesHolding(L"an");
  ASSERT_GT(an, 1u);
  EXPECT_EQ(VisibleNames().size(), an);
  EXPECT_EQ(picker_->GetMatchCount(), static_cast<int>(an));
  // A filter that matches nothing hides every row and keeps the choice.
  for (const wchar_t* letter : {L"q", L"j"}) {
    Type(letter);
    spoken = heard.Heard(spoken.size() + 1);
  }
  ASSERT_EQ(NamesHolding(L"anq"), 0u);
  EXPECT_TRUE(VisibleNames().empty());
  EXPECT_EQ(ChosenLines(), (std::vector<std::wstring>{L"Germany"}));
  // Cleared: every row again, announced as no match of an empty text.
  for (int i = 0; i < 4; ++i) {
    Key(VK_BACK);
    spoken = heard.Heard(spoken.size() + 1);
  }
  EXPECT_EQ(VisibleNames().size(), names_.size());
  EXPECT_EQ(spoken,
            (std::vector<std::wstring>{
                std::to_wstring(NamesHolding(L"a")) + L" Länder passen zu a",
                std::to_wstring(an) + L" Länder passen zu aN", L"Kein Land passt zu aNq",
                L"Kein Land passt zu aNqj", L"Kein Land passt zu aNq",
                std::to_wstring(an) + L" Länder passen zu aN",
                std::to_wstring(NamesHolding(L"a")) + L" Länder passen zu a", L"Kein Land passt zu "}));

  // Down makes the first match current, Space chooses it; Enter too.
  Type(L"fran");
  EXPECT_EQ(VisibleNames(), (std::vector<std::wstring>{L"France"}));
  Key(VK_DOWN);
  Key(VK_SPACE);
  EXPECT_EQ(SearchText(), L"fran");  // the key went to the row, not the box
  Key(VK_BACK, 4);
  Type(L"ital");
  Key(VK_DOWN);
  Key(VK_RETURN);
  EXPECT_EQ(Wide(picker_->GetSelectedCodes()), (std::vector<std::wstring>{L"DE", L"FR", L"IT"}));
  EXPECT_EQ(ChosenLines(), (std::vector<std::wstring>{L"Germany", L"France", L"Italy"}));
  EXPECT_TRUE(AccState(RowOf(L"IT")) & STATE_SYSTEM_CHECKED);
  EXPECT_FALSE(AccState(RowOf(L"ES")) & STATE_SYSTEM_CHECKED);

  // The toll-free choice through its accessibility object, then Done.
  DuiLib::CControlUI* tollFree = Find(L"chk_toll_free");
  ASSERT_TRUE(tollFree->IsVisible());
  AccToggle(tollFree);
  AccToggle(Find(L"btn_done"));
  Pump();
  ASSERT_EQ(done_.calls.size(), 1u);
  EXPECT_EQ(Wide(done_.calls[0]), (std::vector<std::wstring>{L"DE", L"FR", L"IT"}));
  EXPECT_TRUE(done_.tollFree[0]);
  EXPECT_FALSE(::IsWindow(Window()));
}

// A keyboard or screen-reader user meets the search box first, as in any
// dialog: typing filters at once, without a Tab to find it.
TEST_F(SelectCountriesTest, OpeningPutsTheSearchBoxInFocus) {
  Open(Info({L"DE"}));
  EXPECT_EQ(picker_->GetPaintManager()->GetFocus(), Find(L"edit_search"));
  Type(L"fran");
  EXPECT_EQ(SearchText(), L"fran");
  EXPECT_EQ(VisibleNames(), (std::vector<std::wstring>{L"France"}));
  // Closed and opened again: the new window's search box has it again.
  ::SendMessageW(Window(), WM_CLOSE, 0, 0);
  Open(Info({L"DE"}));
  EXPECT_EQ(picker_->GetPaintManager()->GetFocus(), Find(L"edit_search"));
  EXPECT_EQ(SearchText(), L"");
}

TEST_F(SelectCountriesTest, NamesSortInTheInterfaceLanguagesCollation) {
  struct Case {
    LANGID language;
    std::vector<std::wstring> first;
    std::wstring last;
  } const cases[] = {
      // German collation: the Åland Islands among the A's.
      {0x0407, {L"Afghanistan", L"Åland Islands", L"Albania"}, L"Zimbabwe"},
      // A language without a collation of the picker's: by code units.
      {0x0413, {L"Afghanistan", L"Albania", L"Algeria"}, L"Åland Islands"},
  };
  for (const Case& c : cases) {
    g_language = c.language;
    picker_.reset();
    Open(Info({L"DE"}));
    const int count = List()->GetCount();
    ASSERT_GE(count, 3);
    std::vector<std::wstring> first;
    for (int i = 0; i < 3; ++i) first.emplace_back(Row(i)->GetCountryName().c_str());
    EXPECT_EQ(first, c.first) << c.language;
    EXPECT_STREQ(Row(count - 1)->GetCountryName().c_str(), c.last.c_str()) << c.language;
    ::SendMessageW(Window(), WM_CLOSE, 0, 0);
  }
}

TEST_F(SelectCountriesTest, NeitherTheMouseNorTheKeyboardClearsTheLastChosenCountry) {
  Open(Info({L"DE"}));
  CSelectCountryItem* germany = RowOf(L"DE");
  EXPECT_FALSE(germany->IsCheckBoxEnabled());
  AccToggle(germany->GetCheckBox());  // the mouse cannot clear it
  EXPECT_EQ(Wide(picker_->GetSelectedCodes()), (std::vector<std::wstring>{L"DE"}));
  Type(L"germ");
  Key(VK_DOWN);
  ASSERT_TRUE(germany->IsSelected());
  // Space and Enter on the current row leave it chosen: the keys are taken
  // (the search box does not get them) and the country stays.
  for (WPARAM key : {WPARAM{VK_SPACE}, WPARAM{VK_RETURN}}) {
    SCOPED_TRACE(key);
    Key(key);
    EXPECT_EQ(Wide(picker_->GetSelectedCodes()), (std::vector<std::wstring>{L"DE"}));
    EXPECT_EQ(SearchText(), L"germ");
    EXPECT_FALSE(germany->IsCheckBoxEnabled());
    EXPECT_TRUE(AccState(germany) & STATE_SYSTEM_CHECKED);
    EXPECT_EQ(ChosenLines(), (std::vector<std::wstring>{L"Germany"}));
  }

  // A second country enables the first again; then it can go.
  Key(VK_BACK, 4);
  ASSERT_TRUE(germany->IsSelected());
  AccToggle(RowOf(L"FR")->GetCheckBox());
  EXPECT_TRUE(germany->IsCheckBoxEnabled());
  Key(VK_SPACE);
  EXPECT_EQ(Wide(picker_->GetSelectedCodes()), (std::vector<std::wstring>{L"FR"}));
  EXPECT_FALSE(RowOf(L"FR")->IsCheckBoxEnabled());
  EXPECT_TRUE(germany->IsCheckBoxEnabled());
  EXPECT_EQ(ChosenLines(), (std::vector<std::wstring>{L"France"}));
}

TEST_F(SelectCountriesTest, UpAndDownWrapOverTheShownRowsAndSpaceWithoutARowIsTyped) {
  Open(Info({L"DE"}));
  Key(VK_SPACE);  // no current row: the search box takes the space
  EXPECT_EQ(SearchText(), L" ");
  Key(VK_BACK);
  Type(L"guinea");
  const std::vector<std::wstring> shown = VisibleNames();
  ASSERT_EQ(shown, (std::vector<std::wstring>{L"Equatorial Guinea", L"Guinea", L"Guinea-Bissau",
                                              L"Papua New Guinea"}));
  auto current = [this] { return std::wstring(Row(List()->GetCurSel())->GetCountryName().c_str()); };
  Key(VK_DOWN);
  EXPECT_EQ(current(), shown[0]);
  Key(VK_UP);  // wraps to the last shown row
  EXPECT_EQ(current(), shown[3]);
  Key(VK_DOWN);  // and back to the first
  EXPECT_EQ(current(), shown[0]);
  Key(VK_DOWN, 2);
  EXPECT_EQ(current(), shown[2]);
  EXPECT_TRUE(AccState(Row(List()->GetCurSel())) & STATE_SYSTEM_SELECTED);
}

// The countries, and the chosen ones when more are chosen than their box
// shows, scroll with the layout's scroll bar.
TEST_F(SelectCountriesTest, BothListsScrollWithTheLayoutsScrollBar) {
  Open(Info({L"DE", L"FR", L"IT", L"ES", L"AT", L"CH", L"BE", L"NL"}));
  ::UpdateWindow(Window());
  Pump();
  SIZE size = {};
  std::vector<std::uint32_t> pixels;
  ASSERT_TRUE(test_support::ReadClientPixels(Window(), &size, &pixels));
  for (const wchar_t* name : {L"list_countries", L"txt_selected"}) {
    auto* box = static_cast<DuiLib::CContainerUI*>(Find(name)->GetInterface(L"Container"));
    ASSERT_NE(box, nullptr) << name;
    for (const std::string& fault : settings_test::ScrollBarFaults(*box, pixels, size.cx))
      ADD_FAILURE() << testing::PrintToString(std::wstring(name)) << ": " << fault;
  }
}

TEST_F(SelectCountriesTest, ClosingWithoutDoneDropsTheChangesAndReopeningStartsAfresh) {
  struct Case {
    const char* how;
    void (*close)(HWND);
  } const cases[] = {
      {"close box", [](HWND w) { ::PostMessageW(w, WM_SYSCOMMAND, SC_CLOSE, 0); }},
      {"Escape",
       [](HWND w) {
         ::PostMessageW(w, WM_KEYDOWN, VK_ESCAPE, 1);
         ::PostMessageW(w, WM_KEYUP, VK_ESCAPE, 0xC0000001);
       }},
  };
  for (const Case& c : cases) {
    Open(Info({L"DE"}, false, true));
    EXPECT_FALSE(Find(L"chk_toll_free")->IsVisible()) << c.how;
    AccToggle(RowOf(L"FR")->GetCheckBox());
    // Opening again while it shows leaves it as it is.
    ASSERT_TRUE(picker_->Open(owner_, Info({L"IT"})));
    EXPECT_EQ(Wide(picker_->GetSelectedCodes()), (std::vector<std::wstring>{L"DE", L"FR"})) << c.how;
    c.close(Window());
    Pump();
    EXPECT_FALSE(::IsWindow(Window())) << c.how;
    EXPECT_TRUE(done_.calls.empty()) << c.how;
  }
  // Opened again: a new window with the choice it is given, and the
  // toll-free flag handed back as given while the choice is not offered.
  Open(Info({L"IT", L"ES"}, false, true));
  EXPECT_EQ(ChosenLines(), (std::vector<std::wstring>{L"Italy", L"Spain"}));
  EXPECT_TRUE(AccState(RowOf(L"IT")) & STATE_SYSTEM_CHECKED);
  EXPECT_FALSE(AccState(RowOf(L"FR")) & STATE_SYSTEM_CHECKED);
  ASSERT_TRUE(test_support::SaveWindowPicture(Window(), "meetplanner_pictures", "country_picker.png"));
  AccToggle(Find(L"btn_done"));
  Pump();
  ASSERT_EQ(done_.calls.size(), 1u);
  EXPECT_EQ(Wide(done_.calls[0]), (std::vector<std::wstring>{L"IT", L"ES"}));
  EXPECT_TRUE(done_.tollFree[0]);
}

}  // namespace
