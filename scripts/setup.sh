#!/usr/bin/env bash
# One setup path for both README commands.
#
# On a fresh Debian 12 machine (as root) this installs the Debian packages the
# build needs, enables Debian's source archive and builds the third-party
# libraries for mingw into .cache/deps/<arch>. A second run only checks: every
# step is skipped when its stamp matches.
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
cache="$top/.cache"
mkdir -p "$cache"

log() { printf '[setup] %s\n' "$*"; }

# --- Debian packages -------------------------------------------------------
packages=(
  mingw-w64 mingw-w64-tools
  wine wine64 libwine-dev
  cmake ninja-build
  protobuf-compiler libz-mingw-w64-dev libstb-dev googletest
  dpkg-dev xz-utils ca-certificates
  clang-format-14
  # msitools' builder of the demo's update package
  wixl
  # the standards parser the invitation filter is checked against, and the
  # Unicode data its table of invisible characters is made from and held to
  python3-html5lib unicode-data
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

need_update=0
if [ ${#missing[@]} -gt 0 ]; then need_update=1; fi

# apt-get source needs a deb-src entry for Debian's archive, with the same
# addresses and suites as the binary entries.
srclist=/etc/apt/sources.list.d/project-deb-src.sources
if ! grep -rqsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  log "enabling Debian's source archive"
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed -e 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources >"$srclist"
  else
    grep -E '^deb ' /etc/apt/sources.list | sed -e 's/^deb /deb-src /' >/etc/apt/sources.list.d/project-deb-src.list
  fi
  need_update=1
fi

if [ $need_update -eq 1 ]; then
  log "apt-get update"
  apt-get update -q >/dev/null
fi
if [ ${#missing[@]} -gt 0 ]; then
  log "installing: ${missing[*]}"
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}" >/dev/null
fi

# --- Third-party libraries built for mingw ---------------------------------
"$top/scripts/deps.sh"
