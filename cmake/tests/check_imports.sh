#!/usr/bin/env bash
# check_imports.sh <objdump> <dist folder> <PE32|PE32+> <allowed system DLL list> <own modules,...> <module...>
# Fails unless every module exists, has the given image format (PE32 for
# x86, PE32+ for x64), has its sections page-aligned in the file (so that the
# loader maps the image instead of reading it section by section), imports
# only the allowed Windows system DLLs and the
# project's own modules, and imports no COM server entry point: a module
# whose own exports were not linked in would otherwise export a system
# DLL's (the linker takes the name from an import library and forwards it).
# objdump reads the headers: no Wine is needed.
set -uo pipefail
objdump=$1 dist=$2 format=$3 allowed_file=$4 own=$5; shift 5

allowed=$(grep -v '^#' "$allowed_file" | tr 'A-Z' 'a-z')
own=$(tr ',' '\n' <<<"$own" | tr 'A-Z' 'a-z')
# Looked up in the shell: a process per imported DLL costs seconds on a
# loaded machine.
declare -A known=()
while IFS= read -r name; do [ -n "$name" ] && known[$name]=1; done <<<"$allowed"$'\n'"$own"
status=0
# The headers go to a file, read by grep and sed from there: objdump writes
# megabytes (relocations, exception tables), and each here-string of them
# would copy all of it through a temporary file again.
headers=$(mktemp) || exit 1
trap 'rm -f "$headers"' EXIT
for module in "$@"; do
  path="$dist/$module"
  if [ ! -f "$path" ]; then echo "FAIL $module: missing from $dist"; status=1; continue; fi
  "$objdump" -p "$path" >"$headers" || { echo "FAIL $module: objdump failed"; status=1; continue; }
  if ! grep -qE "^Magic[[:space:]].*\($(sed 's/+/\\+/' <<<"$format")\)$" "$headers"; then
    echo "FAIL $module: not $format"; status=1
  fi
  alignment=$(sed -n 's/^FileAlignment[[:space:]]*//p' "$headers")
  if [ $((16#${alignment:-0})) -lt 4096 ] || [ $((16#${alignment:-0} % 4096)) -ne 0 ]; then
    echo "FAIL $module: file alignment 0x${alignment:-?}, not page-aligned"; status=1
  fi
  while read -r dll; do
    if [ -n "$dll" ] && [ -n "${known[${dll,,}]+set}" ]; then
      echo "ok   $module imports $dll"
    else
      echo "FAIL $module imports $dll, which is neither a system DLL nor ours"; status=1
    fi
  done < <(sed -n 's/^[[:space:]]*DLL Name: //p' "$headers")
  entry_points='DllGetClassObject|DllCanUnloadNow|DllRegisterServer|DllUnregisterServer|DllInstall'
  while read -r imported; do
    echo "FAIL $module imports the entry point $imported instead of exporting its own"; status=1
  done < <(grep -oE "^[[:space:]]+[0-9a-f]+[[:space:]]+[0-9]+[[:space:]]+($entry_points)$" "$headers" |
             awk '{print $3}')
done
exit $status
