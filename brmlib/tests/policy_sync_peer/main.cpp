// The other process of the policy sync tests.
//
//   brmlib_policy_sync_peer.exe peer <channel name> <server process id>
//     Keeps its user settings in step with the server: sends its snapshot
//     (24 on), then one change (36 on), and ends once the server's change
//     (187 = 15) has arrived.
//   brmlib_policy_sync_peer.exe forge <channel name> <server process id>
//     Tries to replace the server's settings (24 off) and ends.
//   brmlib_policy_sync_peer.exe squat <channel name> <ready event name>
//     Makes the pipe of the channel's name first, sets the event, and sends
//     a replacement (24 off) to the client that comes; ends after 3 seconds.
//
// Exit codes: 0 done; 2 bad arguments; 3 no provider or pipe; 4 nothing
// arrived in time.
#include <windows.h>

#include <brm/messaging/message_catalogue.h>
#include <brm/pref/policy_provider.h>
#include <brm/pref/policy_sync.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "../pipe_squatter.h"
#include "../pref_test_values.h"

namespace {

bool ServerChangeArrived(kpref::IPolicyProvider* provider) {
  const kpref::IConfigItem* item = provider->GetConfigItem(187);
  int value = 0;
  return item && item->GetEffectiveValue() && item->GetEffectiveValue()->GetAsInteger(&value) && value == 15;
}

int Squat(const std::string& name, const std::string& readyEvent) {
  HANDLE pipe = pipe_test::SquatAndAwaitClient(name, readyEvent);
  if (pipe == INVALID_HANDLE_VALUE) return 3;
  CQVMBMessage_InitUserPolicySettings replacement;
  replacement.Set_packed_settings(Brm::CStringT<char>("24=b:0;"));
  Brm::BrmMQ_Msg* message = replacement.MakeMsg(-1);
  if (!message) return 3;
  const unsigned int header[2] = {message->GetLength(), 30011};
  std::string frame(reinterpret_cast<const char*>(header), sizeof(header));
  frame.append(reinterpret_cast<const char*>(message->GetData()), message->GetLength());
  Brm::CBrmMessageHelper::FreeMsg(message);
  DWORD written = 0;
  ::WriteFile(pipe, frame.data(), static_cast<DWORD>(frame.size()), &written, nullptr);
  ::Sleep(3000);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  const std::string mode = argv[1];
  if (mode == "squat") return Squat(argv[2], argv[3]);
  const std::string name = argv[2];
  const unsigned long server = std::strtoul(argv[3], nullptr, 10);

  kpref::IPolicyProvider* provider = kpref::CreatePolicyProvider(kpref::PolicyContext_s());
  if (!provider) return 3;
  pref_test::TestStore user(0x10);
  provider->AddStore(&user);
  int result = 0;
  {
    Brm::PolicySettingPipeAdaptor adaptor(name, qvx_ipc::kChannelClient);
    adaptor.SetExpectedPeerProcessId(server);
    if (!adaptor.Start()) {
      result = 3;
    } else if (mode == "forge") {
      user.Put(24, Value::CreateBooleanValue(false));
      adaptor.InitRemoteUserPolicySettings();
      ::Sleep(500);
    } else {
      provider->SetUserValue(24, Value::CreateBooleanValue(true), 1, nullptr);
      adaptor.InitRemoteUserPolicySettings();
      provider->SetUserValue(36, Value::CreateBooleanValue(true), 1, nullptr);
      Brm::CStringT<char> packed;
      provider->PackUserSettings(&packed);
      adaptor.OnUserManualPolicyUpdated(packed);
      result = 4;
      for (int i = 0; i < 3000 && !adaptor.HasFailed(); ++i) {
        adaptor.ProcessIncoming();
        if (ServerChangeArrived(provider)) {
          result = 0;
          break;
        }
        ::Sleep(10);
      }
    }
  }
  provider->RemoveStore(&user);
  kpref::DestoryPolicyProvider();
  return result;
}
