#!/usr/bin/env bash
# Makes the Wine prefix given as $1 once: initialised, headless (the null
# graphics driver), quiet, with the first-run installers of Mono and Gecko
# switched off. A prefix that is ready is left as it is.
set -euo pipefail
prefix=$(realpath -m "$1")
[ -f "$prefix/.ready" ] && exit 0

export WINEPREFIX="$prefix" WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$prefix"
wineboot --init >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
wineserver -w
touch "$prefix/.ready"
