// CSelectCountries: the dial-in country picker, a modeless window over the
// meeting-settings window (class "CSelectCountriesForTelephony", layout
// 503, rows of layout 504).
//
// It lists every country of the account with a check box, sorted by
// display name in the user-interface language's collation (country_order.h);
// the search box filters the rows (case-insensitive substring of the name)
// and announces the number of matches to screen readers. The chosen
// countries keep the order they were chosen in, shown one a line. Done
// hands the chosen codes and the toll-free choice to the done sink; any
// other way of closing drops the changes.
//
// The mouse cannot clear the last chosen country: its check box is
// disabled. Space or Enter on the current row toggles it all the same.
//
// The object is made once per settings window and may be shown again; each
// WM_DESTROY releases the controls and the rows. Everything runs on the
// settings window's thread.
#pragma once

#include <windows.h>

#include <utility>
#include <vector>

#include "brm/text/cstring.h"
#include "duilib/window/paint_manager_ui.h"
#include "meetplanner/records/schedule_for_host.h"
#include "meetplanner/windows/window_base.h"
#include "settings/country_names.h"
#include "settings/select_country_item.h"

namespace DuiLib {
class CButtonUI;
class CCheckBoxUI;
class CContainerUI;
class CLabelUI;
class CListUI;
class CRichEditUI;
}  // namespace DuiLib

// The settings window's side: the user confirmed a choice.
class ICountrySelectionDoneSink {
 public:
  virtual void OnCountrySelectionDone(const std::vector<Brm::CStringT<wchar_t>>& countries,
                                      bool includeTollfree) = 0;

 protected:
  ~ICountrySelectionDoneSink() = default;
};

class CSelectCountries : public CKUIWindowBaseImpl,
                         public IOnClickCountrySink,
                         public DuiLib::IMessageFilterUI {
 public:
  // `names` (code -> display name) and `sink` belong to the settings
  // window and outlive the picker; a code missing from `names` gets an
  // empty entry when it is looked up.
  CSelectCountries(CountryNameMap* names, ICountrySelectionDoneSink* sink);
  ~CSelectCountries() override;

  // Opens the picker over `parent` with `info`: a visible picker is brought
  // to the front as it is; otherwise the window is made when there is none,
  // filled, centred on the parent and shown. False when no window could be
  // made.
  bool Open(HWND parent, const DialinCountryInfo& info);

  // Takes the countries, the choice and the toll-free flags of `info`,
  // sorts the rows and applies the filter.
  void SetCountryData(const DialinCountryInfo& info);

  // IOnClickCountrySink: a row's check box changed.
  void OnClickCountry(Brm::CStringT<wchar_t> code, bool checked) override;
  // DuiLib::IMessageFilterUI: the keys of the search box (Space, Enter,
  // Up and Down act on the list's current row).
  LRESULT MessageHandler(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override;
  DuiLib::CControlUI* CreateControl(LPCWSTR className) override;

  const std::vector<Brm::CStringT<wchar_t>>& GetSelectedCodes() const { return selected_; }
  // The countries in list order, {code, name}.
  const std::vector<std::pair<Brm::CStringT<wchar_t>, Brm::CStringT<wchar_t>>>& GetEntries() const {
    return entries_;
  }
  bool IsIncludeTollFree() const { return includeTollFree_; }
  // Rows matching the last non-empty filter.
  int GetMatchCount() const { return matchCount_; }

 protected:
  const wchar_t* GetWindowClassName() const override { return L"CSelectCountriesForTelephony"; }
  UINT GetClassStyle() const override { return CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS; }
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnNotify(DuiLib::TNotifyUI& msg) override;
  void OnDialogOK() override;
  void OnDialogCancel() override;

 private:
  void OnLayoutBuilt();
  void ReleaseControls();
  void ApplyFilter();
  void SyncSelection();
  void OnSearchTextChanged();
  void FinishSelection();
  // The name of `code`, entered empty into the map when missing.
  Brm::CStringT<wchar_t> NameOf(const Brm::CStringT<wchar_t>& code);
  CSelectCountryItem* RowAt(int index) const;
  bool IsSelected(const Brm::CStringT<wchar_t>& code) const;
  // Up and Down: the next selectable row, wrapping around.
  void MoveCurrentRow(int step);

  DuiLib::CLabelUI* introduction_ = nullptr;
  DuiLib::CRichEditUI* search_ = nullptr;
  DuiLib::CLabelUI* selectedTitle_ = nullptr;
  DuiLib::CRichEditUI* selectedText_ = nullptr;
  DuiLib::CCheckBoxUI* tollFree_ = nullptr;
  DuiLib::CButtonUI* done_ = nullptr;
  DuiLib::CListUI* list_ = nullptr;
  // Not reset at WM_DESTROY: it goes with the paint manager.
  DuiLib::CContainerUI* selector_ = nullptr;

  CountryNameMap* names_;  // not owned
  std::vector<Brm::CStringT<wchar_t>> selected_;
  std::vector<std::pair<Brm::CStringT<wchar_t>, Brm::CStringT<wchar_t>>> entries_;
  bool tollFreeOffered_ = false;
  bool includeTollFree_ = false;
  Brm::CStringT<wchar_t> filter_;
  int matchCount_ = 0;
  ICountrySelectionDoneSink* sink_;  // not owned
};
