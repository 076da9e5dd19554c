// The host's ribbons: for each add-in and ribbon id ("Microsoft.Outlook.
// Explorer", "Microsoft.Outlook.Appointment") the customUI the add-in gave,
// the windows that show it, and the IRibbonUI handed to its onLoad.
//
// Callbacks are found by name with GetIDsOfNames on the add-in's connect
// object and called with Invoke: onLoad(ribbon), getVisible/getImage/
// getEnabled/getLabel(control) with the answer as result, onAction(control),
// and the root's loadImage(image id) for a control with a static "image".
// The control passed is an IRibbonControl whose Id is the control's id and
// whose Context is the window's Explorer or Inspector. Invalidate and
// InvalidateControl only mark controls; the host asks them again when it next
// pumps messages, as the host redraws its ribbon later.
#pragma once

#include <wrl/client.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "host_state.h"
#include "ribbon_xml.h"

class CHost;
class CRibbonUI;

extern const char kExplorerRibbonId[];
extern const char kAppointmentRibbonId[];

class CRibbonHost {
 public:
  CRibbonHost();
  ~CRibbonHost();
  CRibbonHost(const CRibbonHost&) = delete;
  CRibbonHost& operator=(const CRibbonHost&) = delete;

  // Keeps the customUI an add-in gave for `ribbonId`. A text that does not
  // parse is recorded in `record` and the add-in gets no ribbon there.
  void AddRibbon(AddinRecord* record, IDispatch* connect, const std::string& ribbonId,
                 const std::string& xml);
  // True when the add-in was already asked for this ribbon.
  bool Asked(const std::string& progId, const std::string& ribbonId) const;
  void MarkAsked(const std::string& progId, const std::string& ribbonId);

  // Shows every add-in's ribbon of `ribbonId` in a window: onLoad the first
  // time a ribbon shows, then every control is asked.
  void Show(const std::shared_ptr<WindowState>& window, IDispatch* context, const std::string& ribbonId);
  // Stops asking for a closed window.
  void Hide(const WindowState& window);
  // onAction of control `id` in `window`; false with `error` when no ribbon
  // of the window has that control or it has no onAction.
  bool Click(const WindowState& window, const std::string& id, std::string* error);

  // Asks again what Invalidate or InvalidateControl marked.
  void RunPending();
  // Drops every add-in's ribbons (on shut-down).
  void Clear();

 private:
  struct Shown {
    std::shared_ptr<WindowState> window;
    Microsoft::WRL::ComPtr<IDispatch> context;
  };
  struct AddinRibbon;

  RibbonState* StateIn(WindowState& window, const AddinRibbon& ribbon);
  void AskControls(AddinRibbon& ribbon, const Shown& shown, const std::set<std::string>* only);
  HRESULT CallByName(AddinRibbon& ribbon, const std::string& name, IDispatch* argument, VARIANT* result);
  HRESULT CallByName(AddinRibbon& ribbon, const std::string& name, VARIANT argument, VARIANT* result);

  std::vector<std::unique_ptr<AddinRibbon>> ribbons_;
  std::set<std::pair<std::string, std::string>> asked_;
};
