/*
 * A popup in which the user ticks countries, filters them by name and may include toll-free
 * numbers. Open creates the window, whose WM_CREATE finds the controls, and then hands the data to
 * SetCountryData. `selected_` is the truth about the choice: clicks change it, and SyncSelection
 * copies it to the check boxes and the summary text. ApplyFilter only shows or hides rows. The
 * sink hears of the choice when the user finishes, not on cancel.
 */
#include "settings/select_countries.h"

#include <algorithm>
#include <string>

#include "duilib/accessibility/acc_proxy_object.h"
#include "duilib/controls/button_ui.h"
#include "duilib/controls/label_ui.h"
#include "duilib/controls/list_ui.h"
#include "duilib/controls/option_ui.h"
#include "duilib/controls/rich_edit_ui.h"
#include "duilib/layouts/container_ui.h"
#include "duilib/markup/dialog_builder.h"
#include "meetplanner/requests/planner_strings.h"
#include "meetplanner/state/global_info.h"
#include "meetplanner/windows/acc_notify.h"
#include "settings/country_order.h"
#include "wlog/wlog.h"

namespace {

constexpr UINT kLayout = 503;
constexpr UINT kRowLayout = 504;

constexpr UINT kTitle = 142;
constexpr UINT kIntroduction = 143;
constexpr UINT kSelectedTitle = 144;
constexpr UINT kDone = 145;
constexpr UINT kTollFree = 146;
constexpr UINT kSearchPrompt = 147;
constexpr UINT kSearchAccSuffix = 175;
constexpr UINT kSelectedAccPrefix = 176;
constexpr UINT kNoMatch = 191;  // %s the filter
constexpr UINT kMatches = 192;  // %s the filter, %d the number of matches

constexpr DWORD kPopupStyle = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kSelectorBorderColor = 0xFFBBBBBB;
constexpr int kSelectorBorderStyle = 2;

// Returns an empty text when there is no resource module to read from.
Brm::CStringT<wchar_t> LayoutText(UINT id) {
  CGlobalInfo* global = CGlobalInfo::Get();
  if (global == nullptr || global->GetResourceModule() == nullptr) return Brm::CStringT<wchar_t>();
  return global->LoadTextResource(id, "XML");
}

// The cast is unchecked, so `kind` has to name the interface that yields a T. A missing control
// gives null.
template <class T>
T* Find(DuiLib::CPaintManagerUI& manager, const wchar_t* name, const wchar_t* kind) {
  DuiLib::CControlUI* control = manager.FindControl(name);
  return control != nullptr ? static_cast<T*>(control->GetInterface(kind)) : nullptr;
}

// The count goes in before the user's text, so a "%d" typed into the
// search box stays as typed.
std::wstring SearchAnnouncement(const Brm::CStringT<wchar_t>& filter, int matches) {
  if (matches == 0) return FormatPlannerString(LoadPlannerString(kNoMatch), filter.c_str());
  std::wstring pattern = LoadPlannerString(kMatches);
  const size_t count = pattern.find(L"%d");
  // A pattern such as "%d results for %s" with 3 matches becomes "3 results for %s" before the
  // filter goes in.
  if (count != std::wstring::npos) pattern.replace(count, 2, std::to_wstring(matches));
  return FormatPlannerString(pattern, filter.c_str());
}

}  // namespace

CSelectCountries::CSelectCountries(CountryNameMap* names, ICountrySelectionDoneSink* sink)
    : names_(names), sink_(sink) {}

CSelectCountries::~CSelectCountries() {
  // Done while the paint manager can still be told to drop this object as its message filter.
  ReleaseControls();
  if (::IsWindow(GetHWND())) ::DestroyWindow(GetHWND());
}

bool CSelectCountries::Open(HWND parent, const DialinCountryInfo& info) {
  HWND window = GetHWND();
  // A picker that is already showing is only raised; `info` is ignored, so the choice being made
  // is not lost.
  if (::IsWindow(window) && ::IsWindowVisible(window)) {
    ::SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    return true;
  }
  // A window that exists but is hidden is used again rather than created twice.
  if (!::IsWindow(window)) {
    const std::wstring title = LoadPlannerString(kTitle);
    if (Create(parent, title.c_str(), kPopupStyle, WS_EX_WINDOWEDGE, 0, 0, 0, 0, nullptr, 0xFFFFFFFF, nullptr,
               false) == nullptr) {
      WLOG(0) << L"the country picker could not be created";
      return false;
    }
  }
  // Must follow Create: WM_CREATE is handled inside that call, so the controls are known by now
  // and the list can be filled.
  SetCountryData(info);
  CenterWindow();
  ::ShowWindow(GetHWND(), SW_SHOW);
  // As in any dialog, the keyboard starts in the first field: typing
  // filters at once and a screen reader names the search box.
  if (search_ != nullptr) search_->SetFocus();
  return true;
}

LRESULT CSelectCountries::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    SetWindowIcons();
    DuiLib::CPaintManagerUI* manager = CreatePaintManager();
    DuiLib::CControlUI* root = nullptr;
    const Brm::CStringT<wchar_t> layout = LayoutText(kLayout);
    if (!layout.IsEmpty()) {
      DuiLib::CDialogBuilder builder;
      root = builder.Create(DuiLib::STRINGorID(layout.c_str()), nullptr, this, manager);
    }
    if (root == nullptr) {
      WLOG(0) << L"CSelectCountries Failed to parse XML";
    }
    manager->AttachDialog(root);
    manager->AddNotifier(this);
    ApplyUIFontFace();
    OnLayoutBuilt();
    return 0;
  }
  if (message == WM_DESTROY) {
    ReleaseControls();
    // Cleared with the window; SetCountryData fills them anew at the next opening.
    entries_.clear();
  }
  return RouteMessage(message, wParam, lParam);
}

DuiLib::CControlUI* CSelectCountries::CreateControl(LPCWSTR className) {
  // The layout uses a control class that the base does not have to know; other names go on to it.
  if (className != nullptr && wcscmp(className, L"VerticalLayoutUIWithFocusBorder") == 0)
    return new CVerticalLayoutUIWithFocusBorder();
  return CKUIWindowBaseImpl::CreateControl(className);
}

// Finds the controls by name, gives them their texts and sets what screen readers say. A control
// missing from the layout leaves a null pointer, which the other methods check for.
void CSelectCountries::OnLayoutBuilt() {
  if (paintManager_ == nullptr) return;
  DuiLib::CPaintManagerUI& m = *paintManager_;
  const std::wstring title = LoadPlannerString(kTitle);
  const std::wstring introduction = LoadPlannerString(kIntroduction);
  if (DuiLib::CControlUI* root = m.GetRoot()) {
    // The introduction is joined to the title, so a screen reader reads both when the window
    // opens.
    if (DuiLib::CAccProxyObject* proxy = root->GetAccProxyObject())
      proxy->SetCustomAccWindowTitle((title + L"," + introduction).c_str());
  }
  introduction_ = Find<DuiLib::CLabelUI>(m, L"lb_introduction", L"Label");
  if (introduction_ != nullptr) introduction_->SetText(introduction.c_str());
  search_ = Find<DuiLib::CRichEditUI>(m, L"edit_search", L"RichEdit");
  if (search_ != nullptr) {
    search_->SetPromptText(LoadPlannerString(kSearchPrompt).c_str());
    // A rich edit reports changes only when its event mask asks for them; without this the filter
    // would not follow the typing.
    search_->SetEventMask(search_->GetEventMask() | ENM_CHANGE);
    // Lets MessageHandler see the keys before the focused control does. ReleaseControls takes the
    // registration back.
    m.AddPreMessageFilter(this);
    if (DuiLib::CAccProxyObject* proxy = search_->GetAccProxyObject())
      proxy->SetSuffixName(LoadPlannerString(kSearchAccSuffix).c_str());
  }
  selectedTitle_ = Find<DuiLib::CLabelUI>(m, L"lb_selected_title", L"Label");
  if (selectedTitle_ != nullptr) selectedTitle_->SetText(LoadPlannerString(kSelectedTitle).c_str());
  selectedText_ = Find<DuiLib::CRichEditUI>(m, L"txt_selected", L"RichEdit");
  if (selectedText_ != nullptr) {
    if (DuiLib::CAccProxyObject* proxy = selectedText_->GetAccProxyObject())
      proxy->SetPrefixName(LoadPlannerString(kSelectedAccPrefix).c_str());
    selectedText_->EnableOutlineFocus(true);
  }
  done_ = Find<DuiLib::CButtonUI>(m, L"btn_done", L"Button");
  if (done_ != nullptr) done_->SetText(LoadPlannerString(kDone).c_str());
  tollFree_ = AsCheckBox(m.FindControl(L"chk_toll_free"));
  if (tollFree_ != nullptr) tollFree_->SetText(LoadPlannerString(kTollFree).c_str());
  list_ = Find<DuiLib::CListUI>(m, L"list_countries", L"List");
  if (list_ != nullptr) {
    if (DuiLib::CAccProxyObject* proxy = list_->GetAccProxyObject()) proxy->SetDisplayName(title.c_str());
  }
  selector_ = Find<DuiLib::CContainerUI>(m, L"panel_selector", L"Container");
}

// Forgets the controls and the filter. It runs on WM_DESTROY and again from the destructor, where
// it finds the pointers already cleared.
void CSelectCountries::ReleaseControls() {
  if (paintManager_ != nullptr) paintManager_->RemovePreMessageFilter(this);
  introduction_ = nullptr;
  search_ = nullptr;
  selectedTitle_ = nullptr;
  selectedText_ = nullptr;
  tollFree_ = nullptr;
  done_ = nullptr;
  list_ = nullptr;
  // The panel goes with the paint manager: no pointer outlives the window.
  selector_ = nullptr;
  // The next opening starts with all the countries showing.
  filter_.Empty();
}

Brm::CStringT<wchar_t> CSelectCountries::NameOf(const Brm::CStringT<wchar_t>& code) {
  if (names_ == nullptr) return Brm::CStringT<wchar_t>();
  return (*names_)[code];
}

// Takes over the data of one opening and ends in ApplyFilter, which brings the controls in line.
// `selected_` keeps the order it is given, while the entries are sorted by name for the list.
void CSelectCountries::SetCountryData(const DialinCountryInfo& info) {
  selected_ = info.selectedCountries;
  entries_.clear();
  for (const Brm::CStringT<wchar_t>& code : info.allCountries) entries_.emplace_back(code, NameOf(code));
  std::sort(entries_.begin(), entries_.end(),
            [](const auto& a, const auto& b) { return CompareCountryNames(a.second, b.second); });
  tollFreeOffered_ = info.enableIncludeTollFree;
  includeTollFree_ = info.includedTollFree;
  ApplyFilter();
}

// Returns null for a negative index, such as the -1 of a list without selection, and for an item
// that is not a country row.
CSelectCountryItem* CSelectCountries::RowAt(int index) const {
  if (list_ == nullptr || index < 0) return nullptr;
  DuiLib::CControlUI* item = list_->GetItemAt(index);
  return item != nullptr ? static_cast<CSelectCountryItem*>(item->GetInterface(L"SelectCountryItem"))
                         : nullptr;
}

bool CSelectCountries::IsSelected(const Brm::CStringT<wchar_t>& code) const {
  return std::find(selected_.begin(), selected_.end(), code) != selected_.end();
}

void CSelectCountries::ApplyFilter() {
  // Rows are made only while the list is empty; later calls, one for each change of the search
  // text, just change their visibility.
  if (list_ != nullptr && list_->GetCount() == 0 && paintManager_ != nullptr) {
    // One markup for every row: layout 504 is read once per filling.
    const Brm::CStringT<wchar_t> rowLayout = LayoutText(kRowLayout);
    for (const auto& entry : entries_) {
      auto* row = new CSelectCountryItem(paintManager_.get(), this, rowLayout.c_str(), entry.first,
                                         entry.second, false, this);
      row->SetCustomizeAccRole(L"checkbutton");
      // A refused row still belongs to this function.
      if (!list_->Add(row)) delete row;
    }
  }
  matchCount_ = 0;
  const Brm::CStringT<wchar_t> filter = LowerForSearch(filter_);
  const int count = list_ != nullptr ? list_->GetCount() : 0;
  for (int i = 0; i < count; ++i) {
    CSelectCountryItem* row = RowAt(i);
    if (row == nullptr) continue;
    const Brm::CStringT<wchar_t> name = LowerForSearch(NameOf(row->GetCode()));
    // The filter may match anywhere in the name, and both sides go through LowerForSearch: "land"
    // keeps Finland and Iceland.
    const bool visible = filter.IsEmpty() || name.Find(filter.c_str()) != nullptr;
    row->SetVisible(visible);
    if (visible && !filter.IsEmpty()) ++matchCount_;
  }
  if (tollFree_ != nullptr) {
    tollFree_->SetVisible(tollFreeOffered_);
    // Set from the stored value, so refiltering does not undo what the user chose.
    if (tollFreeOffered_) tollFree_->SetCheck(includeTollFree_);
  }
  SyncSelection();
}

// Brings the check boxes and the summary in line with `selected_`. It also keeps the last country
// from being unticked: with one row checked, that row is disabled; otherwise the disabled ones are
// enabled again. Going from two countries to one locks the remaining row, and ticking another
// frees it.
void CSelectCountries::SyncSelection() {
  const int count = list_ != nullptr ? list_->GetCount() : 0;
  int checked = 0;
  CSelectCountryItem* last = nullptr;
  for (int i = 0; i < count; ++i) {
    CSelectCountryItem* row = RowAt(i);
    if (row == nullptr) continue;
    // Rows hidden by the filter are updated and counted as well, so filtering neither changes the
    // choice nor locks a wrong row.
    const bool on = IsSelected(row->GetCode());
    row->SetCheck(on);
    if (on) {
      ++checked;
      last = row;
    }
  }
  if (checked == 1) {
    last->SetEnabled(false);
  } else {
    for (int i = 0; i < count; ++i) {
      CSelectCountryItem* row = RowAt(i);
      if (row != nullptr && !row->IsCheckBoxEnabled()) row->SetEnabled(true);
    }
  }
  if (selectedText_ != nullptr) {
    Brm::CStringT<wchar_t> text;
    // Follows the order of `selected_`, so a newly ticked country appears at the end and not in
    // its alphabetical place.
    for (const Brm::CStringT<wchar_t>& code : selected_) {
      text += NameOf(code).c_str();
      text += L"\r\n";
    }
    // Takes off the last line break, which is two characters long.
    if (!text.IsEmpty()) text.SetLength(text.GetLength() - 2);
    selectedText_->SetText(text.c_str());
  }
}

void CSelectCountries::OnClickCountry(Brm::CStringT<wchar_t> code, bool checked) {
  // A message that agrees with `selected_` changes nothing, so a country is not added twice.
  const auto found = std::find(selected_.begin(), selected_.end(), code);
  if (checked && found == selected_.end()) {
    selected_.push_back(code);
  } else if (!checked && found != selected_.end()) {
    selected_.erase(found);
  }
  SyncSelection();
}

void CSelectCountries::OnSearchTextChanged() {
  filter_ =
      search_ != nullptr ? Brm::CStringT<wchar_t>(search_->GetText().GetData()) : Brm::CStringT<wchar_t>();
  // Has to come before the announcement, which reads the `matchCount_` it sets.
  ApplyFilter();
  const std::wstring announcement = SearchAnnouncement(filter_, matchCount_);
  CPluginAccNotifyCenter::Instance().Announce(announcement.c_str());
}

// Routes the controls' messages by type and sender. The null tests beside the sender comparisons
// matter because the pointers are cleared when the window goes.
void CSelectCountries::OnNotify(DuiLib::TNotifyUI& msg) {
  if (paintManager_ == nullptr || msg.pSender == nullptr) return;
  if (msg.sType == L"click" && msg.pSender == done_ && done_ != nullptr) {
    FinishSelection();
  } else if (msg.sType == L"selectchanged" && msg.pSender == tollFree_ && tollFree_ != nullptr) {
    includeTollFree_ = tollFree_->GetCheck();
  } else if (msg.sType == L"textchanged" && msg.pSender == search_ && search_ != nullptr) {
    OnSearchTextChanged();
  } else if (msg.sType == L"setfocus" && msg.pSender == search_ && search_ != nullptr) {
    // The frame round the search box is drawn only when a focus indicator is wanted, but losing
    // the focus removes it in any case.
    if (paintManager_->IsNeedFocusIndicator() && selector_ != nullptr) {
      selector_->SetBorderSize(1);
      selector_->SetBorderColor(kSelectorBorderColor);
      selector_->SetBorderStyle(kSelectorBorderStyle);
      selector_->Invalidate();
    }
  } else if (msg.sType == L"killfocus" && msg.pSender == search_ && search_ != nullptr) {
    if (selector_ != nullptr) selector_->SetBorderSize(0);
  }
}

void CSelectCountries::OnDialogOK() {
  FinishSelection();
}

void CSelectCountries::OnDialogCancel() {
  // Posted, so the handler that called this returns before the window closes. The sink is not
  // told, and the changes are dropped.
  PostMessageW(WM_CLOSE, 0, 0);
}

void CSelectCountries::FinishSelection() {
  // The sink gets the choice before the close is queued, while `selected_` is still the finished
  // one.
  if (sink_ != nullptr) sink_->OnCountrySelectionDone(selected_, includeTollFree_);
  PostMessageW(WM_CLOSE, 0, 0);
}

// Moves the selection to the next or previous selectable row and wraps at the ends: in a list of
// 3, down from 2 gives 3 and so 0, up from 0 gives -1 and so 2.
void CSelectCountries::MoveCurrentRow(int step) {
  if (list_ == nullptr || list_->GetList() == nullptr) return;
  const DuiLib::CContainerUI* body = list_->GetList();
  const int count = list_->GetCount();
  if (count <= 0) return;
  const bool forward = step > 0;
  int wanted = list_->GetCurSel() + step;
  if (wanted >= count) wanted = 0;
  if (wanted < 0) wanted = count - 1;
  int found = body->FindSelectable(wanted, forward);
  // A result on the wrong side of `wanted` means there was nothing selectable that way, as when
  // the filter hides the last rows; the search then starts again from the other end.
  if (!forward && found > wanted) found = count - 1;
  if (forward && found < wanted) found = 0;
  found = body->FindSelectable(found, forward);
  list_->SelectItem(found, false, false);
  // The keyboard focus may stay in the search box, so the row has to report itself to the screen
  // reader.
  if (CSelectCountryItem* row = RowAt(found)) row->NotifyGotAccFocus();
}

// Lets the user work the list while typing in the search box. Return and Space toggle the current
// row, Up and Down move it. The toll-free box and the Done button keep their own keys.
LRESULT CSelectCountries::MessageHandler(UINT message, WPARAM wParam, LPARAM, bool& handled) {
  if (message != WM_KEYDOWN || paintManager_ == nullptr) return 0;
  DuiLib::CControlUI* focus = paintManager_->GetFocus();
  if (focus != nullptr && (focus == tollFree_ || focus == done_)) return 0;
  if (wParam == VK_RETURN || wParam == VK_SPACE) {
    CSelectCountryItem* row = list_ != nullptr ? RowAt(list_->GetCurSel()) : nullptr;
    // With no current row the key goes on as usual, so a space can be typed into the search box.
    if (row == nullptr) return 0;
    // Set before the test below, so the key is swallowed even when the row may not change.
    handled = true;
    // The last chosen country stays chosen: the keys keep the rule that its
    // disabled check box keeps for the mouse.
    if (row->IsChecked() && !row->IsCheckBoxEnabled()) return 0;
    row->SetCheck(!row->IsChecked());
    // The toggle came from the keyboard, perhaps without the focus on the row, so the new state is
    // reported explicitly.
    row->NotifyAccStatusChange();
  } else if (wParam == VK_UP || wParam == VK_DOWN) {
    MoveCurrentRow(wParam == VK_UP ? -1 : 1);
    // The list with the focus would move its row a second time.
    handled = focus != nullptr && focus == list_;
  }
  return 0;
}
