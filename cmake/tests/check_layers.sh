#!/usr/bin/env bash
# check_layers.sh <layers> <target graph> <design notes>
# Fails when a target of a layer links a target of a higher layer or one of
# the project's targets that lies above every layer, when <layers> names a
# target that the build has not, and when the numbered layer list of the
# design notes does not name the layers of <layers> in their order. <target graph> has one line per project target: its name, a
# tab and the targets it links directly, separated by ';' (what the build
# configured; generator expressions and directory marks as CMake keeps them).
set -uo pipefail
layers_file=$1 graph=$2 design=$3

declare -A layer_of
names=()
while read -r number name targets; do
  [ "$name" = - ] || names+=("$name")
  for target in $targets; do layer_of[$target]=$number; done
done < <(grep -v '^#' "$layers_file" | grep -v '^[[:space:]]*$')

declare -A project
while IFS=$'\t' read -r target _; do project[$target]=1; done <"$graph"

status=0
# A target of the table that the build no longer has: the table is out of date.
for target in "${!layer_of[@]}"; do
  if [ -z "${project[$target]:-}" ]; then
    echo "FAIL the layer table names $target, which the build has not"
    status=1
  fi
done

# The layer of a project target; those of no layer lie above them all.
rank() { echo "${layer_of[$1]:-1000}"; }

while IFS=$'\t' read -r target links; do
  [ -n "${layer_of[$target]:-}" ] || continue
  own=${layer_of[$target]}
  checked=0 failed=0
  # Each item is a target name, something outside the project (a system or
  # third-party library, a link option) or one of CMake's directory marks;
  # a conditional link names its target after the last ':'.
  while read -r dependency; do
    [ -n "$dependency" ] && [ -n "${project[$dependency]:-}" ] || continue
    checked=$((checked + 1))
    other=$(rank "$dependency")
    if [ "$other" -gt "$own" ]; then
      above=${layer_of[$dependency]:+layer $other}
      echo "FAIL $target (layer $own) links $dependency (${above:-above every layer})"
      status=1 failed=1
    fi
  done < <(tr ';' '\n' <<<"$links" | sed -E '/^\$</{s/.*://; s/>+$//}' | sort -u)
  [ "$failed" -eq 1 ] || echo "ok   $target (layer $own): $checked links to project targets"
done <"$graph"

# The design notes' numbered list names the same layers in the same order.
listed=$(sed -nE 's/^[0-9]+\. \*\*([^*]+)\*\*.*/\1/p' "$design" | tr '\n' ' ')
expected="${names[*]} "
if [ "$listed" != "$expected" ]; then
  echo "FAIL the design notes list the layers '$listed', the layer table '$expected'"
  status=1
fi
exit $status
