// The other process of the policy sync tests.
//
//   brmlib_policy_sync_peer.exe peer <channel name> <server process id>
//     Keeps its user settings in step with the server: sends its snapshot
//     (24 on), then one change (36 on), and ends once the server's change
//     (187 = 15) has arrived.
//   brmlib_policy_sync_peer.exe hostile <channel name> <server process id>
//     Sends updates (24 off) that TinyXML would build millions of nodes
//     from, then an ordinary update with a comment and text (36 on), and
//     ends, as the peer does, once the server's change has arrived.
//   brmlib_policy_sync_peer.exe forge <channel name> <server process id>
//     Tries to replace the server's settings (24 off) and ends.
//   brmlib_policy_sync_peer.exe squat <channel name> <ready event name>
//     Makes the pipe of the channel's name first, sets the event, and sends
//     a replacement (24 off) to the client that comes; ends after 3 seconds.
//
// Exit codes: 0 done; 2 bad arguments; 3 no provider or pipe; 4 nothing
// arrived in time.
#include <windows.h>

#include <brm/messaging/archive_service.h>
#include <brm/messaging/message_catalogue.h>
#include <brm/pref/policy_provider.h>
#include <brm/pref/policy_sync.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "../pipe_squatter.h"
#include "../pref_test_values.h"

namespace {

bool ServerChangeArrived(kpref::IPolicyProvider* provider) {
  const kpref::IConfigItem* item = provider->GetConfigItem(187);
  int value = 0;
  return item && item->GetEffectiveValue() && item->GetEffectiveValue()->GetAsInteger(&value) && value == 15;
}

// Sends any text as a policy message, as a peer of the host could.
class RawSender : public Brm::PolicySettingPipeAdaptor {
 public:
  using PolicySettingPipeAdaptor::PolicySettingPipeAdaptor;
  void Send(const std::string& text, int id) {
    SendPolicyMessage(Brm::BrmMQ_Msg::MakeMessage(reinterpret_cast<const unsigned char*>(text.data()),
                                                  static_cast<unsigned int>(text.size()), id));
  }
};

// Updates of the largest size a message may have, each turning 24 off.
std::vector<std::string> HostileUpdates() {
  const std::string open =
      "<com.kivo.app.framework.policy.updated packed_settings=\"24=b:0;\" version=\"10000\">";
  const std::string close = "</com.kivo.app.framework.policy.updated>";
  auto filled = [&](const std::string& unit) {
    std::string text = open;
    while (text.size() + unit.size() + close.size() <= Brm::kMaxXmlBytes) text += unit;
    return text + close;
  };
  // Elements with attributes, few enough for a cap on elements and
  // attributes alone, with runs of text and comments between them.
  std::string attributed = "<e a=\"1\" b=\"2\"/>";
  for (int i = 0; i < 125; ++i) attributed += "x<!---->";
  return {filled("x<!---->"), filled("<!---->"), filled("<e/>x"), filled(attributed)};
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
    RawSender adaptor(name, qvx_ipc::kChannelClient);
    adaptor.SetExpectedPeerProcessId(server);
    if (!adaptor.Start()) {
      result = 3;
    } else if (mode == "forge") {
      user.Put(24, Value::CreateBooleanValue(false));
      adaptor.InitRemoteUserPolicySettings();
      ::Sleep(500);
    } else {
      if (mode == "hostile") {
        for (const std::string& text : HostileUpdates()) adaptor.Send(text, 30010);
        adaptor.Send(
            "<com.kivo.app.framework.policy.updated packed_settings=\"36=b:1;\" version=\"10000\">"
            "<!-- from the peer -->a note</com.kivo.app.framework.policy.updated>",
            30010);
      } else {
        provider->SetUserValue(24, Value::CreateBooleanValue(true), 1, nullptr);
        adaptor.InitRemoteUserPolicySettings();
        provider->SetUserValue(36, Value::CreateBooleanValue(true), 1, nullptr);
        Brm::CStringT<char> packed;
        provider->PackUserSettings(&packed);
        adaptor.OnUserManualPolicyUpdated(packed);
      }
      result = 4;
      for (int i = 0; i < 6000 && !adaptor.HasFailed(); ++i) {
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
