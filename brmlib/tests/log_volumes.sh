#!/bin/sh
# log_volumes.sh mount|unmount <folder>: the small file systems of the log's
# volume tests, each of its own under <folder>: "small" (600 KiB, empty) and
# "readonly" (holding an empty folder "logs", mounted read-only). Mounting
# takes root, as CI runs the tests; a mount left by an interrupted run is
# taken down first. Mounting also leaves, beside them, the temporary folders
# that the fallback tests give their child processes ("temp"), with what
# another program could have left there, and the files links there lead to
# ("victims"), which must keep their bytes.
set -eu
action=$1
folder=$2

unmount() {
  for volume in small readonly; do
    if mountpoint -q "$folder/$volume"; then umount "$folder/$volume"; fi
  done
}

case $action in
  mount)
    unmount
    if [ "$(id -u)" != 0 ]; then
      echo "log_volumes.sh: mounting the test volumes takes root" >&2
      exit 1
    fi
    mkdir -p "$folder/small" "$folder/readonly"
    mount -t tmpfs -o size=600k,mode=0777 brm_log_small "$folder/small"
    mount -t tmpfs -o size=64k,mode=0777 brm_log_readonly "$folder/readonly"
    mkdir "$folder/readonly/logs"
    mount -o remount,ro "$folder/readonly"
    rm -rf "$folder/temp" "$folder/victims"
    mkdir -p "$folder/temp/foreign" "$folder/temp/link" "$folder/temp/dangling" "$folder/victims"
    echo "another program's log" >"$folder/temp/foreign/debug.log"
    echo precious >"$folder/victims/debug_target.log"
    ln -s "$folder/victims/debug_target.log" "$folder/temp/link/debug.log"
    ln -s "$folder/victims/never_made.log" "$folder/temp/dangling/debug.log"
    ;;
  unmount) unmount ;;
  *)
    echo "usage: $0 mount|unmount <folder>" >&2
    exit 2
    ;;
esac
