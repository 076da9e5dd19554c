#!/usr/bin/env bash
# The test command: sets up the machine (scripts/setup.sh), builds x64 and
# x86, and runs the whole test suite under Wine with CTest.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
# The whole command runs with the address-space layout fixed
# (scripts/fixed_layout.sh), and so CTest and every test it starts: a test's
# runner then only reads that it is, where it would otherwise start two more
# programs to switch it.
. "$top/scripts/fixed_layout.sh"

"$top/scripts/setup.sh"
"$top/scripts/build.sh" all

cd "$top/build/x64"
ctest --output-on-failure -j "$(nproc)" "$@"
