#!/usr/bin/env bash
# benchmark_report.sh <source dir> <program folder> <prefix> <template> <wine runner> <program>...
#
# Runs each benchmark program under Wine (a fresh prefix each, on the cores
# that run fastest at its start, as the run_<name> targets do) with Google
# Benchmark's JSON output into
# <program folder>/benchmark_results, goes on past a program that fails,
# then writes the one table of the product's benchmarks into
# <source dir>/BENCHMARKS.md (benchmark_report.exe, from the twins and goals
# of cmake/benchmark_goals.txt), with a note on when and under what load the
# figures were taken. The build target `benchmark_report` calls it. It fails
# when a program failed or a row of the table has no figure, after writing
# the table.
set -uo pipefail
source_dir=$1 programs_dir=$2 prefix=$3 template=$4 runner=$5
shift 5

cd "$programs_dir" || exit 1
rm -rf benchmark_results
mkdir -p benchmark_results
load() { cut -d' ' -f1 /proc/loadavg; }
started=$(date -u '+%Y-%m-%d %H:%M') load_before=$(load)
failed=()
cores_seen=()
for program in "$@"; do
  echo "== $program"
  "$source_dir/scripts/wineprefix.sh" "$prefix" "$template" || exit 1
  # On the cores that run fastest now, each benchmark three times, the
  # repetitions of all interleaved at random: a spell in which the host
  # slows a core reaches one repetition of a benchmark, and the table takes
  # each benchmark's fastest (benchmark_table.cpp).
  read -r cores fastest slowest < <("$source_dir/scripts/quiet_cores.sh")
  pin=()
  if [ -n "${cores:-}" ]; then
    pin=(taskset -c "$cores")
    cores_seen+=("$program on $cores ($fastest and $slowest ms)")
  fi
  # The output path is relative: the program runs in this folder under Wine.
  if ! WINE_RUN_PREFIX="$prefix" "${pin[@]}" "$runner" "./$program.exe" \
      --benchmark_repetitions=3 --benchmark_enable_random_interleaving=true \
      "--benchmark_out=benchmark_results/$program.json" --benchmark_out_format=json; then
    failed+=("$program")
  fi
done
ended=$(date -u '+%H:%M') load_after=$(load)

note="Taken $started to $ended UTC under Wine on the build machine ($(nproc) cores): load average \
$load_before at the start and $load_after at the end. Absolute figures grow with the machine's load; \
the ratios, figure and twin measured in the same run, are what to read. Each figure is the fastest of three \
repetitions, run interleaved with the program's other benchmarks."
if [ ${#cores_seen[@]} -gt 0 ]; then
  cores_note=$(printf '%s; ' "${cores_seen[@]}")
  note+=" Each program ran on the cores within 15 % of the fastest at a fixed loop just before it \
(scripts/quiet_cores.sh; the loop's time on the fastest and on the slowest core): ${cores_note%; }."
fi
if [ ${#failed[@]} -gt 0 ]; then
  note+=" Programs that ended with a failure: ${failed[*]}."
fi
WINE_RUN_PREFIX="$prefix" "$runner" ./benchmark_report.exe "Z:$source_dir/cmake/benchmark_goals.txt" \
  benchmark_results "Z:$source_dir/BENCHMARKS.md" "$note" || exit 1
[ ${#failed[@]} -eq 0 ]
