#!/usr/bin/env bash
# check_imports.sh <objdump> <dist folder> <allowed system DLL list> <own modules,...> <module...>
# Fails unless every module exists, is PE32+, and imports only the allowed
# Windows system DLLs and the project's own modules.
set -uo pipefail
objdump=$1 dist=$2 allowed_file=$3 own=$4; shift 4

allowed=$(grep -v '^#' "$allowed_file" | tr 'A-Z' 'a-z')
own=$(tr ',' '\n' <<<"$own" | tr 'A-Z' 'a-z')
status=0
for module in "$@"; do
  path="$dist/$module"
  if [ ! -f "$path" ]; then echo "FAIL $module: missing from $dist"; status=1; continue; fi
  headers=$("$objdump" -p "$path") || { echo "FAIL $module: objdump failed"; status=1; continue; }
  if ! grep -q 'PE32+' <<<"$headers"; then echo "FAIL $module: not PE32+"; status=1; fi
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
