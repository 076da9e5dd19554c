// The meeting client's version and what it means: the capability mask that a
// version supports, the reading of a module's product version, and the grade
// of an installed client from its display version. Nothing here needs
// windows.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ClientVersion {
  std::uint16_t major = 0;
  std::uint16_t minor = 0;
  std::uint16_t build = 0;
  std::uint16_t revision = 0;
};

// Capability bits that the bridge sets without looking at the version.
inline constexpr std::uint32_t kCapsInstalled = 0x01 | 0x02 | 0x20;
// Set once the version was asked for (it may be 0.0.0.0).
inline constexpr std::uint32_t kCapsVersionKnown = 0x100;

// The version from a fixed file information's product version words. A minor
// number above 1000 is a build number in the minor's place (4.1234.5.6 reads
// as 4.0.1234.5).
ClientVersion VersionFromProductWords(std::uint32_t productVersionMS, std::uint32_t productVersionLS);

// Whether `version` has the feature of capability bit `bit` (a mask value):
// 0x100 always; a bit of the version table when (major, minor, build) reaches
// its minimum; any other bit never.
bool ClientFeatureByVersion(std::uint32_t bit, const ClientVersion& version);

// 0x100 and every bit of the version table that `version` reaches.
std::uint32_t CapabilitiesForVersion(const ClientVersion& version);

// Splits at every occurrence of any character of `delimiters`; empty pieces
// are kept, the piece after the last delimiter too.
void SplitText(const std::string& text, const char* delimiters, std::vector<std::string>* pieces);

// The grade of an installed client from its display version "major.minor.build":
// result 0 with grade 1 or 2, result 2 (grade 0) for no text, result 6
// (grade 0) for a text that cannot be graded.
int GradeFromDisplayVersion(const std::string& displayVersion, int* grade);
