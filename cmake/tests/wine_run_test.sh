#!/usr/bin/env bash
# wine_run_test.sh <wine-run.sh> <program folder>
# A program that Wine cannot start fails its test with a line that says so,
# with what Wine wrote and the exit code; a test program that ends in the
# middle of its run with exit code 0 fails with a line that says so; a
# program that ran is reported as
# it ended, without that line; one that crashes fails at once, with no
# debugger holding it or ending it as if it had succeeded. A session reset
# that fails (WINE_RUN_RESET) fails the test with a line of its own.
set -u
wine_run=$1
programs=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# A prefix that cannot be: its folder would lie under a plain file.
touch "$scratch/plain-file"
broken_prefix="$scratch/plain-file/prefix"

failures=0
# case | prefix (empty: the build's shared one) | reset program (empty: none) | program and arguments | exit |
# last line (a pattern, or "-" for none of ours)
cases=(
  "a missing program|||$programs/no_such_program.exe|fails|^the program did not start: .*/no_such_program\.exe: .*failed to open.*, exit code [1-9][0-9]*$"
  "a broken prefix|$broken_prefix||$programs/module_probe.exe|fails|^the program did not start: .*/module_probe\.exe: .*Not a directory.*, exit code [1-9][0-9]*$"
  "a program that ran and failed|||$programs/module_probe.exe no_such_module.dll|fails|-"
  "a program that ran without a word|||$programs/module_probe.exe|passes|-"
  "a program that crashed after its first line|||$programs/crash_probe.exe access|fails|-"
  "a program that overflowed its stack|||$programs/crash_probe.exe stack|fails|-"
  "a test program that ended in a test with exit code 0|||$programs/crash_probe.exe unfinished|fails|^the test program ended before its summary"
  "a session that cannot be reset||$programs/no_such_reset.exe|$programs/module_probe.exe|fails|^the session of .* could not be reset: .*failed to open.*$"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r name prefix reset command expected pattern <<<"$entry"
  read -r -a argv <<<"$command"
  output=$(WINE_RUN_PREFIX="$prefix" WINE_RUN_RESET="$reset" timeout 60 "$wine_run" "${argv[@]}" 2>&1)
  status=$?
  last=$(printf '%s\n' "$output" | tr -d '\r' | tail -n 1)
  problem=
  if [ "$status" -eq 124 ]; then problem="still running after 60 s"; fi
  if [ "$expected" = fails ] && [ "$status" -eq 0 ]; then problem="ended with exit code 0"; fi
  if [ "$expected" = passes ] && [ "$status" -ne 0 ]; then problem="ended with exit code $status"; fi
  if [ "$pattern" = - ]; then
    if grep -q '^the program did not start' <<<"$output"; then problem="$problem; says it did not start"; fi
  elif ! grep -Eq "$pattern" <<<"$last"; then
    problem="$problem; last line is not the start failure"
  fi
  if [ -n "$problem" ]; then
    echo "FAIL $name: ${problem#; }"
    printf '  output: %s\n' "$output"
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
done
exit $((failures > 0))
