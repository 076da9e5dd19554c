// The library's process-wide messaging objects. Defined in one unit so that
// they are built at load in this order (archive service, then the queue
// service, whose registry notifications are archive messages, then the module
// loader, which registers modules with the queue service) and destroyed
// in the reverse order at unload.
#include <brm/messaging/archive_service.h>

#include "message_queue_service.h"
#include "module_loader.h"

namespace {

Brm::Archive::CBrmArchiveServiceImp g_archiveService;
Brm::MQ::CBrmMessageQueueService g_messageQueueService;
Brm::module::CBrmModuleLoader g_moduleLoader;

}  // namespace

Brm::Archive::CBrmArchiveServiceImp& Brm::Archive::CBrmArchiveServiceImp::GetImp() {
  return g_archiveService;
}

BRM_CAPI Brm::IBrmMessageQueueService* BrmMQ_GetService() {
  return &g_messageQueueService;
}

Brm::IBrmModuleLoader* Brm::GetModuleLoader() {
  return &g_moduleLoader;
}
