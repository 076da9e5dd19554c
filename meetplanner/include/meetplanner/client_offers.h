// What the installed meeting client offers, as the profile requests ask it.
#pragma once

#include <cstdint>

namespace client_offer {
constexpr std::uint32_t kPacInformation = 0x80;
constexpr std::uint32_t kScheduleFor = 0x40000;
constexpr std::uint32_t kDeleteWithClientWord = 0x20000;
constexpr std::uint32_t kWarnAfterDelete = 0x400000;
}  // namespace client_offer

// Refreshes the install detection; true when the client is installed.
bool ProbeClientIsInstalled();
// The client's capability mask (0 when it is not installed).
std::uint32_t ClientCapabilities();
bool ClientIsRunning();

// Seam for tests: the three answers above (null members keep the bridge's).
struct ClientOffersProbe {
  bool (*installed)();
  std::uint32_t (*capabilities)();
  bool (*running)();
};
ClientOffersProbe SetClientOffersProbe(const ClientOffersProbe& probe);
