// Entry points of the test add-in module, registered per user with
// regsvr32 /n /i:user.
#include <windows.h>

#include "platform/com_server_exports.h"
#include "test_connect.h"

namespace {

const platform::ClassEntry kObjectMap[] = {platform::ClassEntryOf<CTestConnect>(kTestConnectClsid, 101)};

}  // namespace

platform::ComServer& platform::ModuleServer() {
  static platform::ComServer server({kObjectMap, 1, 0, {}, false, {}});
  return server;
}
