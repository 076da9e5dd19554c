#!/usr/bin/env bash
# build.sh [x64|x86|all]: configures and builds the deliverables into
# dist/<arch> (build folders under build/<arch>). Assumes scripts/setup.sh ran.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

build_arch() {
  local arch=$1 triplet
  case $arch in x64) triplet=x86_64 ;; x86) triplet=i686 ;; *) echo "unknown arch $arch" >&2; exit 2 ;; esac
  local bdir="$top/build/$arch"
  if [ ! -f "$bdir/build.ninja" ]; then
    cmake -S "$top" -B "$bdir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_TOOLCHAIN_FILE="$top/cmake/toolchains/mingw-$triplet.cmake" >/dev/null
  fi
  cmake --build "$bdir" -j "$(nproc)"
}

case ${1:-all} in
  all) build_arch x64; build_arch x86 ;;
  *) build_arch "$1" ;;
esac
