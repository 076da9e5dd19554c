/*
 * Answers whether the client is installed, what it offers and whether it runs, through three
 * replaceable function pointers. While a ClientCheckedOnce lives, the outermost one keeps the
 * first install and capability answers for reuse. Running state is asked afresh each time.
 */
#include "meetplanner/client_offers.h"

#include "bridge/client_requests.h"

namespace {

bool BridgeInstalled() {
  ProbeClientInstall();
  int state = 0;
  return IsClientInstalled(&state) == 0;
}

std::uint32_t BridgeCapabilities() {
  std::uint32_t mask = 0;
  // The call's result is ignored, so an unwritten mask reads as no capabilities.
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
  // Nested ones register nothing, so their end leaves the outer answers in place.
  if (outermost_) g_checked = this;
}

ClientCheckedOnce::~ClientCheckedOnce() {
  if (outermost_) g_checked = nullptr;
}

bool ProbeClientIsInstalled() {
  if (g_checked == nullptr) return g_probe.installed();
  if (!g_checked->installedKnown_) {
    g_checked->installed_ = g_probe.installed();
    g_checked->installedKnown_ = true;
  }
  return g_checked->installed_;
}
std::uint32_t ClientCapabilities() {
  if (g_checked == nullptr) return g_probe.capabilities();
  if (!g_checked->capabilitiesKnown_) {
    g_checked->capabilities_ = g_probe.capabilities();
    g_checked->capabilitiesKnown_ = true;
  }
  return g_checked->capabilities_;
}
bool ClientIsRunning() {
  return g_probe.running();
}

ClientOffersProbe SetClientOffersProbe(const ClientOffersProbe& probe) {
  const ClientOffersProbe previous = g_probe;
  // A null member falls back to the bridge function, so g_probe never holds a null pointer.
  g_probe.installed = probe.installed ? probe.installed : &BridgeInstalled;
  g_probe.capabilities = probe.capabilities ? probe.capabilities : &BridgeCapabilities;
  g_probe.running = probe.running ? probe.running : &BridgeRunning;
  return previous;
}
