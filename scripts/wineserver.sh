#!/usr/bin/env bash
# wineserver.sh start <prefix> <template> <session keeper> | stop <prefix>
#             | take <prefix> <template> <session keeper> <session reset>
#             | stop-pool <pool> | clear-pool <pool>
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
#   take   readies a prefix of the run's pool for the next test, which the
#          caller (cmake/wine-run.sh) has taken under the slot's lock: the
#          first time it is started as above and a snapshot is taken of what
#          a test may change (<prefix>.state: the running processes and the
#          software keys, by the session reset program; <prefix>.files: the
#          prefix's files but the system folders shared with the template).
#          Every later time the prefix is put back as the snapshot has it,
#          saying on the standard output what had to be put back. A prefix
#          whose session has lost a program it was made with (the desktop
#          shell, the keeper, a service) is not put back but made afresh.
#   stop-pool   ends the server of every prefix of the pool <pool>.
#   clear-pool  does so and removes the pool, so that a run makes its own.
#
# CTest runs "start" as a setup fixture and "stop" as the matching cleanup
# fixture, and so "clear-pool" and "stop-pool" for the pool
# (cmake/WineTesting.cmake).
set -euo pipefail
here=${0%/*}
[ "$here" != "$0" ] || here=.
. "$here/fixed_layout.sh"
usage="usage: $0 start <prefix> <template> <session keeper> | stop <prefix> |
  take <prefix> <template> <session keeper> <session reset> | stop-pool <pool> | clear-pool <pool>"
action=${1:-}
prefix=${2:?$usage}
[[ $prefix = /* ]] || prefix=$PWD/$prefix
export WINEPREFIX="$prefix" WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

start() {
  local template=$1 keeper=$2
  "$here/wineprefix.sh" "$prefix" "$template"
  # Everything started here is cut off from the caller's output (CTest
  # waits until a test's output is closed, and these processes stay); what
  # Wine says goes to a log in the prefix, shown when the start fails.
  local log="$prefix/session.log"
  if ! setsid wineserver -p </dev/null >"$log" 2>&1; then
    echo "the Wine server of $prefix did not start: $(tr -s '\n' ' ' <"$log")" >&2
    exit 1
  fi
  # Wine's desktop shell leaves when the last ordinary program of the
  # session ends; the keeper is that program for the whole run. It starts
  # the prefix's services and the desktop shell, and makes the ready file
  # once it holds the desktop. No test starts before then: a test that came
  # first could start the shell as its own child, or find it leaving.
  local ready="$prefix/keeper.ready"
  rm -f "$ready"
  setsid wine "$keeper" "Z:$ready" </dev/null >>"$log" 2>&1 &
  local keeper_pid=$! status
  # setsid and Wine's loader exec in place: this is the keeper's own id.
  echo "$keeper_pid" >"$prefix/keeper.pid"
  # The wait between looks is a read that times out on a pipe nobody
  # writes to: a shell builtin, where a `sleep` would fork every time.
  local pause="$prefix/keeper.pause"
  rm -f "$pause"
  mkfifo "$pause"
  exec 7<>"$pause"
  rm -f "$pause"
  local deadline=$((SECONDS + 240))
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
    read -r -t 0.05 -u 7 _ || true
  done
  exec 7<&-
}

# The system folders a prefix shares with the template (scripts/wineprefix.sh):
# Wine only reads them, and they are left out of a prefix's snapshot.
shared="system32 syswow64 winsxs"

# One line per file, folder and link under the drive folder <drive>, but the
# shared system folders: its path, a tab, then what it is (a file with its
# size and time of change, to the nanosecond; a link with its target).
# Sorted bytewise, a folder comes before what it holds.
list_files() {
  (cd "$1" && find . \( -path ./windows/system32 -o -path ./windows/syswow64 \
    -o -path ./windows/winsxs \) -prune -o \( -type f -printf '%p\t%y %s %T@\n' \
    -o -type l -printf '%p\t%y %l\n' -o -printf '%p\t%y\n' \)) | LC_ALL=C sort
}

# Copies the prefix's drive but the shared system folders into <copy>, times
# of change kept to the nanosecond.
copy_files() {
  local copy=$1 entry
  mkdir -p "$copy/windows"
  shopt -s dotglob nullglob
  for entry in "$prefix/drive_c"/*; do
    [ "${entry##*/}" = windows ] || cp -a "$entry" "$copy/"
  done
  for entry in "$prefix/drive_c/windows"/*; do
    [[ " $shared " = *" ${entry##*/} "* ]] || cp -a "$entry" "$copy/windows/"
  done
  shopt -u dotglob nullglob
}

# Puts the files of the prefix back as the snapshot has them: what is not in
# it goes, what differs or is missing is copied back from it. Says each one
# (a folder that went, once for all it held).
restore_files() {
  local files="$prefix.files" path kind gone=
  local -A back=()
  local now made missing
  now=$(list_files "$prefix/drive_c")
  # Most tests change no file: then the lists match and nothing else runs.
  IFS= read -r -d '' made <"$files.list" || true
  [ "$now" != "${made%$'\n'}" ] || return 0
  missing=$(LC_ALL=C comm -13 <(printf '%s\n' "$now") "$files.list")
  while IFS=$'\t' read -r path kind; do
    [ -n "$path" ] && back[$path]=1
  done <<<"$missing"
  while IFS=$'\t' read -r path kind; do
    rm -rf "${prefix:?}/drive_c/$path"
    if [ -n "$gone" ] && [[ $path = "$gone"/* ]]; then continue; fi
    gone=$path
    [ -n "${back[$path]:-}" ] || echo "removed C:${path#.}"
  done < <(LC_ALL=C comm -23 <(printf '%s\n' "$now") "$files.list")
  while IFS=$'\t' read -r path kind; do
    [ -n "$path" ] || continue
    if [ "$kind" = d ]; then
      mkdir -p "$prefix/drive_c/$path"
    else
      cp -a "$files/$path" "$prefix/drive_c/$path"
    fi
    echo "put back C:${path#.}"
  done <<<"$missing"
}

take() {
  local template=$1 keeper=$2 reset=$3 said status=0
  if [ -e "$prefix.files.list" ]; then
    said=$(wine "$reset" --restore "Z:$prefix.state" 2>&1) || status=$?
    said=${said//$'\r'/}
    if [ "$status" -eq 0 ]; then
      [ -z "$said" ] || printf '%s\n' "$said"
      restore_files
      return 0
    fi
    if [ "$status" -ne 3 ]; then
      echo "the prefix $prefix could not be put back: ${said//$'\n'/ } (exit code $status)" >&2
      exit 1
    fi
    echo "$said; made afresh"
    WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true
  fi
  rm -rf "$prefix.files" "$prefix.files.list" "$prefix.state"
  start "$template" "$keeper"
  if ! said=$(wine "$reset" --snapshot "Z:$prefix.state" 2>&1); then
    echo "the prefix $prefix could not be snapshotted: ${said//$'\r'/}" >&2
    exit 1
  fi
  copy_files "$prefix.files"
  # The list comes last: a prefix without it is made again.
  list_files "$prefix.files" >"$prefix.files.list.new"
  mv "$prefix.files.list.new" "$prefix.files.list"
}

# The prefixes of a pool are its numbered folders.
stop_pool() {
  local slot
  for slot in "$prefix"/*; do
    [ -d "$slot" ] && [ -e "$slot/system.reg" ] || continue
    WINEPREFIX="$slot" wineserver -k 2>/dev/null || true
  done
}

case $action in
  start)
    start "${3:?$usage}" "${4:?$usage}"
    ;;
  stop)
    wineserver -k 2>/dev/null || true
    ;;
  take)
    take "${3:?$usage}" "${4:?$usage}" "${5:?$usage}"
    ;;
  stop-pool)
    stop_pool
    ;;
  clear-pool)
    stop_pool
    rm -rf "$prefix"
    mkdir -p "$prefix"
    ;;
  *)
    echo "$usage" >&2
    exit 2
    ;;
esac
