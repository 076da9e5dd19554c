// The module's entry points: the COM server over the add-in's classes, their
// registration scripts, the type library and the merged proxy/stub.
//
// Nothing is loaded inside DllMain: the global state loads the scheduling
// component and the resource module from the connect object's start-up.
#include <windows.h>

#include "mail_addin_lib.h"
#include "mailaddin/appointment/appointment_service.h"
#include "mailaddin/appointment/kivo_appt.h"
#include "mailaddin/appointment/my_appt_events.h"
#include "mailaddin/commit/kivo_scheduler_proxy.h"
#include "mailaddin/explorer/exp_events.h"
#include "mailaddin/explorer/exp_events_man.h"
#include "mailaddin/explorer/explorer_service.h"
#include "mailaddin/explorer/kivo_exp.h"
#include "mailaddin/startup/app_service.h"
#include "mailaddin/startup/kivo_app.h"
#include "mailaddin/startup/my_mail_events.h"
#include "mailaddin/startup/outlook_connector.h"
#include "mailaddin/state/kivo_user_profile_proxy.h"
#include "platform/class_factory.h"
#include "platform/com_server_exports.h"
#include "platform/merged_proxy_stub.h"

namespace {

// One line per class, with the id of its registration script.
const platform::ClassEntry kObjectMap[] = {
    platform::ClassEntryOf<COutlookConnector>(CLSID_OutlookConnector, 102),
    platform::ClassEntryOf<CExpEventsMan>(CLSID_ExpEventsMan, 103),
    platform::ClassEntryOf<CAppService>(CLSID_AppService, 104),
    platform::ClassEntryOf<CExplorerService>(CLSID_ExplorerService, 105),
    platform::ClassEntryOf<CMyMailEvents>(CLSID_MyMailEvents, 106),
    platform::ClassEntryOf<CExpEvents>(CLSID_ExpEvents, 107),
    platform::ClassEntryOf<CKivoApp>(CLSID_KivoApp, 111),
    platform::ClassEntryOf<CMyApptEvents>(CLSID_MyApptEvents, 114),
    platform::ClassEntryOf<CKivoAppt>(CLSID_KivoAppt, 116),
    platform::ClassEntryOf<CKivoExp>(CLSID_KivoExp, 117),
    platform::ClassEntryOf<CAppointmentService>(CLSID_AppointmentService, 118),
    platform::ClassEntryOf<CKivoSchedulerProxy>(CLSID_KivoSchedulerProxy, 119),
    platform::ClassEntryOf<CKivoUserProfileProxy>(CLSID_KivoUserProfileProxy, 120),
};

}  // namespace

platform::ComServer& platform::ModuleServer() {
  static platform::ComServer server({kObjectMap,
                                     sizeof(kObjectMap) / sizeof(kObjectMap[0]),
                                     101,
                                     {{L"APPID", L"{BC72F744-EAAE-4707-8E77-7237F9802AD0}"}},
                                     true,
                                     platform::ThisModuleProxyStub()});
  return server;
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  return PrxDllMain(instance, reason, reserved);
}
