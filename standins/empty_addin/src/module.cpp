// Entry points of the empty add-in module: its class object and its
// registration, per user with regsvr32 /n /i:user (DllInstall "user").
#include <windows.h>

#include "empty_connect.h"
#include "platform/com_server_exports.h"

namespace {

constexpr UINT kConnectScript = 101;

const platform::ClassEntry kObjectMap[] = {
    platform::ClassEntryOf<CEmptyConnect>(kEmptyConnectClsid, kConnectScript)};

}  // namespace

platform::ComServer& platform::ModuleServer() {
  static platform::ComServer server({kObjectMap, 1, 0, {}, false, {}});
  return server;
}
