// The process-wide module loader and its registry (built in
// process_objects.cpp, after the message-queue service).
#pragma once

#include <windows.h>

#include <brm/messaging/app_proxy.h>
#include <brm/messaging/message_queue.h>
#include <brm/messaging/module_loader.h>
#include <brm/text/cstring.h>
#include <platform/unique_handle.h>

#include <string>
#include <vector>

class TiXmlDocument;
class TiXmlElement;

namespace Brm {
namespace module {

typedef IBrmMessageQueueClient* (*InitModuleFunction)();
typedef void (*TermModuleFunction)(IBrmMessageQueueClient*);

struct ModuleEntry {
  platform::UniqueModule library;
  InitModuleFunction init = nullptr;
  TermModuleFunction term = nullptr;
  CStringT<char> path;  // host folder + name + ".dll"
  IBrmMessageQueueClient* object = nullptr;
  int caps = 0;              // bit 0: "IdleHandler"
  unsigned long serial = 0;  // which entry this is, even after its memory is reused
};

class CBrmModuleRegistry : public IBrmModuleRegistry {
 public:
  CBrmModuleRegistry();
  virtual ~CBrmModuleRegistry();
  virtual IQVAppProvider* GetAppProvider();
  virtual IQVUIProvider* GetUIProvider();

  IQVAppProvider* app = nullptr;
  IQVUIProvider* ui = nullptr;
};

class CBrmModuleLoader : public IBrmModuleLoader {
 public:
  CBrmModuleLoader();
  virtual ~CBrmModuleLoader();

  virtual int LoadModulesFromFile(const char* path);
  virtual int LoadModulesFromXml(const char* xml);
  virtual int UnloadAllModules();
  virtual int DeliverMessageToModules(const char* name, BrmMQ_Msg* message);
  virtual int NotifyModules(const char* name, uintptr_t payload);

  CBrmModuleRegistry& Registry() { return registry_; }

 private:
  bool ComputeHostFolder();
  int LoadDocument(TiXmlDocument& document);
  int LoadModuleElement(TiXmlElement* element);
  bool BindModuleLibrary(ModuleEntry* entry, const std::string& name);
  static int ParseModuleCaps(const CStringT<char>& caps);
  ModuleEntry* FindLiveEntry(unsigned long serial) const;
  template <typename Call>
  void CallEachModule(Call call);

  std::vector<ModuleEntry*> modules_;
  unsigned long lastSerial_ = 0;
  // Walks over the modules in progress; while there is one, libraries that
  // a module's callback unloads stay mapped (its code may still be running).
  int walking_ = 0;
  std::vector<platform::UniqueModule> unloadedDuringWalk_;
  CStringT<char> hostFolder_;
  std::wstring wideHostFolder_;
  CBrmModuleRegistry registry_;
};

}  // namespace module
}  // namespace Brm
