#include "meetplanner/requests/client_offers.h"

#include "bridge/client_requests.h"

namespace {

// The bridge's install check runs the whole detection afresh (the client's
// window, else the scan of its folders): a probe before it would only do
// the same work twice.
bool BridgeInstalled() {
  int state = 0;
  return IsClientInstalled(&state) == 0;
}

std::uint32_t BridgeCapabilities() {
  std::uint32_t mask = 0;
  GetClientCapabilities(&mask);
  return mask;
}

bool BridgeRunning() {
  bool running = false;
  return IsClientRunning(&running) == 0 && running;
}

ClientOffersProbe g_probe = {&BridgeInstalled, &BridgeCapabilities, &BridgeRunning};

ClientCheckedOnce* g_checked = nullptr;  // the outermost live one

}  // namespace

ClientCheckedOnce::ClientCheckedOnce() : outermost_(g_checked == nullptr) {
  if (outermost_) g_checked = this;
}

ClientCheckedOnce::~ClientCheckedOnce() {
  if (outermost_) g_checked = nullptr;
}

template <typename Answer>
Answer ClientCheckedOnce::Remembered(std::optional<Answer> ClientCheckedOnce::*kept, Answer (*ask)()) {
  if (g_checked == nullptr) return ask();
  std::optional<Answer>& answer = g_checked->*kept;
  if (!answer) answer = ask();
  return *answer;
}

bool ProbeClientIsInstalled() {
  return ClientCheckedOnce::Remembered(&ClientCheckedOnce::installed_, g_probe.installed);
}
std::uint32_t ClientCapabilities() {
  return ClientCheckedOnce::Remembered(&ClientCheckedOnce::capabilities_, g_probe.capabilities);
}
bool ClientIsRunning() {
  return g_probe.running();
}

ClientOffersProbe SetClientOffersProbe(const ClientOffersProbe& probe) {
  const ClientOffersProbe previous = g_probe;
  g_probe.installed = probe.installed ? probe.installed : &BridgeInstalled;
  g_probe.capabilities = probe.capabilities ? probe.capabilities : &BridgeCapabilities;
  g_probe.running = probe.running ? probe.running : &BridgeRunning;
  return previous;
}
