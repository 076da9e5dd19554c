#include <windows.h>
#include <aclapi.h>
#include <psapi.h>

#include <brm/messaging/pipe_channel.h>

#include <gtest/gtest.h>
#include <test_support/wait.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// What a channel's listener heard; read from the test thread while the
// channel thread writes it.
class Recorder : public qvx_ipc::Channel::Listener {
 public:
  void OnMessageReceived(Brm::BrmMQ_Msg* message, int id) override {
    {
      std::lock_guard<std::mutex> hold(lock_);
      const unsigned char* data = message->GetData();
      messages_.push_back(std::make_pair(
          id, std::string(data ? reinterpret_cast<const char*>(data) : "", message->GetLength())));
    }
    Brm::CBrmMessageHelper::FreeMsg(message);
    ++received;
  }
  void OnChannelConnected(int processId) override {
    peer = processId;
    ++connected;
  }
  void OnChannelError() override { ++errors; }

  std::vector<std::pair<int, std::string> > Messages() {
    std::lock_guard<std::mutex> hold(lock_);
    return messages_;
  }

  std::atomic<int> received{0};
  std::atomic<int> connected{0};
  std::atomic<int> errors{0};
  std::atomic<int> peer{0};

 private:
  std::mutex lock_;
  std::vector<std::pair<int, std::string> > messages_;
};

std::string UniqueName(const char* what) {
  static int counter = 0;
  return std::string("brmtest.") + what + "." + std::to_string(::GetCurrentProcessId()) + "." +
         std::to_string(++counter);
}

std::wstring PipePath(const std::string& name) {
  return L"\\\\.\\pipe\\Kivo." + std::wstring(name.begin(), name.end());
}

std::string Frame(unsigned int length, int id, const std::string& payload) {
  std::string frame(8, '\0');
  std::memcpy(&frame[0], &length, 4);
  std::memcpy(&frame[4], &id, 4);
  return frame + payload;
}

std::string Frame(int id, const std::string& payload) {
  return Frame(static_cast<unsigned int>(payload.size()), id, payload);
}

// The connect request a client declaring `processId` sends, made by the
// library's own message class.
std::string ConnectRequest(unsigned int processId) {
  qvx_ipc::QVIPCMessage_Connect request;
  request.Set_ProcessID(processId);
  Brm::BrmMQ_Msg* message = request.MakeMsg(1);
  std::string frame =
      Frame(1, std::string(reinterpret_cast<const char*>(message->GetData()), message->GetLength()));
  Brm::CBrmMessageHelper::FreeMsg(message);
  return frame;
}

// A client end of the pipe that writes whatever a test gives it.
class RawClient {
 public:
  explicit RawClient(const std::string& name)
      : pipe_(::CreateFileW(PipePath(name).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                            0, nullptr)) {}
  ~RawClient() {
    if (IsOpen()) ::CloseHandle(pipe_);
  }
  bool IsOpen() const { return pipe_ != INVALID_HANDLE_VALUE; }
  bool Write(const std::string& bytes) {
    DWORD written = 0;
    return ::WriteFile(pipe_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
           written == bytes.size();
  }
  // True once the server has closed its end.
  bool ServerClosed() {
    DWORD available = 0;
    return !::PeekNamedPipe(pipe_, nullptr, 0, nullptr, &available, nullptr) &&
           ::GetLastError() == ERROR_BROKEN_PIPE;
  }

 private:
  HANDLE pipe_;
};

SIZE_T PrivateBytes() {
  PROCESS_MEMORY_COUNTERS_EX counters = {};
  counters.cb = sizeof(counters);
  ::GetProcessMemoryInfo(::GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                         sizeof(counters));
  return counters.PrivateUsage;
}

// A server channel on its own thread, with a recorder, ready for a client.
struct Server {
  explicit Server(const char* what)
      : name(UniqueName(what)), thread(name, qvx_ipc::kChannelServer, &recorder, 1) {}
  std::string name;
  Recorder recorder;
  qvx_ipc::CIPCChannelThread thread;
};

// A client that declares another process, or talks out of turn, or sends a
// length no frame can have, is cut off: nothing reaches the host, the
// channel reports one error and closes, and memory stays bounded.
TEST(PipeChannelPeer, HostileClientsAreCutOff) {
  const unsigned int self = ::GetCurrentProcessId();
  std::string deep = "<com.QuorVex.ipc.internel.connect_req ProcessID=\"" + std::to_string(self) + "\">";
  for (int i = 0; i < 10000; ++i) deep += "<a>";
  const std::string filler(1024 * 1024, 'x');
  struct Case {
    const char* what;
    std::string bytes;
    int connected;  // the handshake passed first
  } cases[] = {
      {"declares another process", ConnectRequest(self + 4), 0},
      {"declares no process", Frame(1, "<com.QuorVex.ipc.internel.connect_req version=\"10000\" />"), 0},
      {"another message in place of the request",
       Frame(1, "<com.Kivo.app.mainboard.initThread ProcessID=\"" + std::to_string(self) + "\" />"), 0},
      {"a message before the handshake", Frame(500, "hello") + ConnectRequest(self), 0},
      {"text before the handshake", "GET / HTTP/1.1\r\nHost: x\r\n\r\n", 0},
      {"10,000-deep request", Frame(1, deep), 0},
      {"wrapping length", Frame(0xFFFFFFF9u, 5, "abc"), 0},
      {"wrapping length after the handshake", ConnectRequest(self) + Frame(0xFFFFFFF9u, 5, "abc"), 1},
      {"200 MiB length after the handshake", ConnectRequest(self) + Frame(200u << 20, 5, filler), 1},
      {"a request declaring another process after the handshake",
       ConnectRequest(self) + ConnectRequest(self + 4), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const SIZE_T before = PrivateBytes();
    Server server("hostile");
    ASSERT_EQ(1, server.thread.IsServerGood());
    server.thread.Start();
    RawClient client(server.name);
    ASSERT_TRUE(client.IsOpen());
    client.Write(c.bytes);
    EXPECT_TRUE(test_support::WaitUntil([&] { return server.recorder.errors > 0; }, 20000));
    EXPECT_TRUE(test_support::WaitUntil([&] { return client.ServerClosed(); }, 20000));
    server.thread.Stop();
    EXPECT_EQ(1, server.recorder.errors.load());
    EXPECT_EQ(c.connected, server.recorder.connected.load());
    EXPECT_EQ(0, server.recorder.received.load());
    EXPECT_LT(PrivateBytes(), before + 32 * 1024 * 1024);
  }
}

// Frames cut from the byte stream: two in one read, one split inside its
// header, ids 2 and 3 passed on like any other, and an empty payload.
TEST(PipeChannelPeer, FramesAreCutFromTheStream) {
  Server server("frames");
  server.thread.Start();
  RawClient client(server.name);
  ASSERT_TRUE(client.IsOpen());
  ASSERT_TRUE(client.Write(ConnectRequest(::GetCurrentProcessId()) + Frame(7, "one") + Frame(8, "two")));
  ASSERT_TRUE(test_support::WaitUntil([&] { return server.recorder.received == 2; }));
  const std::string split = Frame(2, "split") + Frame(3, "") + Frame(9, std::string(5000, 'z'));
  ASSERT_TRUE(client.Write(split.substr(0, 5)));
  ::Sleep(50);
  ASSERT_TRUE(client.Write(split.substr(5, 4000)));
  ::Sleep(50);
  ASSERT_TRUE(client.Write(split.substr(4005)));
  ASSERT_TRUE(test_support::WaitUntil([&] { return server.recorder.received == 5; }));
  server.thread.Stop();
  const std::vector<std::pair<int, std::string> > expected = {
      {7, "one"}, {8, "two"}, {2, "split"}, {3, ""}, {9, std::string(5000, 'z')}};
  EXPECT_EQ(expected, server.recorder.Messages());
  EXPECT_EQ(1, server.recorder.connected.load());
  EXPECT_EQ(static_cast<int>(::GetCurrentProcessId()), server.recorder.peer.load());
  EXPECT_EQ(0, server.recorder.errors.load());
}

// The largest frame a channel takes arrives whole; one byte more is refused
// and closes the channel.
TEST(PipeChannelPeer, FrameAtTheCapPassesOneByteMoreIsRefused) {
  struct {
    unsigned int length;
    int received;
    int errors;
  } cases[] = {{qvx_ipc::kMaxPipeFrameBytes, 1, 0}, {qvx_ipc::kMaxPipeFrameBytes + 1, 0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    Server server("cap");
    server.thread.Start();
    RawClient client(server.name);
    ASSERT_TRUE(client.IsOpen());
    ASSERT_TRUE(client.Write(ConnectRequest(::GetCurrentProcessId())));
    std::string payload(c.length, 'c');
    payload.back() = 'e';
    client.Write(Frame(6, payload));
    EXPECT_TRUE(test_support::WaitUntil([&] { return server.recorder.received + server.recorder.errors > 0; },
                                        60000));
    server.thread.Stop();
    EXPECT_EQ(c.received, server.recorder.received.load());
    EXPECT_EQ(c.errors, server.recorder.errors.load());
    if (c.received) {
      const std::vector<std::pair<int, std::string> > messages = server.recorder.Messages();
      ASSERT_EQ(1u, messages.size());
      EXPECT_EQ(6, messages[0].first);
      EXPECT_TRUE(messages[0].second == payload);
    }
  }
}

// A squatter that owns the pipe's name before the real server (the system
// lets a second instance be made) is refused when the client was told which
// process its server is: not one byte reaches it.
TEST(PipeChannelPeer, ClientRefusesAServerThatIsNotTheExpectedProcess) {
  for (const bool expectedIsSquatter : {false, true}) {
    SCOPED_TRACE(expectedIsSquatter ? "the squatter is the expected process" : "another process is expected");
    const std::string name = UniqueName("squat");
    HANDLE squatter = ::CreateNamedPipeW(PipePath(name).c_str(), PIPE_ACCESS_DUPLEX,
                                         PIPE_TYPE_BYTE | PIPE_WAIT, 4, 4096, 4096, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, squatter);
    Recorder recorder;
    {
      qvx_ipc::Channel client(name, qvx_ipc::kChannelClient, &recorder, 1);
      ASSERT_TRUE(client.IsGood());
      client.SetExpectedPeerProcessId(expectedIsSquatter ? ::GetCurrentProcessId()
                                                         : ::GetCurrentProcessId() + 4);
      EXPECT_EQ(expectedIsSquatter, client.Connect());
      EXPECT_EQ(expectedIsSquatter ? 0 : 1, recorder.errors.load());
      EXPECT_EQ(expectedIsSquatter, client.IsGood());
      DWORD available = 0;
      ::PeekNamedPipe(squatter, nullptr, 0, nullptr, &available, nullptr);
      if (expectedIsSquatter) {
        // The connect request, and nothing else.
        EXPECT_EQ(ConnectRequest(::GetCurrentProcessId()).size(), available);
      } else {
        EXPECT_EQ(0u, available);
      }
    }
    ::CloseHandle(squatter);
  }
}

// The pipe admits the current user only, in both modes; the system here does
// not enforce it, so the list itself is what shows.
TEST(PipeChannelSecurity, AccessListHoldsTheCurrentUserOnly) {
  HANDLE token = nullptr;
  ASSERT_TRUE(::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token));
  unsigned char buffer[256];
  DWORD size = 0;
  ASSERT_TRUE(::GetTokenInformation(token, TokenUser, buffer, sizeof(buffer), &size));
  ::CloseHandle(token);
  PSID user = reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid;
  for (int secure : {0, 1}) {
    SCOPED_TRACE(secure);
    const std::string name = UniqueName("acl");
    Recorder recorder;
    qvx_ipc::Channel server(name, qvx_ipc::kChannelServer, &recorder, secure);
    ASSERT_TRUE(server.IsGood());
    HANDLE pipe = ::CreateFileW(PipePath(name).c_str(), READ_CONTROL | GENERIC_READ, 0, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, pipe);
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, ::GetSecurityInfo(pipe, SE_KERNEL_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                               nullptr, &dacl, nullptr, &descriptor));
    ASSERT_NE(nullptr, dacl);
    ASSERT_EQ(1, dacl->AceCount);
    ACE_HEADER* ace = nullptr;
    ASSERT_TRUE(::GetAce(dacl, 0, reinterpret_cast<void**>(&ace)));
    ASSERT_EQ(ACCESS_ALLOWED_ACE_TYPE, ace->AceType);
    EXPECT_TRUE(::EqualSid(user, &reinterpret_cast<ACCESS_ALLOWED_ACE*>(ace)->SidStart));
    ::LocalFree(descriptor);
    ::CloseHandle(pipe);
  }
}

TEST(PipeChannelLife, OpeningStartingAndStopping) {
  const std::string name = UniqueName("life");
  Recorder recorder;
  qvx_ipc::Channel first(name, qvx_ipc::kChannelServer, &recorder, 1);
  EXPECT_TRUE(first.IsGood());
  qvx_ipc::Channel second(name, qvx_ipc::kChannelServer, &recorder, 1);
  EXPECT_FALSE(second.IsGood());
  qvx_ipc::Channel nobody(UniqueName("absent"), qvx_ipc::kChannelClient, &recorder, 1);
  EXPECT_FALSE(nobody.IsGood());
  EXPECT_FALSE(nobody.Connect());

  qvx_ipc::CIPCChannelThread thread(UniqueName("life"), qvx_ipc::kChannelServer, &recorder, 1);
  EXPECT_EQ(0, thread.Stop());
  EXPECT_EQ(1, thread.Start());
  EXPECT_EQ(0, thread.Start());
  EXPECT_EQ(1, thread.Stop());
  EXPECT_EQ(0, recorder.errors.load());
}

TEST(PipeChannelLife, ChannelNames) {
  struct {
    unsigned int number;
    const wchar_t* name;
  } cases[] = {{1234, L"abc1234"}, {4294967295u, L"abc-1"}, {0, L"abc0"}};
  for (const auto& c : cases) {
    Brm::CStringT<wchar_t> out;
    qvx_ipc::CIPCChannelThread::GenChannelName(Brm::CStringT<wchar_t>(L"abc"), c.number, out);
    EXPECT_STREQ(c.name, out.c_str());
  }
}

// Two processes: the peer program is the client. The server knows its
// process before it starts, both sides send 10,000 numbered frames from
// three threads, each side receives every frame in order, and the peer's
// exit is reported once.
TEST(PipeChannelProcesses, HandshakeThenTenThousandFramesEachWay) {
  const int kFrames = 10000;
  const int kSenders = 3;
  struct Counter : Recorder {
    void OnMessageReceived(Brm::BrmMQ_Msg* message, int id) override {
      if (id >= 100 && id < 100 + kSenders && message->GetLength() >= 4) {
        unsigned int sequence = 0;
        std::memcpy(&sequence, message->GetData(), 4);
        if (sequence != next[id - 100]) inOrder = false;
        next[id - 100] = sequence + 1;
        ++numbered;
        Brm::CBrmMessageHelper::FreeMsg(message);
        return;
      }
      Recorder::OnMessageReceived(message, id);
    }
    unsigned int next[kSenders] = {};
    std::atomic<int> numbered{0};
    std::atomic<bool> inOrder{true};
  } recorder;
  const std::string name = UniqueName("processes");
  qvx_ipc::CIPCChannelThread server(name, qvx_ipc::kChannelServer, &recorder, 1);
  ASSERT_EQ(1, server.IsServerGood());

  wchar_t program[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, program, MAX_PATH);
  std::wstring peer(program);
  peer = peer.substr(0, peer.find_last_of(L'\\') + 1) + L"brmlib_pipe_peer.exe";
  std::wstring command = L"\"" + peer + L"\" " + std::wstring(name.begin(), name.end()) + L" " +
                         std::to_wstring(kFrames) + L" " + std::to_wstring(::GetCurrentProcessId());
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process = {};
  ASSERT_TRUE(::CreateProcessW(peer.c_str(), &command[0], nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr,
                               nullptr, &startup, &process));
  server.SetExpectedPeerProcessId(process.dwProcessId);
  server.Start();
  ::ResumeThread(process.hThread);

  EXPECT_TRUE(test_support::WaitUntil([&] { return recorder.connected > 0 || recorder.errors > 0; }, 30000));
  EXPECT_EQ(static_cast<int>(process.dwProcessId), recorder.peer.load());
  std::vector<std::thread> senders;
  for (int t = 0; t < kSenders; ++t) {
    senders.emplace_back([&, t] {
      const int share = kFrames / kSenders + (t < kFrames % kSenders ? 1 : 0);
      for (unsigned int n = 0; n < static_cast<unsigned int>(share); ++n) {
        unsigned char payload[40] = {};
        std::memcpy(payload, &n, 4);
        server.SendMessageW(Brm::BrmMQ_Msg::MakeMessage(payload, sizeof(payload), 100 + t));
      }
    });
  }
  for (std::thread& sender : senders) sender.join();

  // The peer's report of what it received, then the answer that lets it go.
  EXPECT_TRUE(test_support::WaitUntil([&] { return recorder.received > 0 || recorder.errors > 0; }, 120000));
  const std::vector<std::pair<int, std::string> > report = recorder.Messages();
  ASSERT_EQ(1u, report.size());
  EXPECT_EQ(200, report[0].first);
  EXPECT_EQ("received=10000 inorder=1", report[0].second);
  EXPECT_EQ(kFrames, recorder.numbered.load());
  EXPECT_TRUE(recorder.inOrder);
  server.SendMessageW(Brm::BrmMQ_Msg::MakeMessage(reinterpret_cast<const unsigned char*>("bye"), 3, 201));

  EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(process.hProcess, 60000));
  DWORD exitCode = 1;
  ::GetExitCodeProcess(process.hProcess, &exitCode);
  EXPECT_EQ(0u, exitCode);
  EXPECT_TRUE(test_support::WaitUntil([&] { return recorder.errors > 0; }, 20000));
  server.Stop();
  EXPECT_EQ(1, recorder.errors.load());
  EXPECT_EQ(1, recorder.connected.load());
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
}

// A server that expects another process refuses the client that comes.
TEST(PipeChannelProcesses, ServerRefusesAClientThatIsNotTheExpectedProcess) {
  Server server("unexpected");
  server.thread.SetExpectedPeerProcessId(::GetCurrentProcessId() + 4);
  server.thread.Start();
  RawClient client(server.name);
  ASSERT_TRUE(client.IsOpen());
  client.Write(ConnectRequest(::GetCurrentProcessId()) + Frame(7, "one"));
  EXPECT_TRUE(test_support::WaitUntil([&] { return client.ServerClosed(); }, 20000));
  server.thread.Stop();
  EXPECT_EQ(1, server.recorder.errors.load());
  EXPECT_EQ(0, server.recorder.connected.load());
  EXPECT_EQ(0, server.recorder.received.load());
}

// A client that opens the pipe and closes it again before the server has
// taken the connection: the server reports the loss once and closes, rather
// than waiting for a peer that will never write.
TEST(PipeChannelPeer, ClientGoneBeforeTheHandshakeIsReported) {
  Recorder recorder;
  const std::string name = UniqueName("gone");
  qvx_ipc::Channel server(name, qvx_ipc::kChannelServer, &recorder, 1);
  ASSERT_TRUE(server.IsGood());
  ASSERT_TRUE(server.Connect());
  {
    RawClient client(name);
    ASSERT_TRUE(client.IsOpen());
  }
  for (int i = 0; i < 20 && recorder.errors == 0; ++i) server.WaitForIOCompletion(250);
  EXPECT_EQ(1, recorder.errors.load());
  EXPECT_FALSE(server.IsGood());
}

// A channel that is closed, by its host or by its peer, refuses what it is
// given to send instead of accepting it for a pipe that is gone.
TEST(PipeChannelLife, SendOnAClosedChannelFails) {
  for (const bool byPeer : {false, true}) {
    SCOPED_TRACE(byPeer ? "the peer went away" : "the host closed it");
    Recorder recorder;
    const std::string name = UniqueName("closed");
    qvx_ipc::Channel server(name, qvx_ipc::kChannelServer, &recorder, 1);
    ASSERT_TRUE(server.Connect());
    {
      RawClient client(name);
      ASSERT_TRUE(client.IsOpen());
      ASSERT_TRUE(client.Write(ConnectRequest(::GetCurrentProcessId())));
      for (int i = 0; i < 20 && recorder.connected == 0; ++i) server.WaitForIOCompletion(250);
      ASSERT_EQ(1, recorder.connected.load());
      if (!byPeer) server.Close();
    }
    for (int i = 0; i < 20 && byPeer && recorder.errors == 0; ++i) server.WaitForIOCompletion(250);
    ASSERT_FALSE(server.IsGood());
    EXPECT_FALSE(
        server.Send(Brm::BrmMQ_Msg::MakeMessage(reinterpret_cast<const unsigned char*>("late"), 4, 7)));
  }
}

}  // namespace

namespace {

std::wstring PeerProgram() {
  wchar_t program[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, program, MAX_PATH);
  const std::wstring path(program);
  return path.substr(0, path.find_last_of(L'\\') + 1) + L"brmlib_pipe_peer.exe";
}

// Another process of the user that makes the pipe's name first, with the
// most instances; its exit code is what a client wrote to it.
class Squatter {
 public:
  explicit Squatter(const std::string& name) {
    const std::wstring event = L"brmtest.squat." + std::to_wstring(::GetCurrentProcessId());
    ready_ = ::CreateEventW(nullptr, TRUE, FALSE, event.c_str());
    std::wstring command =
        L"\"" + PeerProgram() + L"\" squat " + std::wstring(name.begin(), name.end()) + L" " + event;
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    started_ = ::CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                                &process_) != FALSE;
  }
  ~Squatter() {
    if (started_) {
      if (::WaitForSingleObject(process_.hProcess, 0) != WAIT_OBJECT_0)
        ::TerminateProcess(process_.hProcess, 99);
      ::CloseHandle(process_.hThread);
      ::CloseHandle(process_.hProcess);
    }
    ::CloseHandle(ready_);
  }
  bool Ready() { return started_ && ::WaitForSingleObject(ready_, 30000) == WAIT_OBJECT_0; }
  DWORD ProcessId() const { return process_.dwProcessId; }
  // The bytes that reached it.
  DWORD Received() {
    DWORD code = 999;
    if (::WaitForSingleObject(process_.hProcess, 30000) == WAIT_OBJECT_0)
      ::GetExitCodeProcess(process_.hProcess, &code);
    return code;
  }

 private:
  HANDLE ready_ = nullptr;
  bool started_ = false;
  PROCESS_INFORMATION process_ = {};
};

// A squatter process owns the pipe's name. The client trusts only the
// server process it named: naming none, or another process, nothing is
// written to the squatter; naming the squatter itself, its request goes.
TEST(PipeChannelProcesses, ClientTrustsOnlyTheServerItNamed) {
  enum Named { kNone, kAnother, kTheSquatter };
  struct {
    const char* what;
    Named named;
  } cases[] = {
      {"names no server", kNone}, {"names another process", kAnother}, {"names the squatter", kTheSquatter}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = UniqueName("trust");
    Squatter squatter(name);
    ASSERT_TRUE(squatter.Ready());
    Recorder recorder;
    {
      qvx_ipc::Channel client(name, qvx_ipc::kChannelClient, &recorder, 1);
      ASSERT_TRUE(client.IsGood());
      if (c.named == kAnother) client.SetExpectedPeerProcessId(::GetCurrentProcessId());
      if (c.named == kTheSquatter) client.SetExpectedPeerProcessId(squatter.ProcessId());
      EXPECT_EQ(c.named == kTheSquatter, client.Connect());
      EXPECT_EQ(c.named == kTheSquatter ? 0 : 1, recorder.errors.load());
    }
    EXPECT_EQ(c.named == kTheSquatter ? ConnectRequest(::GetCurrentProcessId()).size() : 0u,
              squatter.Received());
  }
}

// Before its connect request has passed, a client gets no room: a header
// that announces anything but a short request closes the channel at once,
// before the bytes it announces have come.
TEST(PipeChannelPeer, UncheckedClientIsCutOffAtTheHeader) {
  struct {
    const char* what;
    int id;
    unsigned int length;
  } cases[] = {{"a 16 MiB request", 1, qvx_ipc::kMaxPipeFrameBytes},
               {"a 1 KiB request", 1, 1024},
               {"a 16 MiB message", 500, qvx_ipc::kMaxPipeFrameBytes}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Server server("header");
    server.thread.Start();
    RawClient client(server.name);
    ASSERT_TRUE(client.IsOpen());
    ASSERT_TRUE(client.Write(Frame(c.length, c.id, std::string(64, 'x'))));
    EXPECT_TRUE(test_support::WaitUntil([&] { return client.ServerClosed(); }, 10000));
    server.thread.Stop();
    EXPECT_EQ(1, server.recorder.errors.load());
    EXPECT_EQ(0, server.recorder.connected.load());
  }
}

// A message given to a channel thread that has ended, because it was
// stopped or its peer left, cannot go: the send says so.
TEST(PipeChannelLife, SendAfterTheThreadEndedFails) {
  for (const bool byPeer : {false, true}) {
    SCOPED_TRACE(byPeer ? "the peer left" : "the thread was stopped");
    Server server("ended");
    server.thread.Start();
    {
      RawClient client(server.name);
      ASSERT_TRUE(client.IsOpen());
      ASSERT_TRUE(client.Write(ConnectRequest(::GetCurrentProcessId())));
      ASSERT_TRUE(test_support::WaitUntil([&] { return server.recorder.connected > 0; }));
      if (!byPeer) server.thread.Stop();
    }
    if (byPeer) {
      ASSERT_TRUE(test_support::WaitUntil([&] { return server.recorder.errors > 0; }));
    }
    bool refused = false;
    for (int i = 0; i < 100 && !refused; ++i) {
      refused = server.thread.SendMessageW(
                    Brm::BrmMQ_Msg::MakeMessage(reinterpret_cast<const unsigned char*>("late"), 4, 7)) == 0;
      if (!refused) ::Sleep(50);
    }
    EXPECT_TRUE(refused);
    server.thread.Stop();
  }
  qvx_ipc::CIPCChannelThread nobody(UniqueName("absent"), qvx_ipc::kChannelClient, nullptr, 1);
  EXPECT_EQ(
      0, nobody.SendMessageW(Brm::BrmMQ_Msg::MakeMessage(reinterpret_cast<const unsigned char*>("x"), 1, 7)));
}

// A client whose server has already gone when it connects: its first read
// fails, the channel closes, and Connect says so.
TEST(PipeChannelLife, ConnectFailsWhenTheFirstReadFails) {
  const std::string name = UniqueName("firstread");
  HANDLE pipe = ::CreateNamedPipeW(PipePath(name).c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_WAIT, 1,
                                   4096, 4096, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, pipe);
  Recorder recorder;
  qvx_ipc::Channel client(name, qvx_ipc::kChannelClient, &recorder, 1);
  ASSERT_TRUE(client.IsGood());
  client.SetExpectedPeerProcessId(::GetCurrentProcessId());
  ::DisconnectNamedPipe(pipe);
  EXPECT_FALSE(client.Connect());
  EXPECT_FALSE(client.IsGood());
  EXPECT_EQ(1, recorder.errors.load());
  ::CloseHandle(pipe);
}

}  // namespace
