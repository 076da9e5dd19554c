// The person picker's token box: every chosen person is a small button (an
// element carrying the person's e-mail address as its key), and after the
// last one a rich edit takes the typed search text. Markup names
// "BuddySelectBox" and "BuddySelectBoxElement"; the window's builder callback
// creates them (CreateBuddySelectControl).
//
// The box sends "valuechanged" whenever its items change (and after a size
// change), and "click" after an element was removed. Backspace in an empty
// edit removes the last element; a click on an element removes that one.
#pragma once

#include <windows.h>

#include <set>

#include "brm/text/cstring.h"
#include "duilib/controls/button_ui.h"
#include "duilib/controls/rich_edit_ui.h"
#include "duilib/layouts/container_ui.h"
#include "duilib/markup/dialog_builder.h"
#include "duilib/window/paint_manager_ui.h"

class CBuddySelectBoxUI;

class IBuddySelectBoxElementUI {
 public:
  virtual void SetKey(const Brm::CStringT<wchar_t>& key) = 0;
  virtual Brm::CStringT<wchar_t> GetKey() const = 0;
  virtual void SetOwnerBox(CBuddySelectBoxUI* box) = 0;
  virtual CBuddySelectBoxUI* GetOwnerBox() const = 0;

 protected:
  ~IBuddySelectBoxElementUI() = default;
};

class CBuddySelectBoxElementUI : public DuiLib::CButtonUI, public IBuddySelectBoxElementUI {
 public:
  CBuddySelectBoxElementUI() = default;
  ~CBuddySelectBoxElementUI() override;

  LPVOID GetInterface(LPCWSTR name) override;
  // Clicked, never reached by Tab.
  UINT GetControlFlags() const override { return DuiLib::UIFLAG_SETCURSOR; }
  void DoInit() override;

  void SetKey(const Brm::CStringT<wchar_t>& key) override { key_ = key; }
  Brm::CStringT<wchar_t> GetKey() const override { return key_; }
  void SetOwnerBox(CBuddySelectBoxUI* box) override { box_ = box; }
  CBuddySelectBoxUI* GetOwnerBox() const override { return box_; }

 private:
  bool OnElementNotify(void* param);

  Brm::CStringT<wchar_t> key_;
  CBuddySelectBoxUI* box_ = nullptr;  // not owned
  bool subscribed_ = false;
};

class CBuddySelectBoxUI : public DuiLib::CContainerUI, public DuiLib::IMessageFilterUI {
 public:
  CBuddySelectBoxUI();
  ~CBuddySelectBoxUI() override;

  void SetText(LPCWSTR text) override;
  void SetPos(RECT rc, bool pixels = false) override;
  void DoInit() override;
  void DoEvent(DuiLib::TEventUI& event) override;
  void SetAttribute(LPCWSTR name, LPCWSTR value) override;
  SIZE EstimateSize(SIZE available, bool pixels = false) override;
  void ReLayoutSelf(UINT oldDpi, UINT newDpi) override;

  bool Add(DuiLib::CControlUI* control) override;
  bool AddAt(DuiLib::CControlUI* control, int index) override;
  bool Remove(DuiLib::CControlUI* control) override;
  bool RemoveAt(int index) override;
  void RemoveAll() override;

  LRESULT MessageHandler(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override;

  void SetPromptText(const Brm::CStringT<wchar_t>& text) { prompt_ = text; }
  Brm::CStringT<wchar_t> GetPromptText() const { return prompt_; }
  Brm::CStringT<wchar_t> GetEditText() const;
  DuiLib::CRichEditUI* GetRichEdit() const { return edit_; }
  bool IsEmpty() const;

  // Logical units, kept as pixels.
  void SetElementHeight(int height);
  void SetElementFont(int font) { elementFont_ = font; }
  void SetElementPadding(RECT padding);
  void SetElementTextPadding(RECT padding);
  void SetMultiElements(bool multi) { multi_ = multi; }
  bool IsMultiElements() const { return multi_; }
  void SetSingleLine(bool singleLine) { singleLine_ = singleLine; }
  // The control relaid out when the content changes; it also switches the
  // box's height to follow its content.
  void SetLayoutOwner(DuiLib::CControlUI* owner) { layoutOwner_ = owner; }

  // The keys of the elements, sorted; GetSelectedKeys leaves out empty ones.
  void GetElementKeys(std::set<Brm::CStringT<wchar_t>>& keys) const;
  void GetSelectedKeys(std::set<Brm::CStringT<wchar_t>>& keys) const;
  // Replaces the elements by one per non-empty key, captioned with the key.
  void SetElements(const std::set<Brm::CStringT<wchar_t>>& keys, DuiLib::IDialogBuilderCallback* callback,
                   DuiLib::CPaintManagerUI* manager);
  // The first element whose key equals `key` ignoring case; false when none.
  bool RemoveElementByKey(const Brm::CStringT<wchar_t>& key);
  void UpdateHeight();
  void EnsureEditVisible();
  // The box is the field its user sees: where the options round it scroll,
  // its whole frame comes into view with the edit that takes the focus.
  void ScrollFrameIntoView();

 private:
  bool InsertElement(DuiLib::CControlUI* control, int index);
  bool RemoveItem(DuiLib::CControlUI* control);
  void ClearElements();
  void SendValueChanged();
  void RequestLayout();
  int LineHeight(int available) const;
  // The edit's fit width, within its minimum and maximum (pixels).
  int EditFitWidth() const;
  RECT ClientRect();
  bool OnEditNotify(void* param);
  bool OnBoxSize(void* param);

  DuiLib::CRichEditUI* edit_ = nullptr;
  Brm::CStringT<wchar_t> prompt_;
  int elementFont_ = -1;
  RECT elementTextPadding_ = {0, 0, 0, 0};
  RECT elementPadding_ = {0, 0, 0, 0};
  int elementHeight_ = 0;
  bool multi_ = true;
  bool singleLine_ = false;
  DuiLib::CControlUI* layoutOwner_ = nullptr;  // not owned
  bool initialised_ = false;
};

// "BuddySelectBox" and "BuddySelectBoxElement" for a builder callback; null
// for any other name.
DuiLib::CControlUI* CreateBuddySelectControl(LPCWSTR className);

// One element built from layout 500 of the resource module; null when the
// layout is missing or its root is no element.
CBuddySelectBoxElementUI* BuildBuddyElement(DuiLib::IDialogBuilderCallback* callback,
                                            DuiLib::CPaintManagerUI* manager);
