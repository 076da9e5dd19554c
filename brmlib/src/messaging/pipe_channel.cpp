#include <windows.h>

#include <brm/messaging/pipe_channel.h>
#include <platform/unique_handle.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "../app/user_only_access.h"
#include "archive_registration.h"
#include "frame_collector.h"
#include "message_template_impl.h"

namespace qvx_ipc {

struct IOContext {
  OVERLAPPED overlapped;
  IOHandler* handler;
};

namespace {

const char kConnectName[] = "com.QuorVex.ipc.internel.connect_req";
const unsigned int kHeaderBytes = 8;
const DWORD kBufferBytes = 4096;
// A connect request is about 80 bytes of text; an unchecked client gets no
// room for more.
const unsigned int kMaxConnectRequestBytes = 256;

std::wstring PipeName(const std::string& name) {
  Brm::CStringT<wchar_t> wide(name.c_str());
  return std::wstring(L"\\\\.\\pipe\\Kivo.") + wide.c_str();
}

// The user SID of a token, copied; empty when it cannot be read.
std::vector<unsigned char> TokenUserSid(HANDLE token) {
  std::vector<unsigned char> sid;
  DWORD size = 0;
  ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  if (size == 0) return sid;
  std::vector<unsigned char> buffer(size);
  if (!::GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) return sid;
  PSID user = reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid;
  if (!::IsValidSid(user)) return sid;
  const BYTE* first = static_cast<const BYTE*>(user);
  sid.assign(first, first + ::GetLengthSid(user));
  return sid;
}

std::vector<unsigned char> ProcessUserSid(HANDLE process) {
  platform::UniqueKernelHandle token;
  if (!::OpenProcessToken(process, TOKEN_QUERY, token.put())) return std::vector<unsigned char>();
  return TokenUserSid(token.get());
}

// The program file a process runs; empty when it cannot be read.
std::wstring ImagePathOf(HANDLE process) {
  std::wstring path(32768, L'\0');
  DWORD size = static_cast<DWORD>(path.size());
  if (!::QueryFullProcessImageNameW(process, 0, &path[0], &size)) return std::wstring();
  path.resize(size);
  return path;
}

const std::vector<unsigned char>& OwnUserSid() {
  static const std::vector<unsigned char> sid = ProcessUserSid(::GetCurrentProcess());
  return sid;
}

bool IsOwnUser(const std::vector<unsigned char>& sid) {
  const std::vector<unsigned char>& own = OwnUserSid();
  return !own.empty() && sid == own;
}

// The client's user as the pipe reports it; the client has written to the
// pipe, so the server can take its identity.
bool PipeClientIsOwnUser(HANDLE pipe) {
  if (!::ImpersonateNamedPipeClient(pipe)) return false;
  platform::UniqueKernelHandle token;
  const BOOL opened = ::OpenThreadToken(::GetCurrentThread(), TOKEN_QUERY, TRUE, token.put());
  // Back to our own identity before anything else runs on this thread.
  if (!::RevertToSelf()) ::ExitProcess(1);
  return opened && IsOwnUser(TokenUserSid(token.get()));
}

bool IsConnectRequestText(const Brm::BrmMQ_Msg* frame) {
  const size_t nameLength = sizeof(kConnectName) - 1;
  const unsigned char* data = frame->GetData();
  if (!data || frame->GetLength() < nameLength + 2 || data[0] != '<') return false;
  if (std::memcmp(data + 1, kConnectName, nameLength) != 0) return false;
  const unsigned char next = data[1 + nameLength];
  return next == ' ' || next == '/' || next == '>';
}

}  // namespace

IOHandler::~IOHandler() {}

Channel::Listener::~Listener() {}
void Channel::Listener::OnChannelConnected(int) {}
void Channel::Listener::OnChannelError() {}

class Channel::ChannelImpl : public IOHandler {
 public:
  ChannelImpl(const std::string& name, ChannelMode mode, Listener* listener);
  virtual ~ChannelImpl();

  virtual void OnIOCompleted(IOContext* context, unsigned int bytes, unsigned int error);

  bool Connect();
  void Close();
  bool Send(Brm::BrmMQ_Msg* message);
  void WaitForIOCompletion(int milliseconds);
  bool IsGood() const { return static_cast<bool>(pipe_); }
  void SetListener(Listener* listener) { listener_ = listener; }
  void SetExpectedPeer(DWORD processId);
  void PostWakeUp() {
    ::PostQueuedCompletionStatus(port_.get(), 0, reinterpret_cast<ULONG_PTR>(this), nullptr);
  }

 private:
  bool IsServer() const { return mode_ == kChannelServer; }
  bool StartConnectWait();
  bool ReadStep(IOContext* context, unsigned int bytes);
  bool TakeBytes(const unsigned char* data, size_t length);
  bool Deliver(Brm::BrmInternelMsg* message, int id);
  bool AcceptConnectRequest(Brm::BrmMQ_Msg* frame);
  bool IssueRead();
  bool Pump(IOContext* context, unsigned int bytes, bool completed);
  bool IsNamedPeer(DWORD processId) const;
  bool ServerIsTrusted(DWORD processId) const;
  void Fail();

  IOContext input_;
  bool readPending_;
  IOContext output_;
  bool writePending_;
  platform::UniqueKernelHandle pipe_;
  ChannelMode mode_;
  Listener* listener_;
  std::deque<Brm::BrmMQ_Msg*> queue_;
  unsigned char inputBuffer_[kBufferBytes];
  Brm::FrameCollector incoming_;
  bool awaitingClient_;
  platform::UniqueKernelHandle port_;
  // Server: the client's connect request passed its checks. Client: the
  // server passed its checks. Nothing is delivered or written before.
  bool trusted_;
  // Server: the client's user was checked when its first bytes came.
  bool clientUserChecked_;
  // The peer the host named (0: none), held open from then on so that its
  // id cannot pass to another process, and the program it ran then.
  DWORD expectedPeer_;
  platform::UniqueKernelHandle expectedProcess_;
  std::wstring expectedImage_;
  DWORD peerProcessId_;
  unsigned char emptyFrame_[kHeaderBytes];  // what an empty message writes
};

Channel::ChannelImpl::ChannelImpl(const std::string& name, ChannelMode mode, Listener* listener)
    : readPending_(false),
      writePending_(false),
      mode_(mode),
      listener_(listener),
      awaitingClient_(false),
      trusted_(false),
      clientUserChecked_(false),
      expectedPeer_(0),
      peerProcessId_(0) {
  std::memset(&input_, 0, sizeof(input_));
  std::memset(&output_, 0, sizeof(output_));
  input_.handler = this;
  output_.handler = this;
  std::memset(emptyFrame_, 0, sizeof(emptyFrame_));
  port_.reset(::CreateIoCompletionPort(INVALID_HANDLE_VALUE, nullptr, 0, 1));
  if (!port_) return;
  const std::wstring pipeName = PipeName(name);
  if (IsServer()) {
    const platform::UniqueLocalMemory<PSECURITY_DESCRIPTOR> descriptor = Brm::UserOnlyDescriptor();
    if (!descriptor) return;  // never the default security
    SECURITY_ATTRIBUTES attributes = {sizeof(attributes), descriptor.get(), FALSE};
    pipe_.reset(::CreateNamedPipeW(
        pipeName.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_FIRST_PIPE_INSTANCE | FILE_FLAG_OVERLAPPED,
        PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, kBufferBytes,
        kBufferBytes, 5000, &attributes));
    awaitingClient_ = IsGood();
    return;
  }
  pipe_.reset(::CreateFileW(pipeName.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                            FILE_FLAG_OVERLAPPED | SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION, nullptr));
  if (!IsGood()) return;
  QVIPCMessage_Connect request;
  request.Set_ProcessID(static_cast<unsigned int>(::GetCurrentProcessId()));
  Brm::BrmMQ_Msg* frame = request.MakeMsg(1);
  if (frame) queue_.push_front(frame);
}

Channel::ChannelImpl::~ChannelImpl() {
  Close();
}

void Channel::ChannelImpl::SetExpectedPeer(DWORD processId) {
  expectedPeer_ = processId;
  expectedImage_.clear();
  expectedProcess_.reset(
      processId == 0 ? nullptr
                     : ::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
  if (expectedProcess_) expectedImage_ = ImagePathOf(expectedProcess_.get());
}

// `processId` is the process the host named: that process still runs (the
// handle held since it was named keeps its id from being reused) and the
// process found under the id runs the program it ran when it was named.
bool Channel::ChannelImpl::IsNamedPeer(DWORD processId) const {
  if (processId == 0 || processId != expectedPeer_ || !expectedProcess_ || expectedImage_.empty())
    return false;
  if (::WaitForSingleObject(expectedProcess_.get(), 0) != WAIT_TIMEOUT) return false;
  const platform::UniqueKernelHandle process(
      ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
  if (!process) return false;
  const std::wstring image = ImagePathOf(process.get());
  return !image.empty() &&
         ::CompareStringOrdinal(image.c_str(), -1, expectedImage_.c_str(), -1, TRUE) == CSTR_EQUAL;
}

// A client trusts only the server process its host named, running as our
// user: anyone of the user can make a pipe of the name first, or beside it
// where the first-instance flag is not enforced.
bool Channel::ChannelImpl::ServerIsTrusted(DWORD processId) const {
  if (!IsNamedPeer(processId)) return false;
  const platform::UniqueKernelHandle process(
      ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
  return process && IsOwnUser(ProcessUserSid(process.get()));
}

bool Channel::ChannelImpl::Connect() {
  if (!IsGood()) return false;
  if (!::CreateIoCompletionPort(pipe_.get(), port_.get(), reinterpret_cast<ULONG_PTR>(this), 1)) {
    Fail();
    return false;
  }
  if (!IsServer()) {
    // A squatter can own the pipe name (the system does not always enforce
    // the first instance): check the server before writing a byte to it.
    ULONG server = 0;
    if (!::GetNamedPipeServerProcessId(pipe_.get(), &server) || !ServerIsTrusted(server)) {
      Fail();
      return false;
    }
    peerProcessId_ = server;
    trusted_ = true;
  }
  // A failed wait has closed the channel and reported it.
  if (awaitingClient_ && !StartConnectWait()) return false;
  if (!readPending_) OnIOCompleted(&input_, 0, 0);
  if (IsGood() && !awaitingClient_ && !writePending_) {
    if (!Pump(&output_, 0, false) && IsGood()) Fail();
  }
  // The first read or write may already have failed and closed the channel.
  return IsGood();
}

bool Channel::ChannelImpl::StartConnectWait() {
  readPending_ = false;
  std::memset(&input_.overlapped, 0, sizeof(input_.overlapped));
  if (::ConnectNamedPipe(pipe_.get(), &input_.overlapped)) {
    // Completed at once; its completion still arrives on the port.
    readPending_ = true;
    return true;
  }
  const DWORD error = ::GetLastError();
  if (error == ERROR_PIPE_CONNECTED) {
    awaitingClient_ = false;
    ULONG client = 0;
    if (!::GetNamedPipeClientProcessId(pipe_.get(), &client) ||
        (expectedPeer_ != 0 && !IsNamedPeer(client))) {
      Fail();
      return false;
    }
    peerProcessId_ = client;
    return true;
  }
  if (error == ERROR_IO_PENDING) {
    readPending_ = true;
    return true;
  }
  // A client that came and went before we took it (ERROR_NO_DATA): no peer
  // will ever write to this instance, so the host must hear of it.
  Fail();
  return false;
}

void Channel::ChannelImpl::OnIOCompleted(IOContext* context, unsigned int bytes, unsigned int) {
  if (!IsGood()) {
    // A cancelled operation draining after Close.
    if (context == &input_) readPending_ = false;
    if (context == &output_) writePending_ = false;
    return;
  }
  bool ok = true;
  if (context == &input_ && awaitingClient_) {
    if (!StartConnectWait()) return;
    if (!IsGood()) return;
    if (readPending_ || awaitingClient_) return;
    ok = ReadStep(nullptr, 0);
  } else if (context == &input_) {
    ok = ReadStep(context, bytes);
  } else {
    ok = Pump(context, bytes, true);
  }
  if (!ok && IsGood()) Fail();
}

void Channel::ChannelImpl::Fail() {
  Close();
  if (listener_) listener_->OnChannelError();
}

bool Channel::ChannelImpl::ReadStep(IOContext* context, unsigned int bytes) {
  if (readPending_) {
    readPending_ = false;
    if (!context || bytes == 0) return false;
  }
  if (bytes != 0) {
    // The client's user is checked as its first bytes come, before any of
    // them is looked at.
    if (IsServer() && !clientUserChecked_) {
      if (!PipeClientIsOwnUser(pipe_.get())) return false;
      clientUserChecked_ = true;
    }
    if (!TakeBytes(inputBuffer_, bytes)) return false;
    if (!IsGood()) return true;
  }
  return IssueRead();
}

// The frames of `data`, each checked against the cap as soon as its header
// is whole, so a hostile length is refused before anything is allocated or
// collected for it. A payload goes straight into its message's block.
bool Channel::ChannelImpl::TakeBytes(const unsigned char* data, size_t length) {
  // The listener may close the channel on any frame.
  while (IsGood()) {
    if (!incoming_.HasHeader()) {
      const size_t taken = incoming_.TakeHeader(data, length);
      data += taken;
      length -= taken;
      if (!incoming_.HasHeader()) return true;
      const unsigned int payload = incoming_.PayloadLength();
      if (payload > kMaxPipeFrameBytes) return false;
      // Before the handshake only a connect request may come.
      if (!trusted_ && (incoming_.Id() != 1 || payload > kMaxConnectRequestBytes)) return false;
    }
    size_t taken = 0;
    if (!incoming_.TakePayload(data, length, &taken)) return false;
    data += taken;
    length -= taken;
    if (!incoming_.IsComplete()) return true;
    const int id = incoming_.Id();
    Brm::BrmInternelMsg* message = incoming_.Finish();
    if (!message || !Deliver(message, id)) return false;
  }
  return true;
}

bool Channel::ChannelImpl::Deliver(Brm::BrmInternelMsg* message, int id) {
  if (id == 1) return AcceptConnectRequest(message);
  // Nothing reaches the host from a peer that has not passed its checks.
  if (!trusted_) {
    delete message;
    return false;
  }
  if (listener_) {
    listener_->OnMessageReceived(message, id);
  } else {
    delete message;
  }
  return true;
}

// A connect request must name the process that really holds the other end
// (a server also checks that the client runs as our user); anything else
// closes the channel.
bool Channel::ChannelImpl::AcceptConnectRequest(Brm::BrmMQ_Msg* frame) {
  QVIPCMessage_Connect request;
  const bool parsed = IsConnectRequestText(frame) && request.ParseMsg(frame) != 0;
  Brm::CBrmMessageHelper::FreeMsg(frame);
  if (!parsed || peerProcessId_ == 0) return false;
  const unsigned int declared = request.Get_ProcessID();
  if (declared != peerProcessId_) return false;
  if (IsServer()) {
    if (!clientUserChecked_) return false;
    const bool first = !trusted_;
    trusted_ = true;
    // What the host queued while the client was unchecked goes out now.
    if (first && !writePending_ && !queue_.empty() && !Pump(&output_, 0, false)) return false;
  }
  if (listener_) listener_->OnChannelConnected(static_cast<int>(declared));
  return true;
}

bool Channel::ChannelImpl::IssueRead() {
  if (!IsGood()) return false;
  std::memset(&input_.overlapped, 0, sizeof(input_.overlapped));
  if (!::ReadFile(pipe_.get(), inputBuffer_, kBufferBytes, nullptr, &input_.overlapped) &&
      ::GetLastError() != ERROR_IO_PENDING) {
    return false;
  }
  // A read that completes at once still posts its completion.
  readPending_ = true;
  return true;
}

// One write outstanding at a time, messages in queue order. `completed`: a
// write's completion of `bytes` bytes; otherwise a direct run.
bool Channel::ChannelImpl::Pump(IOContext* context, unsigned int bytes, bool completed) {
  if (completed && writePending_) {
    writePending_ = false;
    if (!context || bytes == 0) return false;
    Brm::BrmInternelMsg* head = static_cast<Brm::BrmInternelMsg*>(queue_.front());
    const unsigned int progress = head->GetSendProgress() + bytes;
    head->SetSendProgress(progress);
    if (progress >= head->GetLength() + kHeaderBytes) {
      queue_.pop_front();
      Brm::CBrmMessageHelper::FreeMsg(head);
    }
  }
  if (queue_.empty() || !trusted_) return true;
  if (!IsGood()) return false;
  Brm::BrmInternelMsg* head = static_cast<Brm::BrmInternelMsg*>(queue_.front());
  const unsigned char* frame = head->GetFrame();
  if (!frame) {
    const unsigned int id = static_cast<unsigned int>(head->GetMessageId());
    std::memset(emptyFrame_, 0, sizeof(emptyFrame_));
    for (int i = 0; i < 4; ++i) emptyFrame_[4 + i] = static_cast<unsigned char>(id >> (8 * i));
    frame = emptyFrame_;
  }
  const unsigned int size = head->GetLength() + kHeaderBytes;
  const unsigned int progress = head->GetSendProgress();
  std::memset(&output_.overlapped, 0, sizeof(output_.overlapped));
  if (!::WriteFile(pipe_.get(), frame + progress, size - progress, nullptr, &output_.overlapped) &&
      ::GetLastError() != ERROR_IO_PENDING) {
    return false;
  }
  writePending_ = true;
  return true;
}

bool Channel::ChannelImpl::Send(Brm::BrmMQ_Msg* message) {
  if (!message) return false;
  // A closed channel never writes again; what it was given would only wait.
  if (!IsGood()) {
    Brm::CBrmMessageHelper::FreeMsg(message);
    return false;
  }
  // Only the library's own frames carry their header; a foreign object has
  // no id to send.
  Brm::BrmInternelMsg* frame = dynamic_cast<Brm::BrmInternelMsg*>(message);
  if (!frame) {
    Brm::CBrmMessageHelper::FreeMsg(message);
    return false;
  }
  frame->SetSendProgress(0);
  queue_.push_back(frame);
  if (!awaitingClient_ && !writePending_) return Pump(&output_, 0, false);
  return true;
}

void Channel::ChannelImpl::WaitForIOCompletion(int milliseconds) {
  DWORD bytes = 0;
  ULONG_PTR key = 0;
  OVERLAPPED* overlapped = nullptr;
  const BOOL ok = ::GetQueuedCompletionStatus(port_.get(), &bytes, &key, &overlapped,
                                              milliseconds < 0 ? INFINITE : static_cast<DWORD>(milliseconds));
  const DWORD error = ok ? 0 : ::GetLastError();
  // A time-out, or a wake-up packet that names no handler.
  if (!overlapped) return;
  IOContext* context = reinterpret_cast<IOContext*>(overlapped);
  if (!context->handler) return;
  if (ok) {
    context->handler->OnIOCompleted(context, bytes, 0);
  } else {
    context->handler->OnIOCompleted(context, 0, error);
  }
}

void Channel::ChannelImpl::Close() {
  if (IsGood()) {
    if (readPending_ || writePending_) ::CancelIo(pipe_.get());
    pipe_.reset();
  }
  // The cancelled operations complete with failures; their buffers stay
  // ours until they have.
  while ((readPending_ || writePending_) && port_) WaitForIOCompletion(-1);
  while (!queue_.empty()) {
    Brm::CBrmMessageHelper::FreeMsg(queue_.front());
    queue_.pop_front();
  }
  incoming_.Clear();
  awaitingClient_ = false;
  trusted_ = false;
  clientUserChecked_ = false;
}

Channel::Channel() : impl_(nullptr) {}

Channel::Channel(const std::string& name, ChannelMode mode, Listener* listener, int)
    : impl_(new ChannelImpl(name, mode, listener)) {}

Channel::~Channel() {
  delete impl_;
}

void Channel::SetExpectedPeerProcessId(unsigned long processId) {
  if (impl_) impl_->SetExpectedPeer(processId);
}

bool Channel::Connect() {
  return impl_ && impl_->Connect();
}

bool Channel::IsGood() const {
  return impl_ && impl_->IsGood();
}

void Channel::Close() {
  if (impl_) impl_->Close();
}

void Channel::set_listener(Listener* listener) {
  if (impl_) impl_->SetListener(listener);
}

bool Channel::Send(Brm::BrmMQ_Msg* message) {
  if (!impl_) {
    Brm::CBrmMessageHelper::FreeMsg(message);
    return false;
  }
  return impl_->Send(message);
}

void Channel::WaitForIOCompletion(int milliseconds) {
  if (impl_) impl_->WaitForIOCompletion(milliseconds);
}

CIPCChannelThread::CIPCChannelThread(const std::string& name, ChannelMode mode, Channel::Listener* listener,
                                     int secure)
    : channel_(name, mode, listener, secure),
      stop_(0),
      running_(0),
      ended_(!channel_.IsGood()),
      wakePosted_(0),
      channelThreadId_(0) {}

CIPCChannelThread::~CIPCChannelThread() {
  if (running_) Stop();
  lock_.Lock();
  while (!outgoing_.empty()) {
    Brm::CBrmMessageHelper::FreeMsg(outgoing_.front());
    outgoing_.pop_front();
  }
  lock_.Unlock();
}

void CIPCChannelThread::SetExpectedPeerProcessId(unsigned long processId) {
  channel_.SetExpectedPeerProcessId(processId);
}

int CIPCChannelThread::Start() {
  if (running_) return 0;
  ::InterlockedExchange(&running_, 1);
  thread_.Create(this);
  return 1;
}

int CIPCChannelThread::Stop() {
  if (!running_) return 0;
  ::InterlockedExchange(&stop_, 1);
  if (channel_.impl_) channel_.impl_->PostWakeUp();
  while (running_ && thread_.IsRunning()) ::Sleep(50);
  ::InterlockedExchange(&running_, 0);
  return 1;
}

int CIPCChannelThread::IsServerGood() {
  return channel_.IsGood() ? 1 : 0;
}

int CIPCChannelThread::SendMessageW(Brm::BrmMQ_Msg* message) {
  if (!message) return 0;
  lock_.Lock();
  if (ended_) {
    lock_.Unlock();
    Brm::CBrmMessageHelper::FreeMsg(message);
    return 0;
  }
  outgoing_.push_back(message);
  lock_.Unlock();
  // The channel thread itself (a listener answering) empties the queue when
  // its callback returns; another thread wakes it, once until it has.
  if (::GetCurrentThreadId() == channelThreadId_) return 1;
  if (::InterlockedExchange(&wakePosted_, 1) == 0 && channel_.impl_) channel_.impl_->PostWakeUp();
  return 1;
}

unsigned int CIPCChannelThread::ThreadProc() {
  ::InterlockedExchange(&running_, 1);
  channelThreadId_ = ::GetCurrentThreadId();
  if (channel_.Connect()) {
    while (!stop_ && channel_.IsGood()) {
      ::InterlockedExchange(&wakePosted_, 0);
      for (;;) {
        lock_.Lock();
        Brm::BrmMQ_Msg* message = nullptr;
        if (!outgoing_.empty()) {
          message = outgoing_.front();
          outgoing_.pop_front();
        }
        lock_.Unlock();
        if (!message) break;
        channel_.Send(message);
      }
      if (stop_) break;
      channel_.WaitForIOCompletion(-1);
    }
  }
  channel_.Close();
  // Nothing sent from now on can go.
  lock_.Lock();
  ended_ = true;
  while (!outgoing_.empty()) {
    Brm::CBrmMessageHelper::FreeMsg(outgoing_.front());
    outgoing_.pop_front();
  }
  lock_.Unlock();
  ::InterlockedExchange(&running_, 0);
  return 0;
}

void CIPCChannelThread::GenChannelName(Brm::CStringT<wchar_t> prefix, unsigned int number,
                                       Brm::CStringT<wchar_t>& out) {
  char digits[16];
  std::snprintf(digits, sizeof(digits), "%d", static_cast<int>(number));
  Brm::CStringT<wchar_t> result(prefix);
  result += Brm::CStringT<wchar_t>(digits);
  out = result;
}

#define QVIPC_DEFINE_HANDSHAKE_MESSAGE(cls, name, id)                                    \
  int cls::s_firsttime = 1;                                                              \
  cls::cls() : Brm::Archive::BrmMessageTemplate_1<unsigned int>(name, id, "ProcessID") { \
    static long registered = 0;                                                          \
    Brm::Archive::CBrmArchiveServiceImp::GetImp().RegisterMessageClass<unsigned int>(    \
        &registered, &s_firsttime, name, "ProcessID");                                   \
  }                                                                                      \
  cls::~cls() {}                                                                         \
  unsigned int& cls::Get_ProcessID() {                                                   \
    return GetItem1();                                                                   \
  }                                                                                      \
  void cls::Set_ProcessID(const unsigned int& value) {                                   \
    SetItem1(value);                                                                     \
  }
QVIPC_DEFINE_HANDSHAKE_MESSAGE(QVIPCMessage_Connect, kConnectName, 1)
QVIPC_DEFINE_HANDSHAKE_MESSAGE(QVIPCMessage_DisConnect, "com.QuorVex.ipc.internel.disconnect", 2)
QVIPC_DEFINE_HANDSHAKE_MESSAGE(QVIPCMessage_ConnectResponse, "com.QuorVex.ipc.internel.connect_rep", 3)
#undef QVIPC_DEFINE_HANDSHAKE_MESSAGE

}  // namespace qvx_ipc
