/*
 * Drives the search popup of an attached box: text typed into the box's edit filters the
 * candidates by address or display name, and matches not yet chosen appear in a popup placed along
 * the box. Notifications from the edit start a search or hide the popup, a pre-message filter
 * passes navigation keys to it, and a choice comes back through OnSearchResultChosen as a new
 * element in the box. A counter of running popup calls decides whether hiding may also destroy the
 * window.
 */
#include "settings/buddy_select_handler.h"

#include <windows.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>

#include "duilib/controls/rich_edit_ui.h"
#include "duilib/core/high_dpi.h"
#include "settings/buddy_select_box.h"

namespace {

// WS_EX_NOACTIVATE keeps a click on the popup from making it the active window, so typing can go
// on in the box.
constexpr DWORD kResultsStyle = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
constexpr DWORD kResultsExStyle = WS_EX_NOACTIVATE | WS_EX_WINDOWEDGE;
constexpr int kGapFromBox = 2;  // logical units between the box and its results

std::wstring Lower(const wchar_t* text) {
  std::wstring lower(text != nullptr ? text : L"");
  if (!lower.empty()) ::CharLowerBuffW(&lower[0], static_cast<DWORD>(lower.size()));
  return lower;
}

}  // namespace

CBuddySelectHandler::CBuddySelectHandler(DuiLib::CPaintManagerUI* manager,
                                         DuiLib::IDialogBuilderCallback* callback)
    : manager_(manager), callback_(callback) {}

CBuddySelectHandler::~CBuddySelectHandler() {
  DestroyResults();
  Attach(nullptr);
}

// Undoes both hooks of the old box before taking the new one; null just detaches. The edit's
// delegate and the message filter refer to this object, so the destructor calls this to remove
// them before it is gone.
void CBuddySelectHandler::Attach(CBuddySelectBoxUI* box) {
  if (box_ != nullptr && box_->GetRichEdit() != nullptr) {
    if (DuiLib::CPaintManagerUI* manager = box_->GetManager()) manager->RemovePreMessageFilter(this);
    box_->GetRichEdit()->OnNotify -= DuiLib::MakeDelegate(this, &CBuddySelectHandler::OnEditNotify);
  }
  box_ = box;
  if (box_ != nullptr && box_->GetRichEdit() != nullptr) {
    box_->GetRichEdit()->OnNotify += DuiLib::MakeDelegate(this, &CBuddySelectHandler::OnEditNotify);
    if (DuiLib::CPaintManagerUI* manager = box_->GetManager()) manager->AddPreMessageFilter(this);
  }
}

// Leaves entry untouched when no candidate has this address; OnSearchResultChosen passes an empty
// one and then shows the address instead of a name.
void CBuddySelectHandler::GetSearchResultEntry(const Brm::CStringT<wchar_t>& email, PersonEntry& entry) {
  for (const PersonEntry& candidate : candidates_) {
    if (candidate.email == email) {
      entry = candidate;
      return;
    }
  }
}

void CBuddySelectHandler::FilterCandidates() {
  results_.clear();
  if (box_ == nullptr) return;
  Brm::CStringT<wchar_t> text = box_->GetEditText();
  text.Trim();
  // Both sides lower-cased: a typed "ann" finds "Ann Lee" and "ANN@X.COM".
  const std::wstring wanted = Lower(text.c_str());
  std::vector<std::pair<std::wstring, size_t>> found;  // lower-cased address, candidate
  found.reserve(candidates_.size());
  for (size_t i = 0; i < candidates_.size(); ++i) {
    std::wstring email = Lower(candidates_[i].email.c_str());
    const bool match = wanted.empty() || email.find(wanted) != std::wstring::npos ||
                       Lower(candidates_[i].displayName.c_str()).find(wanted) != std::wstring::npos;
    if (match) found.emplace_back(std::move(email), i);
  }
  // Ascending ignoring case; of addresses equal but for case the first
  // candidate stays.
  std::stable_sort(found.begin(), found.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t i = 0; i < found.size(); ++i) {
    if (i > 0 && found[i].first == found[i - 1].first) continue;
    results_.push_back(candidates_[found[i].second].email);
  }
}

void CBuddySelectHandler::ShowResults() {
  if (box_ == nullptr) return;
  std::set<Brm::CStringT<wchar_t>> chosen;
  box_->GetElementKeys(chosen);
  std::vector<Brm::CStringT<wchar_t>> shown;
  for (const Brm::CStringT<wchar_t>& email : results_) {
    if (chosen.count(email) == 0) shown.push_back(email);
  }
  if (shown.empty()) {
    HideResults();
    return;
  }
  DuiLib::CPaintManagerUI* manager = box_->GetManager();
  if (manager == nullptr) return;
  HWND paintWindow = manager->GetPaintWindow();
  // Only the top-left corner is converted to screen coordinates; the rectangle is then shifted by
  // the difference and keeps its size. If {10, 20, 210, 44} has its corner mapped to (500, 300),
  // it becomes {500, 300, 700, 324}.
  RECT box = box_->GetPos(false);
  POINT corner = {box.left, box.top};
  DuiLib::CHighDpi::ClientToScreenHdpi(paintWindow, &corner, manager);
  ::OffsetRect(&box, corner.x - box.left, corner.y - box.top);

  // A popup that was merely hidden still has its window and is used again; one whose window is
  // gone is discarded and created anew.
  if (resultsWnd_ != nullptr && !::IsWindow(resultsWnd_->GetHWND())) DestroyResults();
  if (resultsWnd_ == nullptr) {
    resultsWnd_ = new CSearchResultsWnd();
    if (resultsWnd_->Create(paintWindow, nullptr, kResultsStyle, kResultsExStyle, 0, 0, 0, 0, nullptr,
                            0xFFFFFFFF, nullptr, false) == nullptr) {
      DestroyResults();
      return;
    }
  }
  resultsWnd_->SetResultsSink(this);
  resultsWnd_->SetOwnerControl(box_);
  resultsWnd_->SetResults(shown, true);
  resultsWnd_->SetMaxVisibleRows(maxResultRows_);
  resultsWnd_->ShowAlong(box, kGapFromBox);
}

void CBuddySelectHandler::HideResults() {
  if (resultsWnd_ == nullptr) return;
  if (inPopupCall_ > 0) {
    // The popup is still inside the message that made the choice: hide it
    // now, destroy it on the next search or with the handler.
    ::ShowWindow(resultsWnd_->GetHWND(), SW_HIDE);
    return;
  }
  DestroyResults();
}

void CBuddySelectHandler::DestroyResults() {
  if (resultsWnd_ == nullptr) return;
  if (::IsWindow(resultsWnd_->GetHWND())) ::DestroyWindow(resultsWnd_->GetHWND());
  delete resultsWnd_;
  resultsWnd_ = nullptr;
}

bool CBuddySelectHandler::IsResultsVisible() const {
  return resultsWnd_ != nullptr && ::IsWindow(resultsWnd_->GetHWND()) &&
         ::IsWindowVisible(resultsWnd_->GetHWND());
}

void CBuddySelectHandler::Search() {
  FilterCandidates();
  ShowResults();
}

void CBuddySelectHandler::OnSearchResultChosen(const Brm::CStringT<wchar_t>& email,
                                               CBuddySelectBoxUI* owner) {
  if (owner == nullptr || owner != box_ || box_->GetRichEdit() == nullptr) return;
  // The search below hides the popup when no match is left, while the popup may still be on the
  // call stack. The raised counter makes HideResults keep the object alive.
  ++inPopupCall_;
  DuiLib::CRichEditUI* edit = box_->GetRichEdit();
  edit->SetFocus();
  std::set<Brm::CStringT<wchar_t>> chosen;
  box_->GetElementKeys(chosen);
  if (chosen.count(email) == 0 && box_->IsMultiElements()) {
    if (CBuddySelectBoxElementUI* element = BuildBuddyElement(callback_, manager_)) {
      if (box_->Add(element)) {
        PersonEntry entry;
        GetSearchResultEntry(email, entry);
        element->SetText(entry.displayName.IsEmpty() ? email.c_str() : entry.displayName.c_str());
        // The address is the key because ShowResults leaves out addresses found among the box's
        // element keys, so the search below no longer offers this person.
        element->SetKey(email);
      } else {
        // A refused element has no owner yet, so it is freed here.
        delete element;
      }
    }
    edit->SetText(L"");
    Search();
  }
  --inPopupCall_;
}

bool CBuddySelectHandler::OnEditNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (msg == nullptr || box_ == nullptr || msg->pSender != box_->GetRichEdit()) return true;
  if (msg->sType == L"textchanged" || msg->sType == L"setfocus") {
    Search();
  } else if (msg->sType == L"killfocus" && !box_->GetRichEdit()->IsFocused()) {
    HideResults();
  }
  return true;
}

LRESULT CBuddySelectHandler::MessageHandler(UINT message, WPARAM wParam, LPARAM, bool& handled) {
  // With no visible popup the keys stay unhandled, so Enter and the arrows keep their usual effect
  // in the edit.
  if (message != WM_KEYDOWN || !IsResultsVisible()) return 0;
  switch (wParam) {
    case VK_RETURN:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
      // A key can lead to a choice, and OnSearchResultChosen raises the counter again. A count,
      // unlike a flag, stays above zero until this outer call has ended.
      ++inPopupCall_;
      resultsWnd_->OnNavigationKey(static_cast<UINT>(wParam));
      --inPopupCall_;
      handled = true;
      break;
    case VK_ESCAPE:
      HideResults();
      handled = true;
      break;
    default:
      break;
  }
  return 0;
}
