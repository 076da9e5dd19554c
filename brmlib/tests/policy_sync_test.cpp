// Two processes keep the user's settings in step over the pipe channel: this
// program is the server, brmlib_policy_sync_peer.exe the client.
#include <windows.h>
#include <brm/messaging/message_catalogue.h>
#include <brm/pref/policy_provider.h>
#include <brm/pref/policy_sync.h>

#include <gtest/gtest.h>

#include <string>

#include "pref_test_values.h"

namespace {

using pref_test::TestStore;

std::string UniqueName() {
  static int counter = 0;
  return "brmtest.policy." + std::to_string(::GetCurrentProcessId()) + "." + std::to_string(++counter);
}

std::wstring PeerProgram() {
  wchar_t path[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring text(path);
  return text.substr(0, text.find_last_of(L"\\/")) + L"\\brmlib_policy_sync_peer.exe";
}

// Starts the peer suspended, so that the server can name it before it runs.
PROCESS_INFORMATION StartPeer(const char* mode, const std::string& name,
                              const std::string& last = std::to_string(::GetCurrentProcessId())) {
  std::wstring command = L"\"" + PeerProgram() + L"\" " + std::wstring(mode, mode + strlen(mode)) + L" " +
                         std::wstring(name.begin(), name.end()) + L" " +
                         std::wstring(last.begin(), last.end());
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process = {};
  EXPECT_TRUE(::CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr,
                               nullptr, &startup, &process));
  return process;
}

DWORD Finish(PROCESS_INFORMATION& process, DWORD milliseconds) {
  DWORD code = STILL_ACTIVE;
  if (::WaitForSingleObject(process.hProcess, milliseconds) != WAIT_OBJECT_0)
    ::TerminateProcess(process.hProcess, 99);
  ::GetExitCodeProcess(process.hProcess, &code);
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return code;
}

class PolicySyncTest : public ::testing::Test {
 protected:
  void SetUp() override {
    provider_ = kpref::CreatePolicyProvider(kpref::PolicyContext_s());
    ASSERT_NE(provider_, nullptr);
    provider_->AddStore(&user_);
  }
  void TearDown() override {
    provider_->RemoveStore(&user_);
    kpref::DestoryPolicyProvider();
  }
  std::string Packed() {
    Brm::CStringT<char> packed;
    provider_->PackUserSettings(&packed);
    return packed.c_str();
  }

  kpref::IPolicyProvider* provider_ = nullptr;
  TestStore user_{0x10};
};

TEST_F(PolicySyncTest, TwoProcessesKeepTheUsersSettingsInStep) {
  user_.Put(40, Value::CreateBooleanValue(false));  // replaced by the peer's snapshot
  const std::string name = UniqueName();
  Brm::PolicySettingPipeAdaptor server(name, qvx_ipc::kChannelServer);
  PROCESS_INFORMATION peer = StartPeer("peer", name);
  server.SetExpectedPeerProcessId(peer.dwProcessId);
  ASSERT_TRUE(server.Start());
  ::ResumeThread(peer.hThread);

  // The snapshot (30011) replaces, then the change (30010) updates.
  bool inStep = false;
  for (int i = 0; i < 3000 && !inStep && !server.HasFailed(); ++i) {
    server.ProcessIncoming();
    inStep = Packed() == "24=b:1;36=b:1;";
    if (!inStep) ::Sleep(10);
  }
  EXPECT_TRUE(inStep) << Packed();
  EXPECT_FALSE(server.HasFailed());
  EXPECT_TRUE(provider_->GetConfigItem(36)->IsUserValue());

  // A change here goes the other way; the peer ends once it has it.
  provider_->SetUserValue(187, Value::CreateIntegerValue(15), 1, nullptr);
  server.OnUserManualPolicyUpdated(Brm::CStringT<char>(Packed().c_str()));
  EXPECT_EQ(Finish(peer, 60000), 0u);
}

// The peer sends updates of 16 MiB made of comments, runs of text and small
// elements: TinyXML would build millions of nodes from each, for seconds, on
// the thread that applies them. They are refused, and the ordinary update
// after them, with a comment and text of its own, still goes through.
TEST_F(PolicySyncTest, UpdatesOfMillionsOfNodesAreRefused) {
  user_.Put(24, Value::CreateBooleanValue(true));
  const std::string name = UniqueName();
  Brm::PolicySettingPipeAdaptor server(name, qvx_ipc::kChannelServer);
  PROCESS_INFORMATION peer = StartPeer("hostile", name);
  server.SetExpectedPeerProcessId(peer.dwProcessId);
  ASSERT_TRUE(server.Start());
  ::ResumeThread(peer.hThread);

  const int sent = 5;  // four of millions of nodes, then the ordinary one
  int handled = 0;
  for (int i = 0; i < 6000 && handled < sent && !server.HasFailed(); ++i) {
    handled += server.ProcessIncoming();
    if (handled < sent) ::Sleep(10);
  }
  EXPECT_EQ(sent, handled);
  EXPECT_FALSE(server.HasFailed());
  EXPECT_EQ(Packed(), "24=b:1;36=b:1;");

  provider_->SetUserValue(187, Value::CreateIntegerValue(15), 1, nullptr);
  server.OnUserManualPolicyUpdated(Brm::CStringT<char>(Packed().c_str()));
  EXPECT_EQ(Finish(peer, 60000), 0u);
}

TEST_F(PolicySyncTest, ForgedReplacementFromAnUncheckedPeerIsRefused) {
  user_.Put(24, Value::CreateBooleanValue(true));
  const std::string name = UniqueName();
  Brm::PolicySettingPipeAdaptor server(name, qvx_ipc::kChannelServer);
  // The server waits for the real peer (started, never run); another
  // process of the same user comes first with a replacement.
  PROCESS_INFORMATION expected = StartPeer("peer", name);
  server.SetExpectedPeerProcessId(expected.dwProcessId);
  ASSERT_TRUE(server.Start());
  PROCESS_INFORMATION forger = StartPeer("forge", name);
  ::ResumeThread(forger.hThread);
  EXPECT_EQ(Finish(forger, 60000), 0u);
  for (int i = 0; i < 500 && !server.HasFailed(); ++i) ::Sleep(10);
  EXPECT_TRUE(server.HasFailed());
  EXPECT_EQ(server.ProcessIncoming(), 0);
  EXPECT_EQ(Packed(), "24=b:1;");
  ::TerminateProcess(expected.hProcess, 0);
  Finish(expected, 1000);
}

// A program of the user owns the pipe's name and sends a replacement to the
// client that comes. An adaptor that names no peer does not start; one that
// names the real server refuses the squatter: nothing is applied.
TEST_F(PolicySyncTest, ClientAdaptorAppliesNothingFromASquatter) {
  user_.Put(24, Value::CreateBooleanValue(true));
  for (const bool named : {false, true}) {
    SCOPED_TRACE(named ? "names the real server" : "names no peer");
    const std::string name = UniqueName();
    const std::string event = name + ".ready";
    HANDLE ready = ::CreateEventA(nullptr, TRUE, FALSE, event.c_str());
    PROCESS_INFORMATION squatter = StartPeer("squat", name, event);
    ::ResumeThread(squatter.hThread);
    ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(ready, 30000));
    // The real server, started and never run.
    PROCESS_INFORMATION real = StartPeer("peer", UniqueName());
    {
      Brm::PolicySettingPipeAdaptor client(name, qvx_ipc::kChannelClient);
      if (named) client.SetExpectedPeerProcessId(real.dwProcessId);
      EXPECT_EQ(named, client.Start());
      for (int i = 0; i < 300 && named && !client.HasFailed(); ++i) ::Sleep(10);
      EXPECT_EQ(named, client.HasFailed());
      ::Sleep(500);
      EXPECT_EQ(0, client.ProcessIncoming());
    }
    EXPECT_EQ(Packed(), "24=b:1;");
    ::TerminateProcess(real.hProcess, 0);
    Finish(real, 1000);
    Finish(squatter, 10000);
    ::CloseHandle(ready);
  }
}

// The adaptor's handlers, reached as a transport would reach them.
class LoopbackAdaptor : public Brm::IPolicySettingIPCAdaptor {
 public:
  void Deliver(const Brm::BrmMQ_Msg* message) {
    HandlePolicyUpdatedMessage(message);
    HandleInitUserPolicySettingsMessage(message);
  }
  void SendPolicyMessage(Brm::BrmMQ_Msg* message) override {
    if (sent) Brm::CBrmMessageHelper::FreeMsg(sent);
    sent = message;
  }
  ~LoopbackAdaptor() override { Brm::CBrmMessageHelper::FreeMsg(sent); }
  Brm::BrmMQ_Msg* sent = nullptr;
};

TEST_F(PolicySyncTest, HandlersApplyOnlyTheirOwnMessage) {
  user_.Put(24, Value::CreateBooleanValue(true));
  LoopbackAdaptor adaptor;
  adaptor.InitRemoteUserPolicySettings();
  ASSERT_NE(adaptor.sent, nullptr);
  EXPECT_EQ(static_cast<Brm::BrmInternelMsg*>(adaptor.sent)->GetMessageId(), 30011);

  struct Case {
    const char* what;
    int id;  // the frame's id; other than 30010 the text is a replacement's
    const char* packed;
    const char* after;
  };
  const Case cases[] = {
      {"an update", 30010, "40=b:0;", "24=b:1;40=b:0;"},
      {"a replacement", 30011, "36=b:1;", "36=b:1;"},
      {"the right text under another id", 1, "24=b:0;", "36=b:1;"},
      {"under a neighbouring id", 30012, "24=b:0;", "36=b:1;"},
  };
  for (const Case& c : cases) {
    CQVMBMessage_PolicyUpdated update;
    CQVMBMessage_InitUserPolicySettings replacement;
    update.Set_packed_settings(Brm::CStringT<char>(c.packed));
    replacement.Set_packed_settings(Brm::CStringT<char>(c.packed));
    Brm::BrmMQ_Msg* frame = c.id == 30010 ? update.MakeMsg(c.id) : replacement.MakeMsg(c.id);
    ASSERT_NE(frame, nullptr) << c.what;
    adaptor.Deliver(frame);
    Brm::CBrmMessageHelper::FreeMsg(frame);
    EXPECT_EQ(Packed(), c.after) << c.what;
  }
  adaptor.Deliver(nullptr);
}

}  // namespace
