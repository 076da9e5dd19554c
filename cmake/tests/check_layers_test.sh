#!/usr/bin/env bash
# check_layers_test.sh <check_layers.sh>
# The layer check against small graphs: it passes a graph whose layers link
# only downwards and fails each planted wrong link.
set -u
check=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

printf '%s\n' '# table' '0 - options' '1 low low low_extra' '2 high high' >"$scratch/layers.txt"
printf '%s\n' 'Intro' '1. **low** (low/): below' '2. **high** (high/): above' >"$scratch/design.md"
printf '%s\n' '1. **high** (high/): above' '2. **low** (low/): below' >"$scratch/swapped.md"

# The project's targets besides the graph's first line: "tool" lies above
# every layer.
base=$'options\t\nlow_extra\toptions;$<LINK_ONLY:options>\ntool\thigh;low\n'
failures=0
# case | the graph's first line | design notes | expected | a line the output must hold
cases=(
  "links only downwards and outside|high	low;low_extra;::@(0x1);ole32;deps::jsoncpp;\$<LINK_ONLY:options>;::@|design|passes|^ok   high \(layer 2\): 3 links"
  "a layer linking a higher one|low	options;high|design|fails|^FAIL low \(layer 1\) links high \(layer 2\)"
  "the same link only when linked|low	\$<LINK_ONLY:high>|design|fails|^FAIL low \(layer 1\) links high \(layer 2\)"
  "a conditional link|low	\$<\$<CONFIG:Debug>:high>|design|fails|^FAIL low \(layer 1\) links high \(layer 2\)"
  "a layer linking a target above every layer|high	tool|design|fails|^FAIL high \(layer 2\) links tool \(above every layer\)"
  "a target of the table the build has not|nothing	|design|fails|^FAIL the layer table names (low|high), which the build has not"
  "design notes that list another order|high	low|swapped|fails|^FAIL the design notes list the layers 'high low ', the layer table 'low high '"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r name first design expected pattern <<<"$entry"
  graph="$scratch/graph.txt"
  printf '%s\n%s' "$first" "$base" >"$graph"
  # Both layers' targets are in every graph unless the case leaves one out.
  [[ $first == nothing* ]] || grep -q "^low	" "$graph" || printf 'low\t\n' >>"$graph"
  [[ $first == nothing* ]] || grep -q "^high	" "$graph" || printf 'high\t\n' >>"$graph"
  output=$("$check" "$scratch/layers.txt" "$graph" "$scratch/$design.md" 2>&1)
  status=$?
  problem=
  if [ "$expected" = passes ] && [ "$status" -ne 0 ]; then problem="failed"; fi
  if [ "$expected" = fails ] && [ "$status" -eq 0 ]; then problem="passed"; fi
  if ! grep -qE "$pattern" <<<"$output"; then problem="${problem:+$problem, }no line matching $pattern"; fi
  if grep -q "bad array\|command not found\|syntax error" <<<"$output"; then problem="${problem:+$problem, }script error"; fi
  if [ -n "$problem" ]; then
    echo "FAIL $name: $problem"
    printf '%s\n' "$output" | sed 's/^/     /'
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
done
exit $((failures > 0))
