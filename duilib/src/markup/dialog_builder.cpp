// CDialogBuilder: layout markup to a control tree. Every failure gives a
// null tree (the markup keeps the parse error); nothing here ends the
// process, since the toolkit runs inside other programs' processes.
#include "duilib/markup/dialog_builder.h"

#include <cwchar>

#include "../core/attribute_values.h"
#include "duilib/controls/control_ui.h"
#include "duilib/layouts/container_ui.h"
#include "duilib/window/paint_manager_ui.h"

namespace DuiLib {

using namespace attribute_values;

namespace {

// Includes nest at most this deep, so a layout that includes itself ends
// in an incomplete tree instead of exhausting the stack.
constexpr int kMaxIncludeDepth = 16;
// Kept outside the class because each included layout is built by a new CDialogBuilder, so a
// member would start again at 0 on every level.
int g_includeDepth = 0;  // UI thread only

// Longest include source in characters, without the terminator. The buffer needs one element more,
// since the bounded GetAttributeValue writes its terminator at index max.
constexpr SIZE_T kMaxIncludeSource = 499;

// Elements that describe resources and not controls. _Parse skips them at every level, while
// RegisterResources reads them only directly below the root.
bool IsResourceElement(LPCWSTR name) {
  return wcscmp(name, L"Image") == 0 || wcscmp(name, L"Font") == 0 || wcscmp(name, L"Default") == 0;
}

// For a layout chosen by id, the number is carried in the pointer's own value, so it is read back
// without dereferencing anything.
UINT LayoutIdOf(STRINGorID xml) {
  return static_cast<UINT>(reinterpret_cast<UINT_PTR>(xml.m_lpstr));
}

// The module whose code holds the callback's first virtual function, without
// a reference on it.
HMODULE ModuleOfCallback(IDialogBuilderCallback* callback) {
  // Relies on the compiler placing the virtual table pointer at the start of the object, as MSVC
  // does for a class with virtual functions.
  void** vtable = *reinterpret_cast<void***>(callback);
  HMODULE module = nullptr;
  // The address flag makes the call take a code address where a module name would stand. The count
  // stays unchanged, so the caller must not free the handle.
  if (!::GetModuleHandleExW(
          GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
          static_cast<LPCWSTR>(vtable[0]), &module)) {
    return nullptr;
  }
  return module;
}

}  // namespace

CDialogBuilder::CDialogBuilder() = default;
CDialogBuilder::~CDialogBuilder() {
  m_xml.Release();
}

// The markup stays owned by the builder. Nodes and strings taken from it end with the builder or
// with its next load.
CMarkup* CDialogBuilder::GetMarkup() {
  return &m_xml;
}

// The buffer must hold max + 1 characters, because the terminator is written after up to max
// characters of text.
void CDialogBuilder::GetLastErrorMessage(LPWSTR message, SIZE_T max) const {
  m_xml.GetLastErrorMessage(message, max);
}

void CDialogBuilder::GetLastErrorLocation(LPWSTR source, SIZE_T max) const {
  m_xml.GetLastErrorLocation(source, max);
}

// Loads the markup from a resource or a string, lets the other overload build the tree, then tells
// the callback about the finished root. A null result from either stage skips the notification.
CControlUI* CDialogBuilder::Create(STRINGorID xml, LPCWSTR type, IDialogBuilderCallback* callback,
                                   CPaintManagerUI* manager, CControlUI* parent) {
  if (xml.IsId()) {
    HINSTANCE module = CPaintManagerUI::GetResourceDll();
    // A private resource module set on the manager takes precedence over the shared resource
    // module.
    if (manager != nullptr && manager->GetPrivateResInstance() != nullptr)
      module = manager->GetPrivateResInstance();
    HRSRC resource = ::FindResourceW(module, xml.m_lpstr, type);
    if (resource == nullptr) return nullptr;
    HGLOBAL loaded = ::LoadResource(module, resource);
    if (loaded == nullptr) return nullptr;
    // The bytes belong to the loaded module and are not freed here; LoadFromMem converts them into
    // the markup's own buffer.
    const BYTE* bytes = static_cast<const BYTE*>(::LockResource(loaded));
    DWORD size = ::SizeofResource(module, resource);
    if (bytes == nullptr) return nullptr;
    m_pCallback = callback;
    if (!m_xml.LoadFromMem(bytes, size, CMarkup::XMLFILE_ENCODING_UTF8)) return nullptr;
    // Remembering the type makes includes inside this layout resolve as resource ids of the same
    // type; see IncludeLayout.
    m_pstrtype = type;
  } else {
    if (xml.m_lpstr == nullptr) return nullptr;
    // Only the very first character decides: an opening angle bracket means the string is markup,
    // anything else, even a leading blank, makes it a file name.
    bool loaded = *xml.m_lpstr == L'<' ? m_xml.Load(xml.m_lpstr)
                                       : m_xml.LoadFromFile(xml.m_lpstr, CMarkup::XMLFILE_ENCODING_UTF8);
    if (!loaded) return nullptr;
  }

  CControlUI* root = Create(callback, manager, parent);
  if (root == nullptr) return nullptr;

  if (m_pCallback != nullptr) {
    bool handled = false;
    m_pCallback->OnCreateControlDone(root, LayoutIdOf(xml), handled);
    // If the callback leaves handled false, the module that implements it may supply an exported
    // function instead. A module without that export is simply passed over.
    if (!handled) {
      HMODULE module = ModuleOfCallback(m_pCallback);
      auto hook = module != nullptr ? reinterpret_cast<MirelInitModuleExFn>(reinterpret_cast<void*>(
                                          ::GetProcAddress(module, "MirelInitModuleEx")))
                                    : nullptr;
      if (hook != nullptr) hook(root, LayoutIdOf(xml), manager);
    }
  }
  return root;
}

// Builds from markup that is already loaded. The root element itself becomes no control: its
// children do, and the first one created is returned.
CControlUI* CDialogBuilder::Create(IDialogBuilderCallback* callback, CPaintManagerUI* manager,
                                   CControlUI* parent) {
  m_pCallback = callback;
  CMarkupNode root = m_xml.GetRoot();
  if (!root.IsValid()) return nullptr;
  if (manager != nullptr) {
    // Resources come before _Parse, which looks up the default attribute lists registered here
    // while it creates the controls.
    RegisterResources(root, manager);
    // Window attributes apply only once the manager has a window. An included layout whose root is
    // Window passes through here as well, with the same manager.
    if (wcscmp(root.GetName(), L"Window") == 0 && manager->GetPaintWindow() != nullptr) {
      ConfigureWindow(root, manager);
    }
  }
  return _Parse(&root, parent, manager);
}

void CDialogBuilder::RegisterResources(CMarkupNode& root, CPaintManagerUI* manager) {
  for (CMarkupNode node = root.GetChild(); node.IsValid(); node = node.GetSibling()) {
    LPCWSTR name = node.GetName();
    if (wcscmp(name, L"Image") == 0) {
      // A missing attribute reads as an empty string, not null, so the first character can be
      // tested directly here and below.
      LPCWSTR imageName = node.GetAttributeValue(L"name");
      LPCWSTR restype = node.GetAttributeValue(L"restype");
      DWORD mask = ToColor(node.GetAttributeValue(L"mask"));
      if (*imageName != L'\0') manager->AddImage(imageName, *restype != L'\0' ? restype : nullptr, mask);
    } else if (wcscmp(name, L"Font") == 0) {
      LPCWSTR fontName = node.GetAttributeValue(L"name");
      // HasAttribute separates a missing size, which becomes 12, from one that is present and is
      // read as given.
      int size = node.HasAttribute(L"size") ? ReadInt(node.GetAttributeValue(L"size")) : 12;
      bool bold = ReadBool(node.GetAttributeValue(L"bold"));
      bool underline = ReadBool(node.GetAttributeValue(L"underline"));
      bool italic = ReadBool(node.GetAttributeValue(L"italic"));
      bool isDefault = ReadBool(node.GetAttributeValue(L"default"));
      if (*fontName == L'\0') continue;
      manager->AddFont(fontName, size, bold, underline, italic, false, static_cast<UINT>(-1));
      if (isDefault) manager->SetDefaultFont(fontName, size, bold, underline, italic, false);
    } else if (wcscmp(name, L"Default") == 0) {
      LPCWSTR listName = node.GetAttributeValue(L"name");
      if (*listName != L'\0') manager->AddDefaultAttributeList(listName, node.GetAttributeValue(L"value"));
    }
  }
}

// Applies attributes in document order, so for a repeated name the later setter call comes last.
// Names are case-sensitive, and unknown ones are ignored.
void CDialogBuilder::ConfigureWindow(CMarkupNode& root, CPaintManagerUI* manager) {
  int count = root.GetAttributeCount();
  for (int i = 0; i < count; ++i) {
    LPCWSTR name = root.GetAttributeName(i);
    LPCWSTR value = root.GetAttributeValue(i);
    if (wcscmp(name, L"size") == 0) {
      SIZE size = ReadSize(value);
      manager->SetInitSize(size.cx, size.cy);
    } else if (wcscmp(name, L"sizebox") == 0) {
      RECT rc = ReadRect(value);
      manager->SetSizeBox(rc);
    } else if (wcscmp(name, L"caption") == 0) {
      RECT rc = ReadRect(value);
      manager->SetCaptionRect(rc);
    } else if (wcscmp(name, L"roundcorner") == 0) {
      SIZE size = ReadSize(value);
      manager->SetRoundCorner(size.cx, size.cy);
    } else if (wcscmp(name, L"mininfo") == 0) {
      SIZE size = ReadSize(value);
      manager->SetMinInfo(size.cx, size.cy);
    } else if (wcscmp(name, L"maxinfo") == 0) {
      SIZE size = ReadSize(value);
      manager->SetMaxInfo(size.cx, size.cy);
    } else if (wcscmp(name, L"showdirty") == 0) {
      manager->SetShowUpdateRect(ReadBool(value));
    } else if (wcscmp(name, L"alpha") == 0) {
      manager->SetTransparent(ReadInt(value));
    } else if (wcscmp(name, L"bktrans") == 0) {
      manager->SetBackgroundTransparent(ReadBool(value));
    } else if (wcscmp(name, L"textantialias") == 0) {
      manager->SetTextAntiAlias(ReadBool(value));
    } else if (wcscmp(name, L"disabledfontcolor") == 0) {
      manager->SetDefaultDisabledColor(ToColor(value));
    } else if (wcscmp(name, L"defaultfontcolor") == 0) {
      manager->SetDefaultFontColor(ToColor(value));
    } else if (wcscmp(name, L"linkfontcolor") == 0) {
      manager->SetDefaultLinkFontColor(ToColor(value));
    } else if (wcscmp(name, L"linkhoverfontcolor") == 0) {
      manager->SetDefaultLinkHoverFontColor(ToColor(value));
    } else if (wcscmp(name, L"selectedcolor") == 0) {
      manager->SetDefaultSelectedBkColor(ToColor(value));
    }
  }
}

// Asks the built-in classes, then the plugins in list order, then the callback, and stops at the
// first control. A plugin or callback therefore cannot replace a built-in class. Null makes _Parse
// skip the element with its whole subtree.
CControlUI* CDialogBuilder::CreateControlOfClass(LPCWSTR className, CPaintManagerUI* manager) {
  CControlUI* control = CPaintManagerUI::CreateControl(className);
  if (control != nullptr) return control;
  CStdPtrArray* plugins = CPaintManagerUI::GetPlugins();
  for (int i = 0; i < plugins->GetSize(); ++i) {
    auto create = reinterpret_cast<LPCREATECONTROL>(plugins->GetAt(i));
    if (create == nullptr) continue;
    control = create(className);
    if (control != nullptr) return control;
  }
  if (m_pCallback == nullptr) return nullptr;
  control = m_pCallback->CreateControl(className);
  if (control != nullptr) return control;
  return m_pCallback->CreateControlEx(className, manager);
}

void CDialogBuilder::IncludeLayout(CMarkupNode& node, CControlUI* parent, CPaintManagerUI* manager) {
  wchar_t source[kMaxIncludeSource + 1] = {};
  if (!node.GetAttributeValue(L"source", source, kMaxIncludeSource) || source[0] == L'\0') return;
  // Without a count the layout is included once; a count of 0 or less includes nothing.
  int count = node.HasAttribute(L"count") ? ReadInt(node.GetAttributeValue(L"count")) : 1;
  if (g_includeDepth >= kMaxIncludeDepth) return;
  ++g_includeDepth;
  for (int i = 0; i < count; ++i) {
    // Each copy gets its own builder, since loading into this one would free the text and elements
    // that the calling _Parse is still walking.
    CDialogBuilder builder;
    if (m_pstrtype != nullptr) {
      // Resource ids are 16 bits wide, so only the low half is kept: 65637 becomes 101.
      UINT id = static_cast<UINT>(ReadInt(source)) & 0xFFFF;
      // The return value is not needed for attaching: the nested _Parse adds the controls to
      // parent itself.
      builder.Create(STRINGorID(id), m_pstrtype, m_pCallback, manager, parent);
    } else {
      builder.Create(STRINGorID(static_cast<LPCWSTR>(source)), nullptr, m_pCallback, manager, parent);
    }
  }
  --g_includeDepth;
}

// Builds one level of siblings and recurses for their children. A control receives its children
// first, then joins its parent, and only then gets its attributes. The first control kept on this
// level is the result.
CControlUI* CDialogBuilder::_Parse(CMarkupNode* root, CControlUI* parent, CPaintManagerUI* manager) {
  IContainerUI* container = nullptr;
  bool containerLooked = false;
  CControlUI* result = nullptr;

  for (CMarkupNode node = root->GetChild(); node.IsValid(); node = node.GetSibling()) {
    LPCWSTR className = node.GetName();
    if (IsResourceElement(className)) continue;
    if (wcscmp(className, L"Include") == 0) {
      IncludeLayout(node, parent, manager);
      continue;
    }

    CControlUI* control = CreateControlOfClass(className, manager);
    if (control == nullptr) continue;

    if (node.HasChildren()) _Parse(&node, control, manager);

    if (parent != nullptr) {
      // The parent is the same for the whole level, so it is asked once. The flag tells a parent
      // not yet asked from one that answered null.
      if (!containerLooked) {
        container = static_cast<IContainerUI*>(parent->GetInterface(L"IContainer"));
        containerLooked = true;
      }
      if (container == nullptr) {
        // The control and its subtree belong to no one: free them.
        delete control;
        // Ends this level only. The recursive call's result is not checked, so a parent that is no
        // container stays in the tree without children.
        return nullptr;
      }
      if (!container->Add(control)) {
        delete control;
        continue;
      }
    }

    if (manager != nullptr) {
      // The manager is set only while lists and attributes are applied, and is cleared again at
      // the end of this pass.
      control->SetManager(manager, nullptr, false);
      bool styled = false;
      int count = node.GetAttributeCount();
      for (int i = 0; i < count; ++i) {
        if (wcscmp(node.GetAttributeName(i), L"style") != 0) continue;
        LPCWSTR style = node.GetAttributeValue(i);
        if (*style == L'\0') continue;
        // Set before the lookup, so a style name that has no list still suppresses the class's
        // default list. An empty style does not.
        styled = true;
        LPCWSTR list = manager->GetDefaultAttributeList(style);
        if (list != nullptr) control->ApplyAttributeList(list);
      }
      if (!styled) {
        LPCWSTR list = manager->GetDefaultAttributeList(className);
        if (list != nullptr) control->ApplyAttributeList(list);
      }
    }
    int count = node.GetAttributeCount();
    for (int i = 0; i < count; ++i) {
      LPCWSTR name = node.GetAttributeName(i);
      // Style was already used above to pick lists. The element's own attributes are set after
      // those lists, so they have the last word.
      if (wcscmp(name, L"style") == 0) continue;
      control->SetAttribute(name, node.GetAttributeValue(i));
    }
    if (manager != nullptr) control->SetManager(nullptr, nullptr, false);

    if (result == nullptr) result = control;
  }
  return result;
}

}  // namespace DuiLib
