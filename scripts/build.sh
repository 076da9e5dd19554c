#!/usr/bin/env bash
# build.sh [x64|x86|all]: configures and builds the deliverables into
# dist/<arch> (build folders under build/<arch>). Assumes scripts/setup.sh ran.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

build_arch() {
  local arch=$1 triplet
  case $arch in x64) triplet=x86_64 ;; x86) triplet=i686 ;; *) echo "unknown arch $arch" >&2; exit 2 ;; esac
  local bdir="$top/build/$arch"
  # Optimised as a release but without debug information: with it the x64
  # tree grows past 7 GB (every test program links its libraries statically)
  # and a machine with a small disk fills up. BUILD_TYPE=RelWithDebInfo
  # brings the debug information back for a debugging session.
  cmake -S "$top" -B "$bdir" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-Release}" \
    -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" \
    -DCMAKE_TOOLCHAIN_FILE="$top/cmake/toolchains/mingw-$triplet.cmake" >/dev/null
  # BUILD_JOBS caps the compilers run at once (several builds side by side
  # on one machine would otherwise each start one per core).
  cmake --build "$bdir" -j "${BUILD_JOBS:-$(nproc)}"
}

case ${1:-all} in
  all) build_arch x64; build_arch x86 ;;
  *) build_arch "$1" ;;
esac
