/*
 * Turns version numbers into answers: which capability bits a client version has, and which grade
 * a dotted display version gets. The capability functions both read one table of first versions,
 * so a single bit and the whole mask cannot disagree about a row. The grading splits its text with
 * SplitText and looks only at the first three numbers.
 */
#include "bridge/client_version.h"

#include <cstdlib>
#include <cstring>
#include <tuple>

#include "bridge/client_protocol.h"

namespace {

struct VersionedFeature {
  std::uint32_t bit;
  std::uint16_t major;
  std::uint16_t minor;
  std::uint16_t build;
};

// The first client version that has each feature.
constexpr VersionedFeature kVersionedFeatures[] = {
    {0x200, 3, 6, 17038},  {0x800, 4, 2, 16565},    {0x1000, 4, 2, 16565},
    {0x8000, 4, 2, 38900}, {0x10000, 4, 3, 41374},  {0x20000, 4, 3, 39696},
    {0x100000, 4, 6, 1},   {0x200000, 4, 6, 13990}, {0x1000000, 4, 6, 20350},
};

// Compares major, then minor, then build: 4.3.0 reaches 4.2.16565 although its build is lower. The
// revision plays no part.
bool Reaches(const ClientVersion& v, const VersionedFeature& f) {
  return std::make_tuple(v.major, v.minor, v.build) >= std::make_tuple(f.major, f.minor, f.build);
}

}  // namespace

ClientVersion VersionFromProductWords(std::uint32_t productVersionMS, std::uint32_t productVersionLS) {
  ClientVersion v;
  v.major = static_cast<std::uint16_t>(productVersionMS >> 16);
  v.minor = static_cast<std::uint16_t>(productVersionMS & 0xFFFF);
  v.build = static_cast<std::uint16_t>(productVersionLS >> 16);
  v.revision = static_cast<std::uint16_t>(productVersionLS & 0xFFFF);
  // A minor above 1000 is taken as a build, and the fields move down by one: 4.5000.7.0 becomes
  // 4.0.5000.7, and the last word read is dropped.
  if (v.minor > 1000) {
    v.revision = v.build;
    v.build = v.minor;
    v.minor = 0;
  }
  return v;
}

bool ClientFeatureByVersion(std::uint32_t bit, const ClientVersion& version) {
  if (bit == kCapsVersionKnown) return true;
  for (const VersionedFeature& feature : kVersionedFeatures) {
    // Compares the whole value, so a mask with two bits set matches no row and gets false, as an
    // unlisted bit does.
    if (feature.bit == bit) return Reaches(version, feature);
  }
  return false;
}

std::uint32_t CapabilitiesForVersion(const ClientVersion& version) {
  std::uint32_t mask = kCapsVersionKnown;
  for (const VersionedFeature& feature : kVersionedFeatures) {
    if (Reaches(version, feature)) mask |= feature.bit;
  }
  return mask;
}

// Each character of `delimiters` separates by itself. Empty pieces are kept: "1..2" split at "."
// gives "1", "" and "2", and an empty text gives one empty piece.
void SplitText(const std::string& text, const char* delimiters, std::vector<std::string>* pieces) {
  if (pieces == nullptr) return;
  pieces->clear();
  if (delimiters == nullptr || *delimiters == '\0') {
    pieces->push_back(text);
    return;
  }
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = text.find_first_of(delimiters, start);
    if (at == std::string::npos) {
      pieces->push_back(text.substr(start));
      return;
    }
    pieces->push_back(text.substr(start, at - start));
    start = at + 1;
  }
}

int GradeFromDisplayVersion(const std::string& displayVersion, int* grade) {
  using namespace client_protocol;
  int unused = 0;
  int& out = grade != nullptr ? *grade : unused;
  out = 0;
  if (displayVersion.empty()) return kBridgeNotInstalled;
  std::vector<std::string> pieces;
  SplitText(displayVersion, ".", &pieces);
  if (pieces.size() < 3) return kBridgeVersionNotGradable;
  const auto number = [](const std::string& piece) {
    // Digits are read up to the first other character, so "7b" gives 7 and "b" gives 0; larger
    // numbers wrap at 16 bits, 65537 to 1.
    return static_cast<std::uint16_t>(std::strtoul(piece.c_str(), nullptr, 10) & 0xFFFF);
  };
  const std::uint16_t major = number(pieces[0]);
  const std::uint16_t minor = number(pieces[1]);
  const std::uint16_t build = number(pieces[2]);
  // Examples: "2.0.0" and "1.1.5" get grade 2, "1.0.4" and "1.2.3" grade 1. "1.0.5" and "0.9.9"
  // fit neither case and are refused with the grade left at 0.
  if (major > 1 || (major == 1 && minor >= 1 && build >= 5)) {
    out = 2;
  } else if (major == 1 && build <= 4) {
    out = 1;
  } else {
    return kBridgeVersionNotGradable;
  }
  return kBridgeDone;
}
