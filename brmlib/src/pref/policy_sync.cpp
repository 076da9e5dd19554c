/*
 * Carries policy messages between two processes over an IPC channel. The channel delivers through
 * OnMessageReceived(), which only queues; the owner calls ProcessIncoming() to run the handlers on
 * its own thread. The lock guards the queue between the two. SetExpectedPeerProcessId() has to
 * come before Start(), which refuses to run without a peer.
 */
#include <windows.h>

#include <brm/pref/policy_sync.h>

namespace Brm {

namespace {
const int kPolicyUpdatedId = 30010;
const int kInitUserPolicySettingsId = 30011;
}  // namespace

PolicySettingPipeAdaptor::PolicySettingPipeAdaptor(const std::string& channelName, qvx_ipc::ChannelMode mode)
    : m_channel(new qvx_ipc::CIPCChannelThread(channelName, mode, this, 1)),
      m_failed(0),
      m_started(false),
      m_peer(0) {}

PolicySettingPipeAdaptor::~PolicySettingPipeAdaptor() {
  // The channel's thread ends before what it could still touch goes.
  m_channel->Stop();
  delete m_channel;
  m_lock.Lock();
  while (!m_incoming.empty()) {
    CBrmMessageHelper::FreeMsg(m_incoming.front());
    m_incoming.pop_front();
  }
  m_lock.Unlock();
}

void PolicySettingPipeAdaptor::SetExpectedPeerProcessId(unsigned long processId) {
  m_peer = processId;
  m_channel->SetExpectedPeerProcessId(processId);
}

// Can be called again: once the channel has started, later calls do not start it a second time.
bool PolicySettingPipeAdaptor::Start() {
  // Any program of the user could otherwise be the peer and replace every
  // setting.
  if (m_peer == 0 || !m_channel->IsServerGood()) return false;
  if (!m_started) m_started = m_channel->Start() != 0;
  return m_started;
}

bool PolicySettingPipeAdaptor::HasFailed() const {
  return m_failed != 0;
}

// Returns how many messages were taken off the queue. The lock is held only for the removal, so a
// slow handler does not block delivery, and messages that arrive meanwhile are handled in the same
// call.
int PolicySettingPipeAdaptor::ProcessIncoming() {
  int applied = 0;
  for (;;) {
    m_lock.Lock();
    BrmMQ_Msg* message = nullptr;
    if (!m_incoming.empty()) {
      message = m_incoming.front();
      m_incoming.pop_front();
    }
    m_lock.Unlock();
    if (!message) break;
    // Each handler checks the frame's id itself.
    HandlePolicyUpdatedMessage(message);
    HandleInitUserPolicySettingsMessage(message);
    CBrmMessageHelper::FreeMsg(message);
    ++applied;
  }
  return applied;
}

void PolicySettingPipeAdaptor::SendPolicyMessage(BrmMQ_Msg* message) {
  if (!message) return;
  m_channel->SendMessageW(message);
}

// Owns the message from here on: it is freed at once or queued, and then freed by
// ProcessIncoming() or the destructor.
void PolicySettingPipeAdaptor::OnMessageReceived(BrmMQ_Msg* message, int id) {
  if (id != kPolicyUpdatedId && id != kInitUserPolicySettingsId) {
    CBrmMessageHelper::FreeMsg(message);
    return;
  }
  m_lock.Lock();
  m_incoming.push_back(message);
  m_lock.Unlock();
}

void PolicySettingPipeAdaptor::OnChannelError() {
  ::InterlockedExchange(&m_failed, 1);
}

}  // namespace Brm
