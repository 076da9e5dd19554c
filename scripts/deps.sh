#!/usr/bin/env bash
# Builds the third-party libraries for mingw from Debian's source packages
# (GoogleTest from /usr/src/googletest) into .cache/deps/<arch>.
#
# Each library is rebuilt only when its stamp is missing or differs: the stamp
# holds the source version and a hash of this script, so a change here or a
# new Debian version rebuilds just what it touches.
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
cache="$top/.cache"
src="$cache/src"
jobs=$(nproc)
script_hash=$(sha256sum "$0" | cut -c1-16)

log() { printf '[deps] %s\n' "$*" >&2; }

# name=version of each Debian source package we build
declare -A versions=(
  [protobuf]=3.21.12
  [libjsoncpp]=1.9.5
  [tinyxml]=2.6.2
  [benchmark]=1.7.1
  [minizip]=1.1
)

fetch() { # fetch <source package>; prints the unpacked folder
  local pkg=$1 ver=${versions[$1]}
  local dir="$src/$pkg-$ver"
  if [ ! -f "$dir/.unpacked" ]; then
    log "fetching source package $pkg $ver"
    rm -rf "$src/tmp-$pkg" && mkdir -p "$src/tmp-$pkg"
    (cd "$src/tmp-$pkg" && apt-get source -q "$pkg" >/dev/null 2>&1) || {
      echo "apt-get source $pkg failed; is the deb-src entry enabled (scripts/setup.sh)?" >&2
      exit 1
    }
    local unpacked
    unpacked=$(find "$src/tmp-$pkg" -mindepth 1 -maxdepth 1 -type d -name "*-$ver*" | head -n1)
    [ -n "$unpacked" ] || { echo "source package $pkg is not version $ver" >&2; exit 1; }
    rm -rf "$dir" && mv "$unpacked" "$dir" && rm -rf "$src/tmp-$pkg"
    touch "$dir/.unpacked"
  fi
  echo "$dir"
}

# configure <arch> <name> <source dir> [cmake args...]: prints the build folder
configure() {
  local arch=$1 name=$2 dir=$3; shift 3
  local bdir="$cache/build/$arch/$name"
  rm -rf "$bdir" && mkdir -p "$bdir"
  run "$bdir" cmake -S "$dir" -B "$bdir" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$top/cmake/toolchains/mingw-$arch.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$cache/deps/$arch" \
    -DBUILD_SHARED_LIBS=OFF "$@"
  echo "$bdir"
}

# run <build folder> <command...>: quiet unless it fails
run() {
  local bdir=$1; shift
  "$@" >>"$bdir.log" 2>&1 || { tail -n 30 "$bdir.log" >&2; exit 1; }
}

# cmake_build <arch> <name> <source dir> [cmake args...]: configure, build, install
cmake_build() {
  local bdir
  bdir=$(configure "$@")
  run "$bdir" cmake --build "$bdir" -j "$jobs"
  run "$bdir" cmake --install "$bdir"
  rm -rf "$bdir"
}

# stamped <arch> <name> <version> <builder...>: runs the builder unless done
stamped() {
  local arch=$1 name=$2 ver=$3; shift 3
  local stamp="$cache/deps/$arch/stamps/$name"
  local want="$ver $script_hash"
  if [ "$(cat "$stamp" 2>/dev/null)" = "$want" ]; then return; fi
  log "building $name $ver for $arch"
  "$@"
  mkdir -p "$(dirname "$stamp")" && echo "$want" >"$stamp"
}

build_protobuf() {
  # Only the lite runtime is built; its headers are the package's own tree.
  local arch=$1 dir bdir prefix="$cache/deps/$1"
  dir=$(fetch protobuf)
  bdir=$(configure "$arch" protobuf "$dir" \
    -Dprotobuf_BUILD_TESTS=OFF -Dprotobuf_BUILD_PROTOC_BINARIES=OFF \
    -Dprotobuf_BUILD_LIBPROTOC=OFF -Dprotobuf_WITH_ZLIB=OFF \
    -Dprotobuf_BUILD_SHARED_LIBS=OFF -Dprotobuf_INSTALL=OFF)
  run "$bdir" cmake --build "$bdir" -j "$jobs" --target libprotobuf-lite
  mkdir -p "$prefix/lib" "$prefix/include"
  cp "$bdir/libprotobuf-lite.a" "$prefix/lib/"
  (cd "$dir/src" && find google \( -name '*.h' -o -name '*.inc' \) -print0 | tar -c --null -T - -f -) | tar -x -C "$prefix/include"
  rm -rf "$bdir"
}

build_jsoncpp() {
  cmake_build "$1" jsoncpp "$(fetch libjsoncpp)" \
    -DJSONCPP_WITH_TESTS=OFF -DJSONCPP_WITH_POST_BUILD_UNITTEST=OFF \
    -DJSONCPP_WITH_PKGCONFIG_SUPPORT=OFF -DJSONCPP_WITH_CMAKE_PACKAGE=OFF \
    -DBUILD_STATIC_LIBS=ON -DBUILD_SHARED_LIBS=OFF -DBUILD_OBJECT_LIBS=OFF
}

build_tinyxml() {
  # TinyXML ships only a Makefile; our small CMake project builds it with STL on.
  cmake_build "$1" tinyxml "$top/cmake/deps/tinyxml" -DTINYXML_SOURCE_DIR="$(fetch tinyxml)"
}

build_minizip() {
  # minizip ships autotools files only; our small CMake project builds the
  # library against mingw's zlib (Debian's libz-mingw-w64-dev).
  cmake_build "$1" minizip "$top/cmake/deps/minizip" -DMINIZIP_SOURCE_DIR="$(fetch minizip)"
}

build_googletest() {
  cmake_build "$1" googletest /usr/src/googletest -Dgtest_disable_pthreads=OFF -DINSTALL_GTEST=ON
}

build_benchmark() {
  cmake_build "$1" benchmark "$(fetch benchmark)" \
    -DBENCHMARK_ENABLE_TESTING=OFF -DBENCHMARK_ENABLE_GTEST_TESTS=OFF \
    -DBENCHMARK_ENABLE_WERROR=OFF -DBENCHMARK_ENABLE_LTO=OFF \
    -DBENCHMARK_ENABLE_INSTALL=ON -DBENCHMARK_INSTALL_DOCS=OFF \
    -DGIT_VERSION="${versions[benchmark]}"  # Debian patches out the git lookup
}

gtest_version=$(dpkg-query -W -f='${Version}' googletest)

# Deliverables are built for both architectures; tests and benchmarks run
# only on x86_64.
for arch in x86_64 i686; do
  stamped "$arch" protobuf "${versions[protobuf]}" build_protobuf "$arch"
  stamped "$arch" jsoncpp "${versions[libjsoncpp]}" build_jsoncpp "$arch"
  stamped "$arch" tinyxml "${versions[tinyxml]}" build_tinyxml "$arch"
  stamped "$arch" minizip "${versions[minizip]}" build_minizip "$arch"
done
stamped x86_64 googletest "$gtest_version" build_googletest x86_64
stamped x86_64 benchmark "${versions[benchmark]}" build_benchmark x86_64
