#!/usr/bin/env bash
# wineprefix.sh <prefix> <template>
#
# Makes the template prefix if it is not ready: initialised, headless (the
# null graphics driver), quiet, with the first-run installers of Mono and
# Gecko switched off, and no debugger attached to a program that crashes: it
# ends at once with the exception's code as its exit code, where Wine's
# debugger would hold it or end it with exit code 0. The USB and HID bus
# drivers are switched off: no test uses a device, and they cost every
# prefix a driver host whose USB thread polls the machine's buses. Then makes
# <prefix> afresh as a copy of it, so that
# nothing an earlier run left in the prefix (registry keys, files, installed
# programs) is seen by the next one. A server still running on <prefix> is
# ended first. The system folders are shared with the template through hard
# links (Wine only reads them); every other file is copied, since Wine
# rewrites files such as win.ini in place.
set -euo pipefail
here=${0%/*}
[ "$here" != "$0" ] || here=.
. "$here/fixed_layout.sh"
# The paths are taken against the working folder (CTest passes them absolute).
prefix=$1 template=${2:?usage: $0 <prefix> <template>}
[[ $prefix = /* ]] || prefix=$PWD/$prefix
[[ $template = /* ]] || template=$PWD/$template

export WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

# A prefix is ready once made by the Wine installed now with this recipe; one
# made by another Wine version is made again (Wine would otherwise update its
# system files in place, which the copies share with the template), and so is
# one made by an older recipe.
recipe=3
make_prefix() {
  local dir=$1 version
  version="$(wine --version) recipe $recipe"
  local made=
  [ -e "$dir/.ready" ] && read -r made <"$dir/.ready" || true
  [ "$made" = "$version" ] && return 0
  rm -rf "$dir"
  mkdir -p "$dir"
  WINEPREFIX="$dir" wineboot --init >/dev/null 2>&1
  WINEPREFIX="$dir" wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
  WINEPREFIX="$dir" wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' \
    /v Debugger /d '' /f >/dev/null 2>&1
  local driver
  for driver in wineusb.sys winebus.sys; do
    WINEPREFIX="$dir" wine reg add 'HKCU\Software\Wine\DllOverrides' /v "$driver" /d '' /f >/dev/null 2>&1
  done
  WINEPREFIX="$dir" wineserver -w
  echo "$version" >"$dir/.ready"
}

# Two prefixes are made from the template at a time when CTest runs tests
# side by side; only the first one makes the template.
mkdir -p "${template%/*}"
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
  [ -d "$template/$folder" ] && cp -al "$template/$folder" "$prefix.new/${folder%/*}/"
done
mv "$prefix.new" "$prefix"
