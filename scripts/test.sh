#!/usr/bin/env bash
# The test command: sets up the machine (scripts/setup.sh), builds x64 and
# x86, and runs the whole test suite under Wine with CTest.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

"$top/scripts/setup.sh"
"$top/scripts/build.sh" all

cd "$top/build/x64"
ctest --output-on-failure -j "$(nproc)" "$@"
