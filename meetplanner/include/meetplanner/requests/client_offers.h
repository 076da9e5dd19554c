// What the installed meeting client offers, as the profile requests ask it.
#pragma once

#include <cstdint>
#include <optional>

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

// While one lives, the client is checked once: the first answers of
// ProbeClientIsInstalled and ClientCapabilities are kept and given again
// (whether it runs is always asked afresh). One commit holds one, so that
// its requests do not look for the client, its folder and its version
// again and again. Nested ones share the outermost one's answers.
class ClientCheckedOnce {
 public:
  ClientCheckedOnce();
  ~ClientCheckedOnce();
  ClientCheckedOnce(const ClientCheckedOnce&) = delete;
  ClientCheckedOnce& operator=(const ClientCheckedOnce&) = delete;

 private:
  friend bool ProbeClientIsInstalled();
  friend std::uint32_t ClientCapabilities();
  // The answer kept in the outermost live one, asked once; asked every
  // time while none lives.
  template <typename Answer>
  static Answer Remembered(std::optional<Answer> ClientCheckedOnce::*kept, Answer (*ask)());

  bool outermost_;
  std::optional<bool> installed_;
  std::optional<std::uint32_t> capabilities_;
};

// Seam for tests: the three answers above (null members keep the bridge's).
struct ClientOffersProbe {
  bool (*installed)();
  std::uint32_t (*capabilities)();
  bool (*running)();
};
ClientOffersProbe SetClientOffersProbe(const ClientOffersProbe& probe);
