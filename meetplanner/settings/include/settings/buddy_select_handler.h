// CBuddySelectHandler: runs the search of a person picker. It filters the
// candidates by what the picker's edit holds (e-mail address, else display
// name, both ignoring letter case), shows the matches that are not chosen
// yet in the results popup under the picker, and adds the person the user
// chooses there. While the popup shows, Enter and the arrow keys typed in
// the edit go to the popup and Escape closes it.
#pragma once

#include <windows.h>

#include <vector>

#include "brm/text/cstring.h"
#include "duilib/markup/dialog_builder.h"
#include "duilib/window/paint_manager_ui.h"
#include "meetplanner/records/person_entry.h"
#include "settings/search_results_wnd.h"

class CBuddySelectBoxUI;

class CBuddySelectHandler : public ISearchResultsWndSink, public DuiLib::IMessageFilterUI {
 public:
  CBuddySelectHandler(DuiLib::CPaintManagerUI* manager, DuiLib::IDialogBuilderCallback* callback);
  ~CBuddySelectHandler() override;
  CBuddySelectHandler(const CBuddySelectHandler&) = delete;
  CBuddySelectHandler& operator=(const CBuddySelectHandler&) = delete;

  // Null detaches.
  void Attach(CBuddySelectBoxUI* box);
  void SetCandidates(const std::vector<PersonEntry>& candidates) { candidates_ = candidates; }
  void SetMaxResultRows(int rows) { maxResultRows_ = rows; }

  // The candidates' addresses that match the edit's text, sorted ignoring
  // case, each once.
  void FilterCandidates();
  const std::vector<Brm::CStringT<wchar_t>>& GetResults() const { return results_; }
  void ShowResults();
  void HideResults();
  bool IsResultsVisible() const;
  CSearchResultsWnd* GetResultsWindow() const { return resultsWnd_; }

  void OnSearchResultChosen(const Brm::CStringT<wchar_t>& email, CBuddySelectBoxUI* owner) override;
  void GetSearchResultEntry(const Brm::CStringT<wchar_t>& email, PersonEntry& entry) override;
  LRESULT MessageHandler(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override;

 private:
  bool OnEditNotify(void* param);
  void Search();
  void DestroyResults();

  CBuddySelectBoxUI* box_ = nullptr;  // not owned
  std::vector<Brm::CStringT<wchar_t>> results_;
  DuiLib::CPaintManagerUI* manager_ = nullptr;
  DuiLib::IDialogBuilderCallback* callback_ = nullptr;
  CSearchResultsWnd* resultsWnd_ = nullptr;  // owned
  int maxResultRows_ = 0;
  std::vector<PersonEntry> candidates_;
  // Set while the popup calls back into the handler: the popup is then
  // only hidden, as its window is still handling the message that chose.
  int inPopupCall_ = 0;
};
