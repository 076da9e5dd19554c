/*
 * Answers late-bound calls on an explorer window, the collection of open explorers, the selection
 * and a mail in it. Each constructor hands its base a table of names and ids, and InvokeMember
 * switches on those ids, returning DISP_E_MEMBERNOTFOUND for others. The window's open flag
 * decides whether an explorer is listed, and its folder name decides what CurrentFolder returns.
 * Selection and mail objects are made anew for each request and carry no copy of the host's data.
 */
#include "explorer.h"

#include "application.h"
#include "appointment_item.h"
#include "folder.h"
#include "host.h"
#include "office/outlook_interfaces.h"
#include "recipients.h"

namespace {
// The classes here share this one numbering, so Count and Item have the same ids in both
// collections.
enum : DISPID { kApplication = 1, kCurrentFolder, kSelection, kClose, kCount, kItem, kSubject, kClass };

constexpr long kMailClass = 43;  // OlObjectClass olMail
}  // namespace

CExplorer::CExplorer(CHost* host, std::shared_ptr<WindowState> window)
    : CHostObject({{L"Application", kApplication},
                   {L"CurrentFolder", kCurrentFolder},
                   {L"Selection", kSelection},
                   {L"Close", kClose}},
                  {__uuidof(outlook::ExplorerEvents_10)}),
      host_(host),
      window_(std::move(window)),
      frame_(CTopLevelWindow::Explorer()) {}

EventOutcome CExplorer::FireExplorerEvent(DISPID id, const char* name) {
  // The event is fired before it is recorded because the record includes the sinks from the
  // outcome.
  const EventOutcome outcome = Fire(__uuidof(outlook::ExplorerEvents_10), id, {}, false);
  host_->RecordEvent(Label(), name, "", false, false, outcome.sinks);
  return outcome;
}

HRESULT CExplorer::InvokeMember(DISPID id, WORD, const CDispatchArgs&, VARIANT* result) {
  switch (id) {
    case kApplication:
      SetResultDispatch(result, host_->application()->AsDispatch());
      return S_OK;
    case kCurrentFolder:
      // The folder is looked up by name on each call, so a change of the window's folder shows at
      // the next read.
      SetResultDispatch(result, host_->FolderNamed(window_->folder)->AsDispatch());
      return S_OK;
    case kSelection: {
      auto selection = MakeHostObject<CSelection>(host_);
      SetResultDispatch(result, selection->AsDispatch());
      return S_OK;
    }
    case kClose:
      // Closing an explorer that is already closed does nothing and still succeeds.
      if (window_->open) host_->CloseExplorer(this);
      return S_OK;
  }
  return DISP_E_MEMBERNOTFOUND;
}

STDMETHODIMP CExplorer::GetWindow(HWND* window) {
  if (window == nullptr) return E_POINTER;
  *window = frame_.get();
  // The handle still belongs to the frame; a frame without a window gives E_FAIL and a null
  // handle.
  return *window ? S_OK : E_FAIL;
}

CExplorers::CExplorers(CHost* host)
    : CHostObject({{L"Count", kCount}, {L"Item", kItem}}, {__uuidof(outlook::ExplorersEvents)}),
      host_(host) {}

// Closed explorers still held in the list are skipped. The pointers returned are borrowed from
// that list and hold no reference.
std::vector<CExplorer*> CExplorers::Open() const {
  std::vector<CExplorer*> open;
  for (const auto& explorer : explorers_) {
    if (explorer->window().open) open.push_back(explorer.Get());
  }
  return open;
}

HRESULT CExplorers::InvokeMember(DISPID id, WORD, const CDispatchArgs& args, VARIANT* result) {
  // Count and Item both work on the open explorers alone: with the second of three closed, Count
  // is 2 and the last one takes the second place.
  const std::vector<CExplorer*> open = Open();
  switch (id) {
    case kCount:
      SetResultLong(result, static_cast<long>(open.size()));
      return S_OK;
    case kItem: {
      size_t index = 0;
      if (!CollectionIndex(args, open.size(), &index)) return DISP_E_BADINDEX;
      SetResultDispatch(result, open[index]->AsDispatch());
      return S_OK;
    }
  }
  return DISP_E_MEMBERNOTFOUND;
}

CMailItem::CMailItem() : CHostObject({{L"Subject", kSubject}, {L"Class", kClass}}) {}

// The item has no state of its own, so every mail gives the same subject; a caller can tell it
// from other items by its class.
HRESULT CMailItem::InvokeMember(DISPID id, WORD, const CDispatchArgs&, VARIANT* result) {
  switch (id) {
    case kSubject:
      SetResultText(result, "Mail message");
      return S_OK;
    case kClass:
      SetResultLong(result, kMailClass);
      return S_OK;
  }
  return DISP_E_MEMBERNOTFOUND;
}

CSelection::CSelection(CHost* host) : CHostObject({{L"Count", kCount}, {L"Item", kItem}}), host_(host) {}

HRESULT CSelection::InvokeMember(DISPID id, WORD, const CDispatchArgs& args, VARIANT* result) {
  // This refers to the host's current list, so a selection object that a script keeps shows later
  // changes, and its count can differ between calls.
  const std::vector<int>& selection = host_->state().selection;
  switch (id) {
    case kCount:
      SetResultLong(result, static_cast<long>(selection.size()));
      return S_OK;
    case kItem: {
      size_t index = 0;
      if (!CollectionIndex(args, selection.size(), &index)) return DISP_E_BADINDEX;
      // This value marks a mail and is not an item's number, so it must be caught before the
      // lookup through ItemObject.
      if (selection[index] == kMailInSelection) {
        auto mail = MakeHostObject<CMailItem>();
        SetResultDispatch(result, mail->AsDispatch());
        return S_OK;
      }
      SetResultDispatch(result, host_->ItemObject(selection[index])->AsDispatch());
      return S_OK;
    }
  }
  return DISP_E_MEMBERNOTFOUND;
}
