// Control lookup: the name map, the tree searches and their callbacks, the
// option groups and the factory of the built-in control classes.
#include <cwchar>
#include <functional>
#include <map>
#include <new>
#include <string>

#include "duilib/accessibility/acc_proxy_object.h"
#include "duilib/controls/bubble_box_ui.h"
#include "duilib/controls/bubble_button_ui.h"
#include "duilib/controls/bubble_option_ui.h"
#include "duilib/controls/button_layout_ui.h"
#include "duilib/controls/button_ui.h"
#include "duilib/controls/calendar_ui.h"
#include "duilib/controls/control_ui.h"
#include "duilib/layouts/child_layout_ui.h"
#include "duilib/layouts/container_ui.h"

#include "duilib/controls/combo_ui.h"
#include "duilib/controls/edit_style_layout_ui.h"
#include "duilib/controls/edit_ui.h"
#include "duilib/controls/gif_image_ui.h"
#include "duilib/controls/group_box_ui.h"
#include "duilib/controls/html_rich_edit_ui.h"
#include "duilib/controls/icon_ui.h"
#include "duilib/controls/label_ui.h"
#include "duilib/controls/list_container_element_ui.h"
#include "duilib/controls/list_element_ui.h"
#include "duilib/controls/list_header_ui.h"
#include "duilib/controls/list_ui.h"
#include "duilib/controls/meeting_number_edit_ui.h"
#include "duilib/controls/option_ui.h"
#include "duilib/controls/progress_ui.h"
#include "duilib/controls/rich_edit_ui.h"
#include "duilib/controls/round_button_ui.h"
#include "duilib/controls/slider_ui.h"
#include "duilib/controls/tab_bar_item_ui.h"
#include "duilib/controls/tab_bar_ui.h"
#include "duilib/controls/text_ui.h"
#include "duilib/controls/vtable_ui.h"
#include "duilib/controls/win_object_ui.h"
#include "duilib/layouts/horizontal_layout_ui.h"
#include "duilib/layouts/scroll_bar_ui.h"
#include "duilib/layouts/tab_layout_ui.h"
#include "duilib/layouts/tile_layout_ui.h"
#include "duilib/layouts/vertical_layout_ui.h"
#include "duilib/window/paint_manager_ui.h"

namespace DuiLib {
namespace {

// The search record of FindSubControlByClass.
struct ClassSearch {
  // Both pointers are borrowed from the running search: the caller's class name and the manager's
  // m_aFoundControls, whose length tells the callback which match is wanted.
  LPCWSTR className;
  CStdPtrArray* slots;
};

// Gives every control class the same plain function signature, so that the factory table can hold
// them. When memory runs out it returns null instead of throwing.
template <typename Control>
CControlUI* Make() {
  return new (std::nothrow) Control;
}

// The name "*" accepts every control; any other is compared in full and with letter case.
bool ClassMatches(CControlUI* control, LPCWSTR className) {
  return wcscmp(className, L"*") == 0 || wcscmp(control->GetClass(), className) == 0;
}

}  // namespace

// Returns null even after storing a control, so that the walk goes on through the whole tree.
// Controls without a name are left out of the map.
CControlUI* CALLBACK CPaintManagerUI::__FindControlFromNameHash(CControlUI* control, LPVOID data) {
  auto* manager = static_cast<CPaintManagerUI*>(data);
  const CDuiString name = control->GetName();
  if (!name.IsEmpty()) manager->m_mNameHash.Set(name, control);
  return nullptr;
}

// The data is an int that the caller must set before the walk, since it is only incremented here.
CControlUI* CALLBACK CPaintManagerUI::__FindControlFromCount(CControlUI*, LPVOID data) {
  ++*static_cast<int*>(data);
  return nullptr;
}

// A transparent control is never the answer itself, so the search can go on to others at the same
// point. PtInRect leaves out the right and bottom edges: a control from x 0 to 10 is hit at 9 but
// not at 10.
CControlUI* CALLBACK CPaintManagerUI::__FindControlFromPoint(CControlUI* control, LPVOID data) {
  if (control->IsTransparent()) return nullptr;
  const POINT pt = *static_cast<const POINT*>(data);
  const RECT pos = control->GetPos(true);
  return ::PtInRect(&pos, pt) ? control : nullptr;
}

// RunLayoutPass repeats this search until it returns null, so a control that still needs an update
// after SetPos would be found again.
CControlUI* CALLBACK CPaintManagerUI::__FindControlFromUpdate(CControlUI* control, LPVOID) {
  return control->IsUpdateNeeded() ? control : nullptr;
}

// Names are compared without regard to letter case, so "okbtn" finds "OkBtn".
CControlUI* CALLBACK CPaintManagerUI::__FindControlFromName(CControlUI* control, LPVOID data) {
  const CDuiString name = control->GetName();
  if (name.IsEmpty()) return nullptr;
  return _wcsicmp(name.GetData(), static_cast<LPCWSTR>(data)) == 0 ? control : nullptr;
}

// Counts matches by filling the first null slot, and returns a control only when it takes the last
// one. With index 2 there are three slots: the first two matches fill slots 0 and 1 and return
// null, the third fills slot 2 and ends the search.
CControlUI* CALLBACK CPaintManagerUI::__FindControlFromClass(CControlUI* control, LPVOID data) {
  auto* search = static_cast<ClassSearch*>(data);
  if (!ClassMatches(control, search->className)) return nullptr;
  CStdPtrArray& slots = *search->slots;
  const int count = slots.GetSize();
  for (int i = 0; i < count; ++i) {
    if (slots.GetAt(i) != nullptr) continue;
    slots.SetAt(i, control);
    return i == count - 1 ? control : nullptr;
  }
  return nullptr;
}

// The data already carries the class name, so the results go to the array of the control's own
// manager; a control without a manager is skipped.
CControlUI* CALLBACK CPaintManagerUI::__FindControlsFromClass(CControlUI* control, LPVOID data) {
  if (ClassMatches(control, static_cast<LPCWSTR>(data)) && control->GetManager() != nullptr) {
    control->GetManager()->m_aFoundControls.Add(control);
  }
  return nullptr;
}

// Compares addresses only and never reads through the data, so the pointer may belong to a control
// that is already gone.
CControlUI* CALLBACK CPaintManagerUI::__FindControlFromPtr(CControlUI* control, LPVOID data) {
  return control == data ? control : nullptr;
}

// Looks only in the map and does not walk the tree, so a control that was never entered there is
// not found, unlike with FindSubControlByName.
CControlUI* CPaintManagerUI::FindControl(LPCWSTR name) const {
  return static_cast<CControlUI*>(m_mNameHash.Find(name));
}

CControlUI* CPaintManagerUI::FindControl(POINT pt) const {
  return FindSubControlByPoint(nullptr, pt);
}

// A null parent means the whole tree from the root. The point is passed by address, which is
// enough because the search ends before this method returns.
CControlUI* CPaintManagerUI::FindSubControlByPoint(CControlUI* parent, POINT pt) const {
  if (parent == nullptr) parent = m_pRoot;
  if (parent == nullptr) return nullptr;
  return parent->FindControl(__FindControlFromPoint, &pt, UIFIND_VISIBLE | UIFIND_HITTEST | UIFIND_TOP_FIRST);
}

// The null check on the name matters because the callback hands it straight to _wcsicmp. The
// const_cast only fits the callback's untyped parameter; the name is not changed.
CControlUI* CPaintManagerUI::FindSubControlByName(CControlUI* parent, LPCWSTR name) const {
  if (parent == nullptr) parent = m_pRoot;
  if (parent == nullptr || name == nullptr) return nullptr;
  return parent->FindControl(__FindControlFromName, const_cast<LPWSTR>(name), UIFIND_ALL);
}

// The index counts from zero in the order of the walk; fewer matches than index + 1 give null.
CControlUI* CPaintManagerUI::FindSubControlByClass(CControlUI* parent, LPCWSTR className, int index) {
  if (parent == nullptr) parent = m_pRoot;
  if (parent == nullptr || className == nullptr || index < 0) return nullptr;
  // The callback takes a null slot as free, so the count relies on the slots being null when the
  // walk starts. This is the same array that FindSubControlsByClass returns, so an earlier result
  // does not outlive this call.
  m_aFoundControls.Resize(index + 1);
  ClassSearch search = {className, &m_aFoundControls};
  return parent->FindControl(__FindControlFromClass, &search, UIFIND_ALL);
}

// Null means a missing root or class name; no match gives an empty array instead. The array
// belongs to the manager and is overwritten by the next search by class, so callers must not
// delete it and should copy what they want to keep.
CStdPtrArray* CPaintManagerUI::FindSubControlsByClass(CControlUI* parent, LPCWSTR className, UINT flags) {
  if (parent == nullptr) parent = m_pRoot;
  if (parent == nullptr || className == nullptr) return nullptr;
  m_aFoundControls.Empty();
  parent->FindControl(__FindControlsFromClass, const_cast<LPWSTR>(className), flags);
  return &m_aFoundControls;
}

// Tells whether an address is still a control of this tree before anyone uses it. The address must
// be that of the CControlUI itself, because it is compared as it stands.
CControlUI* CPaintManagerUI::FindControlByPtr(const void* control) const {
  if (m_pRoot == nullptr) return nullptr;
  return m_pRoot->FindControl(__FindControlFromPtr, const_cast<void*>(control), UIFIND_ALL);
}

// The first control of a name creates its group, and the map entry then owns that array. Adding a
// control twice returns false and leaves the group as it was.
bool CPaintManagerUI::AddOptionGroup(LPCWSTR groupName, CControlUI* control) {
  if (auto* group = static_cast<CStdPtrArray*>(m_mOptionGroup.Find(groupName))) {
    if (group->Find(control) >= 0) return false;
    return group->Add(control);
  }
  auto* group = new (std::nothrow) CStdPtrArray(6);
  if (group == nullptr) return false;
  group->Add(control);
  m_mOptionGroup.Insert(groupName, group);
  return true;
}

// Returns the live array, or null for an unknown name. RemoveOptionGroup deletes it with its last
// member, so the pointer must not be kept across removals.
CStdPtrArray* CPaintManagerUI::GetOptionGroup(LPCWSTR groupName) {
  return static_cast<CStdPtrArray*>(m_mOptionGroup.Find(groupName));
}

void CPaintManagerUI::RemoveOptionGroup(LPCWSTR groupName, CControlUI* control) {
  auto* group = static_cast<CStdPtrArray*>(m_mOptionGroup.Find(groupName));
  if (group == nullptr) return;
  const int index = group->Find(control);
  if (index >= 0) group->Remove(index);
  // An emptied group goes at once, array and map entry together, so that no entry is left pointing
  // at freed memory; the next AddOptionGroup with this name starts afresh.
  if (group->IsEmpty()) {
    delete group;
    m_mOptionGroup.Remove(groupName);
  }
}

void CPaintManagerUI::RemoveAllOptionGroups() {
  // The map holds untyped pointers and cannot delete the arrays itself, so they are freed through
  // their keys before RemoveAll drops the entries.
  for (int i = 0; i < m_mOptionGroup.GetSize(); ++i) {
    if (const wchar_t* key = m_mOptionGroup.GetAt(i))
      delete static_cast<CStdPtrArray*>(m_mOptionGroup.Find(key));
  }
  m_mOptionGroup.RemoveAll();
}

CControlUI* CPaintManagerUI::CreateControl(LPCWSTR name) {
  // The lookup below builds a std::wstring from the name, which must not be done with null.
  if (name == nullptr) return nullptr;
  using Factory = CControlUI* (*)();
  // The built-in classes by element name, compared exactly. The other
  // controls of layouts join this table with their classes.
  static const std::map<std::wstring, Factory> kFactories = {
      {L"p", &Make<CControlUI>},
      {L"Control", &Make<CControlUI>},
      {L"Container", &Make<CContainerUI>},
      {L"ScrollBar", &Make<CScrollBarUI>},
      {L"VBox", &Make<CVerticalLayoutUI>},
      {L"VerticalLayout", &Make<CVerticalLayoutUI>},
      {L"HBox", &Make<CHorizontalLayoutUI>},
      {L"HorizontalLayout", &Make<CHorizontalLayoutUI>},
      {L"TabBox", &Make<CTabLayoutUI>},
      {L"TabLayout", &Make<CTabLayoutUI>},
      {L"TileLayout", &Make<CTileLayoutUI>},
      {L"TileItem", &Make<CTileItemUI>},
      {L"ChildLayout", &Make<CChildLayoutUI>},
      {L"EditStyleLayout", &Make<CEditStyleLayoutUI>},
      {L"BubbleBox", &Make<CBubbleBoxUI>},
      {L"Progress", &Make<CProgressUI>},
      {L"Slider", &Make<CSliderUI>},
      {L"BubbleButton", &Make<CBubbleButtonUI>},
      {L"ButtonLayout", &Make<CButtonLayoutUI>},
      {L"BubbleOption", &Make<CBubbleOptionUI>},
      {L"VerticalTabBar", &Make<CVerticalTabBarUI>},
      {L"HorizontalTabBar", &Make<CHorizontalTabBarUI>},
      {L"HorizontalTabExBar", &Make<CHorizontalTabBarExUI>},
      {L"TabBarSimpleItem", &Make<CTabBarSimpleItemUI>},
      {L"TabBarBubbleItem", &Make<CTabBarBubbleItemUI>},
      {L"Label", &Make<CLabelUI>},
      {L"Text", &Make<CTextUI>},
      {L"Button", &Make<CButtonUI>},
      {L"MultiImageButton", &Make<CMultiImageButtonUI>},
      {L"Option", &Make<COptionUI>},
      {L"CheckBox", &Make<CCheckBoxUI>},
      {L"GroupBox", &Make<CGroupBoxUI>},
      {L"Icon", &Make<CIconUI>},
      {L"RoundButton", &Make<CRoundButtonUI>},
      {L"WinObject", &Make<CWinObjectUI>},
      {L"RichEdit", &Make<CRichEditUI>},
      {L"HtmlRichEdit", &Make<CHtmlRichEditUI>},
      {L"Edit", &Make<CEditUI>},
      {L"MeetingNumberEdit", &Make<CMeetingNumberEditUI>},
      {L"Calendar", &Make<CCalendarUI>},
      {L"GifImage", &Make<CGifImageUI>},

      {L"List", &Make<CListUI>},
      {L"ListHeader", &Make<CListHeaderUI>},
      {L"ListHeaderItem", &Make<CListHeaderItemUI>},
      {L"ListLabelElement", &Make<CListLabelElementUI>},
      {L"ListTextElement", &Make<CListTextElementUI>},
      {L"ListContainerElement", &Make<CListContainerElementUI>},
      {L"Combo", &Make<CComboUI>},
      {L"VTable", &Make<CVTableUI>},
  };
  // The table is built once, on the first call, and searched with letter case: "Button" is found,
  // "button" is not.
  const auto found = kFactories.find(name);
  if (found != kFactories.end()) return found->second();
  // Layouts write the round button in any letter case.
  if (_wcsicmp(name, L"RoundButton") == 0) return new CRoundButtonUI();
  // Null also stands for a name that is not built in, so callers must check before using the
  // result.
  return nullptr;
}

LONG CPaintManagerUI::GetAccObjectId(CControlUI* control) {
  return m_accIds.IdOf(control);
}

bool CPaintManagerUI::OnGetObject(WPARAM wParam, LPARAM lParam, LRESULT& result) {
  // Object ids are 32-bit signed values. The cast drops the upper half of a 64-bit lParam, so
  // OBJID_CLIENT, which is -4, compares equal whether or not it arrived sign-extended.
  const LONG id = static_cast<LONG>(lParam);
  CAccProxyObject* proxy = nullptr;
  if (id == OBJID_CLIENT) {
    if (m_pRoot != nullptr) proxy = m_pRoot->GetAccProxyObject();
    if (proxy != nullptr) proxy->SetRootPanel(1);
  } else if (id >= CAccIdTable::kFirstId) {
    // An id this window handed out for one of its controls; the control is
    // taken only when it is still in the tree, and never read through before.
    const void* named = m_accIds.ControlOf(id);
    if (CControlUI* control = named != nullptr ? FindControlByPtr(named) : nullptr)
      proxy = control->GetAccProxyObject();
  }
  // False leaves the result untouched, so that the caller can let the message take its default
  // course.
  if (proxy == nullptr) return false;
  // The value made here must be returned as the answer to WM_GETOBJECT. The cast picks the
  // IAccessible base of the proxy, matching the interface id that is passed.
  result = ::LresultFromObject(__uuidof(IAccessible), wParam, static_cast<IAccessible*>(proxy));
  return true;
}

}  // namespace DuiLib
