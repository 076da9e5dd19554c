#!/usr/bin/env bash
# quiet_cores_test.sh <quiet_cores.sh>
# The benchmarks' choice of cores against a core made slow here: six
# endless loops held on core 0 leave it a seventh of its time, and neither
# the list nor a command run through the script may include it.
set -u
quiet_cores=$1
if [ "$(nproc --all)" -lt 2 ] || ! taskset -c 0 true 2>/dev/null; then
  echo "skipped: the cores cannot be chosen here"
  exit 77
fi
hogs=()
trap 'kill "${hogs[@]}" 2>/dev/null' EXIT
for _ in 1 2 3 4 5 6; do
  taskset -c 0 bash -c 'while :; do :; done' &
  hogs+=($!)
done

failures=0
read -r cores fastest slowest < <("$quiet_cores")
echo "quiet cores: ${cores:-none}, the loop ${fastest:-?} to ${slowest:-?} ms"
if [ -z "${cores:-}" ] || [[ ,$cores, == *,0,* ]] || ! ((fastest <= slowest)); then
  echo "FAIL the list should name some cores, not core 0, and the fastest time first"
  failures=$((failures + 1))
fi
# The command and all it starts run on those cores only.
mask=$("$quiet_cores" bash -c 'bash -c "taskset -p \$\$"' | sed 's/.*: //')
echo "a command's grandchild runs with the mask $mask"
if ! [[ $mask =~ ^[0-9a-f]+$ ]] || (((0x$mask & 1) != 0)); then
  echo "FAIL a command run through the script may run on core 0"
  failures=$((failures + 1))
fi
[ $failures -eq 0 ] && echo "ok"
[ $failures -eq 0 ]
