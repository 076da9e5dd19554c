// One row of the dial-in country picker: a list row holding the check box
// "chk_country" (layout 504) that names the country. The row reports each
// change of its check box to its sink; it stays selectable while its check
// box is disabled, so the keyboard can still reach it.
//
// CSelectCountryItemProxy: the row's accessibility object, reporting the
// check box's state with the row's own. CVerticalLayoutUIWithFocusBorder:
// a layout that draws the focus frame instead of its border while it has a
// border size.
#pragma once

#include "brm/text/cstring.h"
#include "duilib/accessibility/acc_list_item_proxies.h"
#include "duilib/controls/list_container_element_ui.h"
#include "duilib/layouts/vertical_layout_ui.h"

namespace DuiLib {
class CCheckBoxUI;
class CControlUI;
class CPaintManagerUI;
class IDialogBuilderCallback;
}  // namespace DuiLib

// Told of each change of a row's check box, by the user or the program.
class IOnClickCountrySink {
 public:
  virtual void OnClickCountry(Brm::CStringT<wchar_t> code, bool checked) = 0;

 protected:
  ~IOnClickCountrySink() = default;
};

class CSelectCountryItem : public DuiLib::CListContainerElementUI {
 public:
  // Builds the row's content from `rowLayout` (the markup of layout 504)
  // with `callback` and `manager`; the row is 20 logical units high.
  CSelectCountryItem(DuiLib::CPaintManagerUI* manager, DuiLib::IDialogBuilderCallback* callback,
                     const wchar_t* rowLayout, const Brm::CStringT<wchar_t>& code,
                     const Brm::CStringT<wchar_t>& name, bool checked, IOnClickCountrySink* sink);

  LPCWSTR GetClass() const override { return L"SelectCountryItem"; }
  LPVOID GetInterface(LPCWSTR name) override;
  void DoInit() override;
  // The current-row highlight: the check box's text turns white on it.
  bool Select(bool select = true) override;
  // A row hidden while current loses the highlight with the selection.
  void SetVisible(bool visible = true) override;
  // Enables or disables the check box only; the row stays enabled.
  void SetEnabled(bool enable = true) override;
  DuiLib::CDuiString GetAccDisplayName() override { return accName_.c_str(); }
  DuiLib::CAccProxyObject* GetAccProxyObject() override;

  const Brm::CStringT<wchar_t>& GetCode() const { return code_; }
  const Brm::CStringT<wchar_t>& GetCountryName() const { return name_; }
  DuiLib::CCheckBoxUI* GetCheckBox() const { return checkBox_; }
  bool IsCheckBoxEnabled() const;
  bool IsChecked() const;
  // Sets the check box; a change reports to the sink as a click does.
  void SetCheck(bool checked);

 private:
  bool OnCheckBoxNotify(void* param);

  DuiLib::CCheckBoxUI* checkBox_ = nullptr;  // a child, found at DoInit
  IOnClickCountrySink* sink_;                // not owned
  Brm::CStringT<wchar_t> code_;
  Brm::CStringT<wchar_t> name_;
  Brm::CStringT<wchar_t> accName_;
  bool initialCheck_;
  DWORD textColor_ = 0;  // the check box's colour as the layout set it
};

class CSelectCountryItemProxy : public DuiLib::CAccListItemContainerProxy {
 public:
  // FOCUSED and SELECTED while the row is the current one, INVISIBLE,
  // UNAVAILABLE, and CHECKED while the row's check box is checked.
  DWORD GetControlStatus(DuiLib::CControlUI* control) override;
};

// The control as a check box, null when it is none.
DuiLib::CCheckBoxUI* AsCheckBox(DuiLib::CControlUI* control);

class CVerticalLayoutUIWithFocusBorder : public DuiLib::CVerticalLayoutUI {
 public:
  void PaintBorder(HDC hDC) override;
};
