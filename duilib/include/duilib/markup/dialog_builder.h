// CDialogBuilder: builds a control tree from layout markup (a resource of
// the resource module, inline text, or a file in the skin folder or skin
// zip), registers the layout's images, fonts and default attribute lists
// with the paint manager and configures its window from the root element.
// IDialogBuilderCallback: the application's own controls by class name.
#pragma once

#include <windows.h>

#include "duilib/drawing/render_engine.h"
#include "duilib/markup/markup.h"

namespace DuiLib {

class CControlUI;
class CPaintManagerUI;

class IDialogBuilderCallback {
 public:
  virtual CControlUI* CreateControl(LPCWSTR className) = 0;
  virtual CControlUI* CreateControlEx(LPCWSTR /*className*/, CPaintManagerUI* /*manager*/) { return nullptr; }
  // Called with the built tree; leaving `handled` false lets the callback's
  // module have its look (MirelInitModuleEx).
  virtual void OnCreateControlDone(CControlUI* /*root*/, UINT /*layoutId*/, bool& /*handled*/) {}

 protected:
  ~IDialogBuilderCallback() = default;
};

// What a module may export to see every tree that its callback left unhandled.
using MirelInitModuleExFn = void(__cdecl*)(CControlUI* root, UINT layoutId, CPaintManagerUI* manager);

class CDialogBuilder {
 public:
  CDialogBuilder();
  ~CDialogBuilder();
  CDialogBuilder(const CDialogBuilder&) = delete;
  CDialogBuilder& operator=(const CDialogBuilder&) = delete;

  // Loads and builds a layout: a numeric id is a resource of `type`, text
  // starting with "<" is markup, other text a file name. Null on any failure
  // (the markup keeps the parse error).
  CControlUI* Create(STRINGorID xml, LPCWSTR type = nullptr, IDialogBuilderCallback* callback = nullptr,
                     CPaintManagerUI* manager = nullptr, CControlUI* parent = nullptr);
  // Builds from the markup already loaded.
  CControlUI* Create(IDialogBuilderCallback* callback = nullptr, CPaintManagerUI* manager = nullptr,
                     CControlUI* parent = nullptr);

  CMarkup* GetMarkup();
  void GetLastErrorMessage(LPWSTR message, SIZE_T max) const;
  void GetLastErrorLocation(LPWSTR source, SIZE_T max) const;

 private:
  CControlUI* _Parse(CMarkupNode* root, CControlUI* parent = nullptr, CPaintManagerUI* manager = nullptr);
  void RegisterResources(CMarkupNode& root, CPaintManagerUI* manager);
  void ConfigureWindow(CMarkupNode& root, CPaintManagerUI* manager);
  CControlUI* CreateControlOfClass(LPCWSTR className, CPaintManagerUI* manager);
  void IncludeLayout(CMarkupNode& node, CControlUI* parent, CPaintManagerUI* manager);

  CMarkup m_xml;
  IDialogBuilderCallback* m_pCallback = nullptr;  // not owned
  LPCWSTR m_pstrtype = nullptr;                   // the resource type of a layout from a resource
};

}  // namespace DuiLib
