// The module's process-wide state: the global state object (made on first
// use, outside the loader lock, and kept until the process ends) with the
// resource module that dialog templates and texts come from.
#pragma once

class CGlobalInfo;

// The global state, with the resource module loaded and made the
// dialogs' resource instance.
CGlobalInfo& PlannerGlobalState();
