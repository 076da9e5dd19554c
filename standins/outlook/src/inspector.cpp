/*
 * Implements one item's inspector and the collection that lists the open ones. An inspector joins
 * a shared WindowState, which holds the item id, size and open flag, to a real window that exists
 * between CreateWindowNow and DestroyWindow. Script-style calls arrive at InvokeMember by DISPID
 * and reach the item through the host, by the id in that state. Size works with or without the
 * real window, since the state keeps the last known numbers.
 */
#include "inspector.h"

#include "appointment_item.h"
#include "bridge/client_text.h"
#include "explorer.h"
#include "host.h"
#include "office/outlook_interfaces.h"
#include "recipients.h"
#include "word_document.h"

namespace {
// One enumeration serves both classes below; each lists just its own names in its constructor, so
// the ids need not start at 1 in the collection.
enum : DISPID { kCurrentItem = 1, kWordEditor, kWidth, kHeight, kClose, kCount, kItem };
constexpr long kDefaultWidth = 900;
constexpr long kDefaultHeight = 700;
}  // namespace

CInspector::CInspector(CHost* host, std::shared_ptr<WindowState> window)
    : CHostObject({{L"CurrentItem", kCurrentItem},
                   {L"WordEditor", kWordEditor},
                   {L"Width", kWidth},
                   {L"Height", kHeight},
                   {L"Close", kClose}},
                  {__uuidof(outlook::InspectorEvents_10)}),
      host_(host),
      window_(std::move(window)) {
  // The parameter has been moved from by now, so the member must be used. The defaults overwrite
  // whatever size the shared state held.
  window_->width = kDefaultWidth;
  window_->height = kDefaultHeight;
}

void CInspector::CreateWindowNow(const std::string& caption) {
  frame_ = CTopLevelWindow::Inspector(Utf8ToWide(caption.c_str()).c_str(), window_->width, window_->height);
}

void CInspector::DestroyWindow() {
  frame_.Close();
}

STDMETHODIMP CInspector::GetWindow(HWND* window) {
  if (window == nullptr) return E_POINTER;
  *window = frame_.get();
  // Before CreateWindowNow and after DestroyWindow there is no handle: the caller gets null and
  // E_FAIL.
  return *window ? S_OK : E_FAIL;
}

EventOutcome CInspector::FireInspectorEvent(DISPID id, const char* name) {
  const EventOutcome outcome = Fire(__uuidof(outlook::InspectorEvents_10), id, {}, false);
  host_->RecordEvent(Label(), name, "", false, false, outcome.sinks);
  return outcome;
}

HRESULT CInspector::Size(bool width, WORD flags, const CDispatchArgs& args, VARIANT* result) {
  long& size = width ? window_->width : window_->height;
  if (IsPut(flags)) {
    long value = 0;
    // Zero and negative sizes are refused before anything is stored, so a failed put leaves both
    // the state and the window as they were.
    if (!args.GetPutLong(&value) || value <= 0) return DISP_E_TYPEMISMATCH;
    size = value;
    // Both dimensions are passed although one changed: setting Width to 1000 on a new inspector
    // resizes it to 1000 by 700.
    frame_.Resize(window_->width, window_->height);
    return S_OK;
  }
  long outerWidth = 0, outerHeight = 0;
  // The real window may have been resized from outside, so its outer size wins and is written back
  // to the state. Without a window the stored size is the answer.
  if (frame_.OuterSize(&outerWidth, &outerHeight)) size = width ? outerWidth : outerHeight;
  SetResultLong(result, size);
  return S_OK;
}

HRESULT CInspector::InvokeMember(DISPID id, WORD flags, const CDispatchArgs& args, VARIANT* result) {
  switch (id) {
    case kCurrentItem: {
      if (CAppointmentItem* item = host_->ItemObject(window_->itemId)) {
        SetResultDispatch(result, item->AsDispatch());
      } else {
        auto mail = MakeHostObject<CMailItem>();
        SetResultDispatch(result, mail->AsDispatch());
      }
      return S_OK;
    }
    case kWordEditor: {
      CAppointmentItem* item = host_->ItemObject(window_->itemId);
      if (item == nullptr) return E_NOTIMPL;  // a mail message's editor is not served
      auto document = CreateWordDocument(item->sharedState());
      SetResultDispatch(result, document.Get());
      return S_OK;
    }
    case kWidth:
    case kHeight:
      return Size(id == kWidth, flags, args, result);
    case kClose: {
      long saveMode = 1;  // olSave 0, olDiscard 1
      args.GetLong(0, &saveMode);
      CAppointmentItem* item = host_->ItemObject(window_->itemId);
      // A failed save leaves the inspector open, yet the call itself still reports success.
      if (saveMode == 0 && item && !host_->SaveItem(item)) return S_OK;
      // The object outlives its window, so a second Close must not close it again in the host.
      if (window_->open) host_->CloseInspector(this);
      return S_OK;
    }
  }
  return DISP_E_MEMBERNOTFOUND;
}

CInspectors::CInspectors(CHost* host)
    : CHostObject({{L"Count", kCount}, {L"Item", kItem}}, {__uuidof(outlook::InspectorsEvents)}),
      host_(host) {}

std::vector<CInspector*> CInspectors::Open() const {
  std::vector<CInspector*> open;
  for (const auto& inspector : inspectors_) {
    // Closed inspectors stay in the list, so positions count the open ones alone: with the second
    // of three closed, Count is 2 and open[1] is the third. The returned pointers are borrowed
    // from the collection.
    if (inspector->window().open) open.push_back(inspector.Get());
  }
  return open;
}

CInspector* CInspectors::Find(int itemId) const {
  for (CInspector* inspector : Open()) {
    if (inspector->window().itemId == itemId) return inspector;
  }
  return nullptr;
}

HRESULT CInspectors::InvokeMember(DISPID id, WORD, const CDispatchArgs& args, VARIANT* result) {
  const std::vector<CInspector*> open = Open();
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
