// The module's entry points: the COM server over the scheduler and
// user-profile classes, their registration scripts, the type library and
// the merged proxy/stub.
//
// Nothing is loaded inside DllMain: the resource module is loaded once by
// the first object that needs it (planner_module.h), outside the loader
// lock.
#include <windows.h>

#include "kivo_scheduler_lib.h"
#include "meetplanner/com_objects/kivo_scheduler.h"
#include "meetplanner/com_objects/kivo_user_profile.h"
#include "platform/class_factory.h"
#include "platform/com_server_exports.h"
#include "platform/merged_proxy_stub.h"

namespace {

const platform::ClassEntry kObjectMap[] = {
    platform::ClassEntryOf<CKivoScheduler>(CLSID_KivoScheduler, 103),
    platform::ClassEntryOf<CKivoUserProfile>(CLSID_KivoUserProfile, 104),
};

}  // namespace

platform::ComServer& platform::ModuleServer() {
  static platform::ComServer server({kObjectMap,
                                     2,
                                     101,
                                     {{L"APPID", L"{682F6753-38F4-491E-9129-4F2F843C750F}"}},
                                     true,
                                     platform::ThisModuleProxyStub(),
                                     platform::UserWord::kFirstWord});
  return server;
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  return PrxDllMain(instance, reason, reserved);
}
