// CControlUI: the base of every control. The control tree, attributes,
// layout, painting and events come with the paint manager; the notification
// pump needs only the control's name.
#pragma once

#include "duilib/dui_string.h"

namespace DuiLib {

class CControlUI {
 public:
  CControlUI() = default;
  virtual ~CControlUI() = default;
  CControlUI(const CControlUI&) = delete;
  CControlUI& operator=(const CControlUI&) = delete;

  // The control's name, empty when none; unique within its window.
  virtual CDuiString GetName() const { return m_sName; }
  virtual void SetName(const wchar_t* name) { m_sName = name; }

 private:
  CDuiString m_sName;
};

}  // namespace DuiLib
