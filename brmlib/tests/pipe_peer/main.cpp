// The other process of the pipe channel tests: a client channel that checks
// the server is the process named on its command line, sends its share of
// numbered frames from three threads while it receives the server's, reports
// what it received (message 200) and ends when the server answers (201).
//
//   brmlib_pipe_peer.exe <channel name> <frames each way> <server process id>
//
// Exit codes: 0 done; 2 bad arguments; 3 the channel did not open; 4 no
// answer in time.
//
//   brmlib_pipe_peer.exe squat <channel name> <ready event name>
//
// A squatter of the same user: makes the pipe of the channel's name with
// the most instances, sets the event, takes one client and reads what it
// writes for up to 5 seconds. Exit code: the bytes received (at most 250);
// 251 the pipe could not be made or no client came.
#include <windows.h>

#include <brm/messaging/pipe_channel.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "../pipe_squatter.h"

namespace {

const int kSenders = 3;

class Receiver : public qvx_ipc::Channel::Listener {
 public:
  void OnMessageReceived(Brm::BrmMQ_Msg* message, int id) override {
    if (id >= 100 && id < 100 + kSenders && message->GetLength() >= 4) {
      unsigned int sequence = 0;
      std::memcpy(&sequence, message->GetData(), 4);
      if (sequence != next[id - 100]) inOrder = false;
      next[id - 100] = sequence + 1;
      ++received;
    } else if (id == 201) {
      answered = true;
    }
    Brm::CBrmMessageHelper::FreeMsg(message);
  }
  void OnChannelError() override { failed = true; }

  unsigned int next[kSenders] = {};
  std::atomic<int> received{0};
  std::atomic<bool> inOrder{true};
  std::atomic<bool> answered{false};
  std::atomic<bool> failed{false};
};

bool WaitFor(const std::atomic<bool>& flag, DWORD milliseconds) {
  const DWORD start = ::GetTickCount();
  while (!flag) {
    if (::GetTickCount() - start > milliseconds) return false;
    ::Sleep(1);
  }
  return true;
}

int Squat(const std::string& name, const std::string& readyEvent) {
  HANDLE pipe = pipe_test::SquatAndAwaitClient(name, readyEvent);
  if (pipe == INVALID_HANDLE_VALUE) return 251;
  DWORD received = 0;
  const DWORD start = ::GetTickCount();
  while (::GetTickCount() - start < 5000) {
    DWORD available = 0;
    if (!::PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr)) break;
    if (available == 0) {
      ::Sleep(10);
      continue;
    }
    char buffer[4096];
    DWORD got = 0;
    if (!::ReadFile(pipe, buffer, sizeof(buffer), &got, nullptr)) break;
    received += got;
  }
  return static_cast<int>(received > 250 ? 250 : received);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "squat") return Squat(argv[2], argv[3]);
  if (argc != 4) return 2;
  const std::string name = argv[1];
  const int frames = std::atoi(argv[2]);
  const unsigned long server = std::strtoul(argv[3], nullptr, 10);
  Receiver receiver;
  qvx_ipc::CIPCChannelThread channel(name, qvx_ipc::kChannelClient, &receiver, 1);
  if (!channel.IsServerGood()) return 3;
  channel.SetExpectedPeerProcessId(server);
  channel.Start();

  std::vector<std::thread> senders;
  for (int t = 0; t < kSenders; ++t) {
    senders.emplace_back([&, t] {
      const int share = frames / kSenders + (t < frames % kSenders ? 1 : 0);
      for (unsigned int n = 0; n < static_cast<unsigned int>(share); ++n) {
        unsigned char payload[40] = {};
        std::memcpy(payload, &n, 4);
        channel.SendMessageW(Brm::BrmMQ_Msg::MakeMessage(payload, sizeof(payload), 100 + t));
      }
    });
  }
  for (std::thread& sender : senders) sender.join();

  const DWORD start = ::GetTickCount();
  while (receiver.received < frames && !receiver.failed && ::GetTickCount() - start < 120000) ::Sleep(1);
  char report[64];
  std::snprintf(report, sizeof(report), "received=%d inorder=%d", receiver.received.load(),
                receiver.inOrder ? 1 : 0);
  channel.SendMessageW(Brm::BrmMQ_Msg::MakeMessage(reinterpret_cast<const unsigned char*>(report),
                                                   static_cast<unsigned int>(std::strlen(report)), 200));
  const bool answered = WaitFor(receiver.answered, 60000);
  channel.Stop();
  return answered ? 0 : 4;
}
