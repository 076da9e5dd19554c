/*
 * Builds the small tree of Word objects that a caller walks from a document down to a range of
 * text. The document leads to its windows, a window to its selection, and the selection or the
 * document's content to a CWordRange, where reading and editing take place. The objects here keep
 * no text of their own; they share ownership of one AppointmentState, which therefore lives as
 * long as any of them. A get makes a new object, so pointers from two gets are not the same.
 */
#include "word_document.h"

#include "bridge/client_text.h"
#include "office/word_interfaces.h"
#include "recipients.h"
#include "word_range.h"

namespace {

enum : DISPID { kWindows = 1, kContent, kCount, kItem, kSelection, kRange };

// Counts wide characters, the unit of range positions, and not the bytes of the UTF-8 body: an "é"
// is two bytes there but one position here.
long TextLength(AppointmentState& item) {
  return static_cast<long>(DocumentText(item).size());
}

class CWordSelection : public CHostObject {
 public:
  static platform::InterfaceTable Interfaces() { return DispatchInterfaces<CWordSelection>(); }

  explicit CWordSelection(std::shared_ptr<AppointmentState> item)
      : CHostObject({{L"Range", kRange}}), item_(std::move(item)) {}

 protected:
  HRESULT InvokeMember(DISPID id, WORD, const CDispatchArgs&, VARIANT* result) override {
    if (id != kRange) return DISP_E_MEMBERNOTFOUND;
    // Start and end are both 0, so the range is empty. Setting its text replaces nothing and puts
    // the new text in front of the body.
    auto range = MakeHostObject<CWordRange>(item_, 0, 0);
    SetResultDispatch(result, range->AsDispatch());
    return S_OK;
  }

 private:
  std::shared_ptr<AppointmentState> item_;
};

class CWordWindow : public CHostObject {
 public:
  static platform::InterfaceTable Interfaces() { return DispatchInterfaces<CWordWindow>(); }

  explicit CWordWindow(std::shared_ptr<AppointmentState> item)
      : CHostObject({{L"Selection", kSelection}}), item_(std::move(item)) {}

 protected:
  HRESULT InvokeMember(DISPID id, WORD, const CDispatchArgs&, VARIANT* result) override {
    if (id != kSelection) return DISP_E_MEMBERNOTFOUND;
    auto selection = MakeHostObject<CWordSelection>(item_);
    SetResultDispatch(result, selection->AsDispatch());
    return S_OK;
  }

 private:
  std::shared_ptr<AppointmentState> item_;
};

// One window: the inspector's editor.
class CWordWindows : public CHostObject {
 public:
  static platform::InterfaceTable Interfaces() { return DispatchInterfaces<CWordWindows>(); }

  explicit CWordWindows(std::shared_ptr<AppointmentState> item)
      : CHostObject({{L"Count", kCount}, {L"Item", kItem}}), item_(std::move(item)) {}

 protected:
  HRESULT InvokeMember(DISPID id, WORD, const CDispatchArgs& args, VARIANT* result) override {
    switch (id) {
      case kCount:
        SetResultLong(result, 1);
        return S_OK;
      case kItem:
      case DISPID_VALUE: {
        size_t index = 0;
        // The bound of 1 must agree with Count. The index is checked and then not needed, as there
        // is just one window to return.
        if (!CollectionIndex(args, 1, &index)) return DISP_E_BADINDEX;
        auto window = MakeHostObject<CWordWindow>(item_);
        SetResultDispatch(result, window->AsDispatch());
        return S_OK;
      }
    }
    return DISP_E_MEMBERNOTFOUND;
  }

 private:
  std::shared_ptr<AppointmentState> item_;
};

class CWordDocument : public CHostObject {
 public:
  static platform::InterfaceTable Interfaces() {
    return PublishedInterfaces<CWordDocument, word::_Document>();
  }

  explicit CWordDocument(std::shared_ptr<AppointmentState> item)
      : CHostObject({{L"Windows", kWindows}, {L"Content", kContent}}), item_(std::move(item)) {}

 protected:
  HRESULT InvokeMember(DISPID id, WORD, const CDispatchArgs& args, VARIANT* result) override {
    switch (id) {
      case kWindows: {
        // The collection is made in both cases. With an index, the caller's own arguments go on to
        // its Item member, so the index check there applies here as well; without one, the
        // collection itself is returned.
        auto windows = MakeHostObject<CWordWindows>(item_);
        // Windows(1) is the collection's default member called with an index.
        if (args.Count() > 0)
          return windows->Invoke(kItem, IID_NULL, 0, DISPATCH_METHOD, args.params(), result, nullptr,
                                 nullptr);
        SetResultDispatch(result, windows->AsDispatch());
        return S_OK;
      }
      case kContent: {
        // The end is the length at this moment. The new range registers itself on the item, so
        // later edits pass it to ReplaceDocumentText together with the bookmarks.
        auto range = MakeHostObject<CWordRange>(item_, 0, TextLength(*item_));
        SetResultDispatch(result, range->AsDispatch());
        return S_OK;
      }
    }
    return DISP_E_MEMBERNOTFOUND;
  }

 private:
  std::shared_ptr<AppointmentState> item_;
};

}  // namespace

// Makes a new document on each call. The caller's reference and the objects reached from it keep
// the item alive.
Microsoft::WRL::ComPtr<IDispatch> CreateWordDocument(std::shared_ptr<AppointmentState> item) {
  auto document = MakeHostObject<CWordDocument>(std::move(item));
  return Microsoft::WRL::ComPtr<IDispatch>(document->AsDispatch());
}
