// The user's own settings kept in step with one peer process over the
// named-pipe channel (brm/messaging/pipe_channel.h). The host names that
// process before Start, in both modes, and the channel admits only it,
// running as the same user: a replacement of every setting (message 30011)
// never comes from a peer that was not checked, nor from a program of the
// user that made the pipe's name first. Frames of any other id are dropped.
//
// Messages arrive on the channel's thread and wait there; ProcessIncoming
// applies them on the thread that uses the policy provider. Sends may come
// from any thread.
#pragma once

#include <brm/base/sync.h>
#include <brm/export.h>
#include <brm/messaging/pipe_channel.h>
#include <brm/pref/policy_api.h>

#include <deque>
#include <string>

namespace Brm {

class BRM_API PolicySettingPipeAdaptor : public IPolicySettingIPCAdaptor, public qvx_ipc::Channel::Listener {
 public:
  // A server creates the pipe "\\.\pipe\Kivo.<name>" at once; a client opens
  // it, so the server must exist.
  PolicySettingPipeAdaptor(const std::string& channelName, qvx_ipc::ChannelMode mode);
  virtual ~PolicySettingPipeAdaptor();
  // The peer must be this process. Before Start.
  void SetExpectedPeerProcessId(unsigned long processId);
  // Starts the channel's thread; false when no peer was named or the pipe
  // could not be opened.
  bool Start();
  // The channel refused its peer or failed; nothing more arrives.
  bool HasFailed() const;
  // Applies the policy messages received since the last call; returns how
  // many were handed to the provider.
  int ProcessIncoming();

 protected:
  virtual void SendPolicyMessage(BrmMQ_Msg* message);

 public:
  // The channel's listener, called on its thread.
  virtual void OnMessageReceived(BrmMQ_Msg* message, int id);
  virtual void OnChannelError();

 private:
  PolicySettingPipeAdaptor(const PolicySettingPipeAdaptor&);
  PolicySettingPipeAdaptor& operator=(const PolicySettingPipeAdaptor&);

  qvx_ipc::CIPCChannelThread* m_channel;  // owned
  CCritical m_lock;
  std::deque<BrmMQ_Msg*> m_incoming;  // owned; under m_lock
  volatile long m_failed;
  bool m_started;
  unsigned long m_peer;  // the named peer process; 0 until named
};

}  // namespace Brm
