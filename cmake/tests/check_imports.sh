#!/usr/bin/env bash
# check_imports.sh <objdump> <dist folder> <PE32|PE32+> <allowed system DLL list> <own modules,...> <module...>
# Fails unless every module exists, has the given image format (PE32 for
# x86, PE32+ for x64), and imports only the allowed Windows system DLLs and
# the project's own modules. objdump reads the headers: no Wine is needed.
set -uo pipefail
objdump=$1 dist=$2 format=$3 allowed_file=$4 own=$5; shift 5

allowed=$(grep -v '^#' "$allowed_file" | tr 'A-Z' 'a-z')
own=$(tr ',' '\n' <<<"$own" | tr 'A-Z' 'a-z')
status=0
for module in "$@"; do
  path="$dist/$module"
  if [ ! -f "$path" ]; then echo "FAIL $module: missing from $dist"; status=1; continue; fi
  headers=$("$objdump" -p "$path") || { echo "FAIL $module: objdump failed"; status=1; continue; }
  if ! grep -qE "^Magic[[:space:]].*\($(sed 's/+/\\+/' <<<"$format")\)$" <<<"$headers"; then
    echo "FAIL $module: not $format"; status=1
  fi
  while read -r dll; do
    name=$(tr 'A-Z' 'a-z' <<<"$dll")
    if grep -qxF "$name" <<<"$allowed"$'\n'"$own"; then
      echo "ok   $module imports $dll"
    else
      echo "FAIL $module imports $dll, which is neither a system DLL nor ours"; status=1
    fi
  done < <(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers")
done
exit $status
