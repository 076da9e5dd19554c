// The named-pipe channel against a bare overlapped pipe, both inside one
// process (two threads per side pair), in the same run:
// - a round trip of a 200-byte message: sent, echoed by the other end,
//   received back; from a host thread (handed to the channel thread and
//   back), and between the channel threads alone (the bare pipe's shape);
// - the throughput of 4 KB frames in batches of 64, one way.
#include <windows.h>

#include <brm/messaging/message_catalogue.h>
#include <brm/messaging/pipe_channel.h>

#include <benchmark/benchmark.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

const int kBatch = 64;
const unsigned int kLargePayload = 4096;

std::string UniqueName(const char* what) {
  static int counter = 0;
  return std::string("brmbench.") + what + "." + std::to_string(::GetCurrentProcessId()) + "." +
         std::to_string(++counter);
}

// The frame of a policy-update message whose text is 200 bytes.
std::string MessageFrame() {
  CQVMBMessage_PolicyUpdated message;
  std::string settings;
  for (;;) {
    message.Set_packed_settings(Brm::CStringT<char>(settings.c_str()));
    Brm::BrmMQ_Msg* frame = message.MakeMsg(-1);
    const unsigned int length = frame->GetLength();
    std::string payload(reinterpret_cast<const char*>(frame->GetData()), length);
    Brm::CBrmMessageHelper::FreeMsg(frame);
    if (length >= 200) return payload;
    settings.append(200 - length, 'x');
  }
}

class Echo : public qvx_ipc::Channel::Listener {
 public:
  void OnMessageReceived(Brm::BrmMQ_Msg* message, int) override { channel->SendMessageW(message); }
  qvx_ipc::CIPCChannelThread* channel = nullptr;
};

class Receiver : public qvx_ipc::Channel::Listener {
 public:
  Receiver() : arrived(::CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}
  ~Receiver() { ::CloseHandle(arrived); }
  void OnMessageReceived(Brm::BrmMQ_Msg* message, int) override {
    Brm::CBrmMessageHelper::FreeMsg(message);
    if (++count >= target) ::SetEvent(arrived);
  }
  void OnChannelConnected(int) override { ::SetEvent(arrived); }
  HANDLE arrived;
  std::atomic<int> count{0};
  std::atomic<int> target{1};
};

// A connected pair of channel threads: `server` with `serverListener`, the
// client with `receiver`.
struct ChannelPair {
  ChannelPair(qvx_ipc::Channel::Listener* serverListener, Receiver* receiver, const std::string& name)
      : server(name, qvx_ipc::kChannelServer, serverListener, 1),
        client(name, qvx_ipc::kChannelClient, receiver, 1) {
    client.SetExpectedPeerProcessId(::GetCurrentProcessId());  // both ends live here
    server.Start();
    client.Start();
  }
  ~ChannelPair() {
    client.Stop();
    server.Stop();
  }
  qvx_ipc::CIPCChannelThread server;
  qvx_ipc::CIPCChannelThread client;
};

void BM_ChannelRoundTrip(benchmark::State& state) {
  const std::string payload = MessageFrame();
  Echo echo;
  Receiver receiver;
  ChannelPair pair(&echo, &receiver, UniqueName("round"));
  echo.channel = &pair.server;
  for (auto _ : state) {
    receiver.count = 0;
    pair.client.SendMessageW(
        Brm::BrmMQ_Msg::MakeMessage(reinterpret_cast<const unsigned char*>(payload.data()),
                                    static_cast<unsigned int>(payload.size()), 30010));
    ::WaitForSingleObject(receiver.arrived, INFINITE);
  }
  state.counters["payload_bytes"] = static_cast<double>(payload.size());
}
BENCHMARK(BM_ChannelRoundTrip)->UseRealTime();

// The same message between the two channel threads only: the client's
// listener sends the next round as soon as the echo is back, so no other
// thread hands work to a channel thread. Time per round trip.
class PingPong : public Receiver {
 public:
  void OnMessageReceived(Brm::BrmMQ_Msg* message, int) override {
    if (++count < target) {
      channel->SendMessageW(message);
      return;
    }
    Brm::CBrmMessageHelper::FreeMsg(message);
    ::SetEvent(arrived);
  }
  qvx_ipc::CIPCChannelThread* channel = nullptr;
};

void BM_ChannelPingPong(benchmark::State& state) {
  const int kRounds = 32;
  const std::string payload = MessageFrame();
  Echo echo;
  PingPong pingPong;
  ChannelPair pair(&echo, &pingPong, UniqueName("pingpong"));
  echo.channel = &pair.server;
  pingPong.channel = &pair.client;
  for (auto _ : state) {
    pingPong.count = 0;
    pingPong.target = kRounds;
    pair.client.SendMessageW(
        Brm::BrmMQ_Msg::MakeMessage(reinterpret_cast<const unsigned char*>(payload.data()),
                                    static_cast<unsigned int>(payload.size()), 30010));
    ::WaitForSingleObject(pingPong.arrived, INFINITE);
  }
  state.counters["round_trip"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kRounds,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ChannelPingPong)->UseRealTime();

void BM_ChannelThroughput4K(benchmark::State& state) {
  const std::string payload(kLargePayload, 'p');
  Receiver receiver;
  struct Silent : qvx_ipc::Channel::Listener {
    void OnMessageReceived(Brm::BrmMQ_Msg* message, int) override {
      Brm::CBrmMessageHelper::FreeMsg(message);
    }
  } silent;
  // The client sends; the server receives.
  const std::string name = UniqueName("bulk");
  qvx_ipc::CIPCChannelThread server(name, qvx_ipc::kChannelServer, &receiver, 1);
  qvx_ipc::CIPCChannelThread client(name, qvx_ipc::kChannelClient, &silent, 1);
  client.SetExpectedPeerProcessId(::GetCurrentProcessId());
  server.Start();
  client.Start();
  ::WaitForSingleObject(receiver.arrived, INFINITE);  // the handshake
  for (auto _ : state) {
    receiver.count = 0;
    receiver.target = kBatch;
    for (int i = 0; i < kBatch; ++i) {
      client.SendMessageW(Brm::BrmMQ_Msg::MakeMessage(reinterpret_cast<const unsigned char*>(payload.data()),
                                                      kLargePayload, 500));
    }
    ::WaitForSingleObject(receiver.arrived, INFINITE);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBatch * (kLargePayload + 8));
  client.Stop();
  server.Stop();
}
BENCHMARK(BM_ChannelThroughput4K)->UseRealTime();

// One overlapped read or write, waited for.
bool Transfer(HANDLE pipe, bool write, char* buffer, DWORD length, HANDLE event) {
  DWORD done = 0;
  while (done < length) {
    OVERLAPPED overlapped = {};
    overlapped.hEvent = event;
    DWORD moved = 0;
    const BOOL ok = write ? ::WriteFile(pipe, buffer + done, length - done, nullptr, &overlapped)
                          : ::ReadFile(pipe, buffer + done, length - done, nullptr, &overlapped);
    if (!ok && ::GetLastError() != ERROR_IO_PENDING) return false;
    if (!::GetOverlappedResult(pipe, &overlapped, &moved, TRUE) || moved == 0) return false;
    done += moved;
  }
  return true;
}

struct BarePipe {
  BarePipe() {
    const std::wstring name = L"\\\\.\\pipe\\" + std::wstring(L"brmbench.bare.") +
                              std::to_wstring(::GetCurrentProcessId()) + L"." + std::to_wstring(++counter);
    server = ::CreateNamedPipeW(name.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED, PIPE_TYPE_BYTE, 1,
                                4096, 4096, 0, nullptr);
    client = ::CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                           FILE_FLAG_OVERLAPPED, nullptr);
  }
  ~BarePipe() {
    ::CloseHandle(client);
    ::CloseHandle(server);
  }
  static int counter;
  HANDLE server;
  HANDLE client;
};
int BarePipe::counter = 0;

void BM_BarePipeRoundTrip(benchmark::State& state) {
  std::string payload = MessageFrame();
  payload.insert(0, 8, '\0');  // the same bytes on the wire as a frame
  BarePipe pipe;
  const DWORD length = static_cast<DWORD>(payload.size());
  std::thread echo([&] {
    HANDLE event = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::vector<char> buffer(length);
    while (Transfer(pipe.server, false, buffer.data(), length, event) &&
           Transfer(pipe.server, true, buffer.data(), length, event)) {
    }
    ::CloseHandle(event);
  });
  HANDLE event = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::vector<char> back(length);
  for (auto _ : state) {
    Transfer(pipe.client, true, &payload[0], length, event);
    Transfer(pipe.client, false, back.data(), length, event);
  }
  ::CloseHandle(event);
  ::CloseHandle(pipe.client);
  pipe.client = INVALID_HANDLE_VALUE;
  echo.join();
}
BENCHMARK(BM_BarePipeRoundTrip)->UseRealTime();

void BM_BarePipeThroughput4K(benchmark::State& state) {
  BarePipe pipe;
  const DWORD frame = kLargePayload + 8;
  HANDLE batchDone = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
  std::thread reader([&] {
    HANDLE event = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::vector<char> buffer(frame);
    for (;;) {
      bool ok = true;
      for (int i = 0; i < kBatch && ok; ++i) ok = Transfer(pipe.server, false, buffer.data(), frame, event);
      if (!ok) break;
      ::SetEvent(batchDone);
    }
    ::CloseHandle(event);
  });
  HANDLE event = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::vector<char> bytes(frame, 'p');
  for (auto _ : state) {
    for (int i = 0; i < kBatch; ++i) Transfer(pipe.client, true, bytes.data(), frame, event);
    ::WaitForSingleObject(batchDone, INFINITE);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBatch * frame);
  ::CloseHandle(event);
  ::CloseHandle(pipe.client);
  pipe.client = INVALID_HANDLE_VALUE;
  reader.join();
  ::CloseHandle(batchDone);
}
BENCHMARK(BM_BarePipeThroughput4K)->UseRealTime();

// What handing work to a thread that waits on a completion port, and being
// told it is done, costs alone: the two hops a host thread's send adds to a
// round trip.
void BM_BareCompletionPortHandoff(benchmark::State& state) {
  HANDLE port = ::CreateIoCompletionPort(INVALID_HANDLE_VALUE, nullptr, 0, 1);
  HANDLE done = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
  std::thread waiter([&] {
    DWORD bytes = 0;
    ULONG_PTR key = 0;
    OVERLAPPED* overlapped = nullptr;
    while (::GetQueuedCompletionStatus(port, &bytes, &key, &overlapped, INFINITE) && key == 0)
      ::SetEvent(done);
  });
  for (auto _ : state) {
    ::PostQueuedCompletionStatus(port, 0, 0, nullptr);
    ::WaitForSingleObject(done, INFINITE);
  }
  ::PostQueuedCompletionStatus(port, 0, 1, nullptr);
  waiter.join();
  ::CloseHandle(done);
  ::CloseHandle(port);
}
BENCHMARK(BM_BareCompletionPortHandoff)->UseRealTime();

}  // namespace
