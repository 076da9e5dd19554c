#!/usr/bin/env bash
# wineserver.sh start <prefix> <template> <session keeper> | stop <prefix>
# One Wine server for the tests of one prefix.
#
#   start  makes the prefix afresh from the template (scripts/wineprefix.sh),
#          starts its server so that it stays up until stopped, starts the
#          session keeper (a program of the build that joins the desktop and
#          waits) and brings up the prefix's services and desktop shell, so
#          that no test pays for a cold start and the desktop shell is there
#          for the whole run, as it is on Windows.
#   stop   ends the server and with it every Wine process of the prefix.
#
# CTest runs "start" as a setup fixture and "stop" as the matching cleanup
# fixture (cmake/WineTesting.cmake).
set -euo pipefail
usage="usage: $0 start <prefix> <template> <session keeper> | stop <prefix>"
action=${1:-}
prefix=$(realpath -m "${2:?$usage}")
export WINEPREFIX="$prefix" WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

case $action in
  start)
    template=${3:?$usage}
    keeper=${4:?$usage}
    "$(dirname "$0")/wineprefix.sh" "$prefix" "$template"
    # Everything started here is cut off from the caller's output: CTest
    # waits until a test's output is closed, and these processes stay.
    setsid wineserver -p </dev/null >/dev/null 2>&1 || true
    # Wine's desktop shell leaves when the last ordinary program of the
    # session ends; the keeper is that program for the whole run.
    setsid wine "$keeper" </dev/null >/dev/null 2>&1 &
    # The first program that asks for the desktop window starts the desktop
    # shell; the prefix's services start with the first program.
    wine rundll32.exe user32.dll,GetDesktopWindow </dev/null >/dev/null 2>&1
    ;;
  stop)
    wineserver -k 2>/dev/null || true
    ;;
  *)
    echo "$usage" >&2
    exit 2
    ;;
esac
