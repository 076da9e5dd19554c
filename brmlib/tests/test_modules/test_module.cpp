// A module library for the module loader's tests, built once per role:
// MODULE_TAG names it; MODULE_APP, MODULE_UI and MODULE_IDLE give its object
// the application provider, UI provider and idle handler interfaces;
// MODULE_NULL_INIT makes InitModule fail; MODULE_NO_TERM leaves TermModule
// out; MODULE_USES_PLANTED imports a library that only the tests' "planted"
// folder holds; MODULE_UNLOADS unloads every module when it is told or sent
// "test.unload". Every call is written to the journal that the test program
// exports ("<tag>:<event>").
#include <windows.h>

#include <brm/messaging/app_proxy.h>
#include <brm/messaging/message_queue.h>
#include <brm/messaging/module_loader.h>

#include <cstring>
#include <string>

#ifdef MODULE_USES_PLANTED
extern "C" __declspec(dllimport) int BrmTestPlanted();
#endif

namespace {

void Journal(const std::string& event) {
  typedef void (*JournalFunction)(const char*);
  JournalFunction journal = reinterpret_cast<JournalFunction>(
      reinterpret_cast<void (*)()>(::GetProcAddress(::GetModuleHandleW(nullptr), "BrmTestModuleJournal")));
  if (journal) journal((std::string(MODULE_TAG) + ":" + event).c_str());
}

class ModuleObject : public Brm::IBrmMessageQueueClient
#ifdef MODULE_APP
    ,
                     public Brm::CQVAppProxy
#endif
#ifdef MODULE_UI
    ,
                     public Brm::IQVUIProvider
#endif
#ifdef MODULE_IDLE
    ,
                     public Brm::IQVIdleHandler
#endif
{
 public:
  void OnNotify(const char* name, uintptr_t, uintptr_t payload) override {
    Journal(std::string("notify:") + (name ? name : "") + ":" + std::to_string(payload));
    UnloadWhenAsked(name);
  }
  int OnMessage(const char* name, uintptr_t, Brm::BrmMQ_Msg*, uintptr_t) override {
    if (name && std::strncmp(name, "test.", 5) == 0) Journal(std::string("message:") + name);
    UnloadWhenAsked(name);
    return 0;
  }
  // Nothing of the object is touched after: unloading deletes it.
  static void UnloadWhenAsked(const char* name) {
#ifdef MODULE_UNLOADS
    if (name && std::strcmp(name, "test.unload") == 0) Brm::GetModuleLoader()->UnloadAllModules();
#else
    (void)name;
#endif
  }
  const char* GetClientName() override {
    return MODULE_TAG;
  }
#ifdef MODULE_UI
  int UIOperation1() override {
    return 0;
  }
  int UIOperation2() override {
    return 0;
  }
  int UIOperation3() override {
    return 0;
  }
  int UIOperation4() override {
    return 0;
  }
  int UIOperation5() override {
    return 0;
  }
  int SyncNotify(unsigned int code, Brm::CBrmArchiveVarivant*, Brm::CBrmArchiveVarivant*) override {
    Journal("sync:" + std::to_string(code));
    return 7;
  }
  int AsyncNotify(unsigned int code, Brm::CBrmArchiveVarivant*) override {
    Journal("async:" + std::to_string(code));
    return 8;
  }
#endif
#ifdef MODULE_IDLE
  int OnIdle() override {
    Journal("idle");
    return 0;
  }
#endif
};

}  // namespace

extern "C" __declspec(dllexport) Brm::IBrmMessageQueueClient* InitModule() {
  Journal("init");
#ifdef MODULE_USES_PLANTED
  if (!BrmTestPlanted()) return nullptr;
#endif
#ifdef MODULE_NULL_INIT
  return nullptr;
#else
  return new ModuleObject();
#endif
}

#ifndef MODULE_NO_TERM
extern "C" __declspec(dllexport) void TermModule(Brm::IBrmMessageQueueClient* object) {
  Journal("term");
  delete object;
}
#endif

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_DETACH) Journal("detach");
  return TRUE;
}
