#!/usr/bin/env bash
# wineserver.sh start <prefix> <template> <session keeper> | stop <prefix>
# One Wine server for the tests of one prefix.
#
#   start  makes the prefix afresh from the template (scripts/wineprefix.sh),
#          starts its server so that it stays up until stopped, starts the
#          session keeper (a program of the build that joins the desktop and
#          waits), which brings up the prefix's services and desktop shell,
#          and returns once the keeper holds the desktop, so that no test
#          pays for a cold start and the desktop shell is there for the whole
#          run, as it is on Windows. A server or keeper that does not start
#          fails the start with what Wine said.
#   stop   ends the server and with it every Wine process of the prefix.
#
# CTest runs "start" as a setup fixture and "stop" as the matching cleanup
# fixture (cmake/WineTesting.cmake).
set -euo pipefail
. "$(dirname "$0")/fixed_layout.sh"
usage="usage: $0 start <prefix> <template> <session keeper> | stop <prefix>"
action=${1:-}
prefix=$(realpath -m "${2:?$usage}")
export WINEPREFIX="$prefix" WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

case $action in
  start)
    template=${3:?$usage}
    keeper=${4:?$usage}
    "$(dirname "$0")/wineprefix.sh" "$prefix" "$template"
    # Everything started here is cut off from the caller's output (CTest
    # waits until a test's output is closed, and these processes stay); what
    # Wine says goes to a log in the prefix, shown when the start fails.
    log="$prefix/session.log"
    if ! setsid wineserver -p </dev/null >"$log" 2>&1; then
      echo "the Wine server of $prefix did not start: $(tr -s '\n' ' ' <"$log")" >&2
      exit 1
    fi
    # Wine's desktop shell leaves when the last ordinary program of the
    # session ends; the keeper is that program for the whole run. It starts
    # the prefix's services and the desktop shell, and makes the ready file
    # once it holds the desktop. No test starts before then: a test that came
    # first could start the shell as its own child, or find it leaving.
    ready="$prefix/keeper.ready"
    rm -f "$ready"
    setsid wine "$keeper" "Z:$ready" </dev/null >>"$log" 2>&1 &
    keeper_pid=$!
    deadline=$((SECONDS + 240))
    until [ -e "$ready" ]; do
      if ! kill -0 "$keeper_pid" 2>/dev/null; then
        wait "$keeper_pid" && status=0 || status=$?
        echo "the session keeper did not start in $prefix: $(tr -s '\n' ' ' <"$log"), exit code $status" >&2
        exit 1
      fi
      if [ "$SECONDS" -ge "$deadline" ]; then
        echo "the session keeper did not join the desktop of $prefix in time: $(tr -s '\n' ' ' <"$log")" >&2
        exit 1
      fi
      sleep 0.1
    done
    ;;
  stop)
    wineserver -k 2>/dev/null || true
    ;;
  *)
    echo "$usage" >&2
    exit 2
    ;;
esac
