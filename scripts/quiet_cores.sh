#!/usr/bin/env bash
# quiet_cores.sh [<command> [<argument>...]]
#
# On a virtual machine one core can run the same code at half the speed of
# another at the same moment (the host runs something else beside it), and
# which cores are slow changes from minute to minute: a benchmark started on
# a slow one measures the host more than the code. Each core runs one fixed
# loop of the shell's own arithmetic; the cores within 15 % of the fastest
# are the quiet ones.
#
# With no command, prints them as a list for taskset, then the loop's time
# on the fastest and on the slowest core in milliseconds ("1,2,3,6 81 140"),
# or nothing where the cores cannot be chosen (one core, or a sandbox that
# forbids choosing them). With a command, runs it (and all it starts) on the
# quiet cores, or as it is where they cannot be chosen.
set -uo pipefail

loop_ms() {  # <core>: the loop's time on the core, or a failure
  local start=$EPOCHREALTIME end
  taskset -c "$1" bash -c 'i=0; while ((i < 100000)); do ((i += 1)); done' 2>/dev/null || return 1
  end=$EPOCHREALTIME
  echo $(((${end//[.,]/} - ${start//[.,]/}) / 1000))
}

quiet_cores() {
  local cores=() times=() core ms fastest slowest i
  for ((core = 0; core < $(nproc --all); core++)); do
    ms=$(loop_ms "$core") || continue
    cores+=("$core") times+=("$ms")
  done
  [ ${#cores[@]} -gt 1 ] || return 0
  fastest=${times[0]} slowest=${times[0]}
  for ms in "${times[@]}"; do
    ((ms < fastest)) && fastest=$ms
    ((ms > slowest)) && slowest=$ms
  done
  local list=()
  for i in "${!cores[@]}"; do
    ((times[i] * 100 <= fastest * 115)) && list+=("${cores[i]}")
  done
  local IFS=,
  echo "${list[*]} $fastest $slowest"
}

if [ $# -eq 0 ]; then
  quiet_cores
  exit
fi
read -r cores _ < <(quiet_cores)
[ -n "${cores:-}" ] || exec "$@"
exec taskset -c "$cores" "$@"
