#!/usr/bin/env bash
# fixed_layout_test.sh <wine runner> <layout_probe.exe>
#
# Every Windows program of a run, the ones the runner starts and the ones
# they start in turn, runs with the address-space layout fixed
# (scripts/fixed_layout.sh): its heap follows Wine's loader and never lies
# over the page of the shared user data, where a randomly placed heap now and
# then stopped a program at its start. Looked at from outside, in each
# process's own /proc entry.
set -euo pipefail
runner=$1
probe=$2

if ! setarch -R true 2>/dev/null; then
  echo "this kernel does not let the layout be fixed; nothing to check"
  exit 0
fi

flag=$(mktemp "${TMPDIR:-/tmp}/layout_probe.XXXXXX")
"$runner" "$probe" "Z:$flag" &
run=$!
trap 'rm -f "$flag"; wait "$run" 2>/dev/null || true' EXIT

# The probe's two Wine processes, found by the flag file's name on their
# command lines.
token=$(basename "$flag")
for _ in $(seq 600); do
  pids=()
  for cmdline in $(grep -l -F "$token" /proc/[0-9]*/cmdline 2>/dev/null); do
    pid=${cmdline#/proc/} pid=${pid%/cmdline}
    [[ $(readlink "/proc/$pid/exe" 2>/dev/null) == */wine* ]] && pids+=("$pid")
  done
  [ "${#pids[@]}" -ge 2 ] && break
  sleep 0.1
done
[ "${#pids[@]}" -ge 2 ] || { echo "the probe and its child did not both appear (found ${#pids[@]})"; exit 1; }

failed=0
for pid in "${pids[@]}"; do
  what=$(tr '\0' ' ' <"/proc/$pid/cmdline")
  personality=$(cat "/proc/$pid/personality")
  if [ $((0x$personality & 0x40000)) -eq 0 ]; then
    echo "randomised layout (personality $personality): $what"
    failed=1
  fi
  # No heap reaches the range Wine keeps for the shared user data.
  while read -r range _; do
    start=$((0x${range%-*})) end=$((0x${range#*-}))
    if [ "$end" -gt $((0x7ff00000)) ] && [ "$start" -lt $((0x7fff0000)) ]; then
      echo "heap $range over the shared user data's range: $what"
      failed=1
    fi
  done < <(grep '\[heap\]' "/proc/$pid/maps")
done

rm -f "$flag"
wait "$run" || { echo "the probe ended with exit code $?"; exit 1; }
trap - EXIT
[ "$failed" -eq 0 ] && echo "${#pids[@]} processes, each with the layout fixed"
exit "$failed"
