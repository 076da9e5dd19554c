#!/usr/bin/env bash
# wineprefix.sh <prefix> [<template>]
#
# Without a template: makes the Wine prefix <prefix> once: initialised,
# headless (the null graphics driver), quiet, with the first-run installers
# of Mono and Gecko switched off. A prefix that is ready is left as it is.
#
# With a template: makes the template that way if it is not ready, then makes
# <prefix> afresh as a copy of it, so that nothing an earlier run left in the
# prefix (registry keys, files, installed programs) is seen by the next one.
# A server still running on <prefix> is ended first. The system folders are
# shared with the template through hard links (Wine only reads them); every
# other file is copied, since Wine rewrites files such as win.ini in place.
set -euo pipefail
prefix=$(realpath -m "$1")
template=${2:+$(realpath -m "$2")}

export WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

make_prefix() {
  local dir=$1
  [ -f "$dir/.ready" ] && return 0
  mkdir -p "$dir"
  WINEPREFIX="$dir" wineboot --init >/dev/null 2>&1
  WINEPREFIX="$dir" wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
  WINEPREFIX="$dir" wineserver -w
  touch "$dir/.ready"
}

if [ -z "$template" ]; then
  make_prefix "$prefix"
  exit 0
fi

# Two prefixes are made from the template at a time when CTest runs tests
# side by side; only the first one makes the template.
mkdir -p "$(dirname "$template")"
(
  flock 9
  make_prefix "$template"
) 9>"$template.lock"

if [ -d "$prefix" ]; then
  WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true
  rm -rf "$prefix"
fi
rm -rf "$prefix.new"
shared=(drive_c/windows/system32 drive_c/windows/syswow64 drive_c/windows/winsxs)
mkdir -p "$prefix.new"
tar -C "$template" "${shared[@]/#/--exclude=./}" -cf - . | tar -C "$prefix.new" -xf -
for folder in "${shared[@]}"; do
  [ -d "$template/$folder" ] && cp -al "$template/$folder" "$prefix.new/$(dirname "$folder")/"
done
mv "$prefix.new" "$prefix"
