#include "meetplanner/com_objects/planner_module.h"

#include "meetplanner/state/global_info.h"
#include "platform/modal_dialog.h"

CGlobalInfo& PlannerGlobalState() {
  // Never destroyed: its destructor would unload the resource module while
  // the loader lock is held at the module's unload.
  static CGlobalInfo* const global = new CGlobalInfo();
  if (HMODULE resources = global->GetResourceModule()) {
    if (platform::ResourceInstance() != resources) platform::SetResourceInstance(resources);
  }
  return *global;
}
