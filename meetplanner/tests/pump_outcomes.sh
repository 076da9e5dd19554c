#!/usr/bin/env bash
# pump_outcomes.sh <commit> [enumeration <appointments> <actions> <faults>] [simulation <first> <count>]
#
# What the pump's schedules leave their users, this tree against the
# release before, at a bound or over seeds of one's choosing (the suite
# compares its own bounds with the reference in data/pump_outcomes/): builds
# the two schedule tests as this tree's HEAD has them over the product
# (meetplanner/src, meetplanner/include) of <commit>, in a worktree of its
# own (build/pump_before), builds them in this tree (build/x64), runs both
# side by side, each in a Wine prefix of its own, and compares their
# outcomes schedule by schedule (pump_outcomes.py; the differences
# data/pump_outcome_differences.txt explains are counted apart). Without a
# walk or seeds named: the enumeration at 3 appointments, 2 actions and 3
# faults. BUILD_JOBS caps the compilers (3 by default).
#
# Needs scripts/setup.sh and a build of this tree (scripts/build.sh x64).
# The test code of HEAD must build over <commit>'s product: where a mend
# changed what the tests call, compare outcome files written by two builds
# of one's own with pump_outcomes.py compare.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
commit=${1:?usage: $0 <commit> [enumeration A X F] [simulation FIRST COUNT]}
shift
runs=()
while [ $# -gt 0 ]; do
  case $1 in
    enumeration) runs+=("enumeration $2 $3 $4"); shift 4 ;;
    simulation) runs+=("simulation $2 $3"); shift 3 ;;
    *) echo "unknown run: $1" >&2; exit 2 ;;
  esac
done
[ ${#runs[@]} -gt 0 ] || runs=("enumeration 3 2 3")
jobs=${BUILD_JOBS:-3}
targets=(meetplanner_pump_enumeration_tests meetplanner_pump_simulation_tests)

# The release before: this HEAD's tests over <commit>'s product.
before=$top/build/pump_before
if [ ! -e "$before/.git" ]; then
  git -C "$top" worktree add --detach "$before" HEAD >/dev/null
fi
git -C "$before" checkout --detach -q "$(git -C "$top" rev-parse HEAD)"
git -C "$before" checkout -q "$commit" -- meetplanner/src meetplanner/include
[ -e "$before/.cache" ] || ln -s "$(readlink -f "$top/.cache")" "$before/.cache"
echo "== the release before: $(git -C "$top" log -1 --format='%h %s' "$commit") (its product), tests of HEAD"
cmake -S "$before" -B "$before/build/x64" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DCMAKE_TOOLCHAIN_FILE="$before/cmake/toolchains/mingw-x86_64.cmake" >/dev/null
cmake --build "$before/build/x64" -j "$jobs" --target "${targets[@]}" koprc >/dev/null
echo "== this tree"
cmake --build "$top/build/x64" -j "$jobs" --target "${targets[@]}" koprc >/dev/null

# One run: its program, in a prefix of its own, writing into its bin's
# pump_outcomes/.
run() {
  local build=$1 side=$2 kind=$3
  shift 3
  local prefix="$top/build/x64/wine/outcomes_$side"
  "$top/scripts/wineprefix.sh" "$prefix" "$top/build/x64/wine/template" >/dev/null
  if [ "$kind" = enumeration ]; then
    (cd "$build/bin" && WINE_RUN_PREFIX="$prefix" PUMP_ENUMERATION_APPOINTMENTS=$1 PUMP_ENUMERATION_ACTIONS=$2 \
      PUMP_ENUMERATION_FAULTS=$3 "$build/wine-run.sh" ./meetplanner_pump_enumeration_tests.exe \
      --gtest_filter='PumpEnumerationByHand.*')
  else
    (cd "$build/bin" && WINE_RUN_PREFIX="$prefix" PUMP_SIMULATION_FIRST=$1 PUMP_SIMULATION_SEEDS=$2 \
      "$build/wine-run.sh" ./meetplanner_pump_simulation_tests.exe \
      --gtest_filter='PumpSimulation.EverySeededScheduleKeepsTheInvariants')
  fi
}

status=0
for each in "${runs[@]}"; do
  read -r kind a b c <<<"$each"
  if [ "$kind" = enumeration ]; then
    name="enumeration_a${a}x${b}f${c}"
  else
    name="simulation_${a}_${b}"
  fi
  echo "== $name, before and after side by side"
  started=$(date +%s)
  run "$before/build/x64" before $each >"$top/build/x64/$name.before.log" 2>&1 &
  run "$top/build/x64" after $each >"$top/build/x64/$name.after.log" 2>&1 &
  wait || true
  echo "   $(($(date +%s) - started)) s; the runs' output in build/x64/$name.{before,after}.log:"
  grep -h "schedules walked\|seeds:\|known failing\|^failed\|FAILED  \]" \
    "$top/build/x64/$name.before.log" "$top/build/x64/$name.after.log" | sed 's/^/   /' || true
  python3 "$here/pump_outcomes.py" compare "$before/build/x64/bin/pump_outcomes/$name.txt" \
    "$top/build/x64/bin/pump_outcomes/$name.txt" --explained "$here/data/pump_outcome_differences.txt" ||
    status=1
done
exit $status
