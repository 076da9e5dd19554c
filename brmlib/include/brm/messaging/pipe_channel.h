// The named-pipe channel: frames (brm/messaging/message_frame.h) between two
// processes of the same user, over "\\.\pipe\Kivo." + the channel name.
//
// A server creates the pipe, one instance, with an access list that admits
// the current user only (none: no pipe, it never falls back to the default
// security), and refuses remote clients. A client opens it and announces
// itself with a connect request (message 1) carrying its process id.
//
// Peers are checked, not believed:
// - The server takes the client's process id from the pipe, not from the
//   request. The client's user is checked when its first bytes arrive,
//   before any of them is read; then only a connect request (id 1, at most a
//   few hundred bytes) may come. A request that declares another id, a
//   client running as another user, any other frame before the request, or
//   a longer one, closes the channel as soon as its header is in.
// - The client, before it writes anything, checks that the server is the
//   process its host named (SetExpectedPeerProcessId) and runs as the same
//   user. A client that names no server trusts none: any program of the
//   user can make a pipe of the name first (or beside the real one, where
//   the first-instance flag is not enforced).
// - A peer named by the host is held open from then on, so its id cannot pass
//   to another process; it must still be running, and the process found
//   under its id must run the program it ran when it was named. A server that
//   names its client checks it the same way.
// - A frame longer than kMaxPipeFrameBytes closes the channel before anything
//   is allocated for it.
// Until the check has passed nothing is delivered to the listener and
// nothing queued is written. A failed check, a read or write failure and the
// peer closing its end all close the channel and call OnChannelError once.
//
// qvx_ipc::Channel has no lock: it is used from one thread, which also runs
// every listener callback (inside WaitForIOCompletion, Connect and Close).
// qvx_ipc::CIPCChannelThread gives a channel its own thread and a locked
// outgoing queue, so that any thread can send; a send wakes the thread at
// once. The thread ends when it is stopped or its channel closes.
#pragma once

#include <brm/base/sync.h>
#include <brm/base/thread.h>
#include <brm/export.h>
#include <brm/messaging/message_frame.h>
#include <brm/messaging/message_template.h>
#include <brm/text/cstring.h>

#include <deque>
#include <string>

namespace qvx_ipc {

// Payload bytes of the largest frame a channel accepts.
const unsigned int kMaxPipeFrameBytes = 16 * 1024 * 1024;

enum ChannelMode {
  kChannelClient = 0,  // any value but 1
  kChannelServer = 1,
};

// An OVERLAPPED followed by the handler that owns it (defined inside the
// library).
struct IOContext;

class BRM_API IOHandler {
 public:
  virtual ~IOHandler();
  virtual void OnIOCompleted(IOContext* context, unsigned int bytes, unsigned int error) = 0;
};

class BRM_API Channel {
 public:
  class BRM_API Listener {
   public:
    virtual ~Listener();
    // A frame other than a connect request; the listener owns it.
    virtual void OnMessageReceived(Brm::BrmMQ_Msg* message, int id) = 0;
    // The peer's connect request passed the checks.
    virtual void OnChannelConnected(int peerProcessId);
    // The channel failed or refused its peer and has been closed.
    virtual void OnChannelError();
  };

  // Opens the pipe at once; IsGood tells whether that worked. `secure` is
  // kept for callers: every server pipe gets the current user's access list.
  Channel(const std::string& name, ChannelMode mode, Listener* listener, int secure);
  ~Channel();

  // Server: the client must be this process (0, the default: any process of
  // the user). Client: the server must be (0: no server is trusted). Set
  // before Connect.
  void SetExpectedPeerProcessId(unsigned long processId);

  // False when there is no pipe, the server failed its check, the client left
  // or the first read or write failed (the channel is then closed).
  bool Connect();
  bool IsGood() const;
  void Close();
  void set_listener(Listener* listener);
  // Takes ownership of `message`, whatever the result.
  virtual bool Send(Brm::BrmMQ_Msg* message);
  // Waits up to `milliseconds` (-1: no limit) for one completion and
  // dispatches it.
  void WaitForIOCompletion(int milliseconds);

  class ChannelImpl;

 protected:
  Channel();

 private:
  friend class CIPCChannelThread;
  Channel(const Channel&);
  Channel& operator=(const Channel&);

  ChannelImpl* impl_;
};

class BRM_API CIPCChannelThread : public Brm::IThread {
 public:
  CIPCChannelThread(const std::string& name, ChannelMode mode, Channel::Listener* listener, int secure);
  virtual ~CIPCChannelThread();

  void SetExpectedPeerProcessId(unsigned long processId);  // before Start
  int Start();                                             // 0 when already running
  int Stop();  // 0 when not running; otherwise waits for the thread to end
  int IsServerGood();
  // Any thread; the channel thread owns `message` from now on. 1, or 0 (the
  // message freed) when it cannot go: the pipe never opened, or the thread
  // has ended (stopped, or its channel failed and closed).
  int SendMessageW(Brm::BrmMQ_Msg* message);
  virtual unsigned int ThreadProc();

  // `prefix` followed by `number` as a signed decimal.
  static void GenChannelName(Brm::CStringT<wchar_t> prefix, unsigned int number, Brm::CStringT<wchar_t>& out);

 private:
  CIPCChannelThread(const CIPCChannelThread&);
  CIPCChannelThread& operator=(const CIPCChannelThread&);

  Brm::CThread thread_;
  Channel channel_;
  volatile long stop_;
  volatile long running_;
  Brm::CCritical lock_;
  std::deque<Brm::BrmMQ_Msg*> outgoing_;
  bool ended_;                // under lock_: nothing queued now would be sent
  volatile long wakePosted_;  // a wake-up packet is on its way to the thread
  volatile unsigned long channelThreadId_;
};

// The handshake messages: one unsigned field "ProcessID".
#define QVIPC_HANDSHAKE_MESSAGE(cls)                                            \
  class BRM_API cls : public Brm::Archive::BrmMessageTemplate_1<unsigned int> { \
   public:                                                                      \
    cls();                                                                      \
    virtual ~cls();                                                             \
    unsigned int& Get_ProcessID();                                              \
    void Set_ProcessID(const unsigned int& value);                              \
    static int s_firsttime;                                                     \
  };
QVIPC_HANDSHAKE_MESSAGE(QVIPCMessage_Connect)          // 1, "com.QuorVex.ipc.internel.connect_req"
QVIPC_HANDSHAKE_MESSAGE(QVIPCMessage_DisConnect)       // 2, "com.QuorVex.ipc.internel.disconnect"
QVIPC_HANDSHAKE_MESSAGE(QVIPCMessage_ConnectResponse)  // 3, "com.QuorVex.ipc.internel.connect_rep"
#undef QVIPC_HANDSHAKE_MESSAGE

}  // namespace qvx_ipc
