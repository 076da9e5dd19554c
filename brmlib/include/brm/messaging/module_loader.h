// The module loader: binds the host's module libraries named by an XML module
// list, registers each module object with the message-queue service, and
// records the application and UI providers in the module registry.
//
// A list is a root element whose "module" children name the libraries:
//   <modules><module name="appmodule" type="App" caps="IdleHandler"/></modules>
// A name is a plain file name without ".dll": the library is looked for in the
// host executable's folder only, and its own dependencies in its folder and
// the system folder, never in the current directory. A name holding a path
// ("..\x", "a/b", "C:x") or characters no file name has fails its element.
// Names that differ only in letter case name one library, bound once.
// Each library exports "InitModule" (no arguments, returns the module's
// IBrmMessageQueueClient, null for a failure) and "TermModule" (takes that
// object). The loader never deletes a module object.
//
// Loading stops at the first element that fails: modules loaded before stay
// loaded, and the load call answers 0. UnloadAllModules terminates every
// module, in load order, before it frees any library, and forgets the data
// module's root (brm/pref/client_data.h).
//
// The loader and the registry belong to the host's main thread; the calls
// must not overlap.
#pragma once

#include <brm/export.h>

#include <stdint.h>

namespace Brm {

class BrmMQ_Msg;
class IQVAppProvider;
class IQVUIProvider;

class BRM_API IBrmModuleLoader {
 public:
  IBrmModuleLoader();
  IBrmModuleLoader(const IBrmModuleLoader&);
  virtual ~IBrmModuleLoader();
  IBrmModuleLoader& operator=(const IBrmModuleLoader&);

  // 1 when every "module" element loaded (or was skipped: no name, or a
  // library already loaded); 0 otherwise. The path is in the ANSI code page.
  virtual int LoadModulesFromFile(const char* path) = 0;
  virtual int LoadModulesFromXml(const char* xml) = 0;
  virtual int UnloadAllModules() = 0;  // 1
  // OnMessage (name, source 0, message, extra 0) to every module object
  // loaded when the call starts; 0 for a null message. The message stays the
  // caller's. A module may unload modules from its callback: those are not
  // called after, and their libraries stay mapped until the call returns.
  virtual int DeliverMessageToModules(const char* name, BrmMQ_Msg* message) = 0;
  // OnNotify (name, source 0, payload), in the same way; 0 for a null
  // payload.
  virtual int NotifyModules(const char* name, uintptr_t payload) = 0;
};

class BRM_API IBrmModuleRegistry {
 public:
  virtual ~IBrmModuleRegistry();
  virtual IQVAppProvider* GetAppProvider() = 0;  // null when none was loaded
  virtual IQVUIProvider* GetUIProvider() = 0;
};

// The process's loader, valid while the library is loaded.
BRM_API IBrmModuleLoader* GetModuleLoader();
// The loader's registry; null before the loader is built and after it is gone.
BRM_API IBrmModuleRegistry* GetModuleRegistry();

}  // namespace Brm
