#!/usr/bin/env bash
# format.sh --check|--fix: the project's own C and C++ sources (the files git
# tracks) against the repository's .clang-format, with Debian's
# clang-format-14 (installed by scripts/setup.sh).
#
#   --check  lists every file that differs and fails when any does; changes
#            nothing.
#   --fix    formats every such file in place.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

clang_format=${CLANG_FORMAT:-clang-format-14}
command -v "$clang_format" >/dev/null || { echo "$clang_format is missing: run scripts/setup.sh" >&2; exit 2; }

mapfile -t files < <(git ls-files -- '*.c' '*.cc' '*.cpp' '*.h' '*.hpp')

case ${1:-} in
  --check)
    # One clang-format run over all files; it names each file that differs
    # in its "code should be clang-formatted" diagnostics.
    report=$("$clang_format" --style=file --dry-run --Werror "${files[@]}" 2>&1 >/dev/null) && status=0 || status=$?
    differing=$(sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' <<<"$report" | sort -u)
    if [ -n "$differing" ]; then
      sed 's/^/not formatted: /' <<<"$differing"
      echo "$(wc -l <<<"$differing") of ${#files[@]} files differ from .clang-format"
      exit 1
    fi
    if [ "$status" -ne 0 ]; then
      echo "$report" >&2
      exit "$status"
    fi
    echo "all ${#files[@]} files match .clang-format"
    ;;
  --fix)
    "$clang_format" --style=file -i "${files[@]}"
    ;;
  *)
    echo "usage: $0 --check|--fix" >&2
    exit 2
    ;;
esac
