#!/usr/bin/env bash
# The main job: sets up the machine, builds the deliverables into dist/x64 and
# dist/x86, and runs the furthest flow that works end to end under Wine.
#
# Today that flow loads every x64 module of dist/x64 in a Windows process,
# then commits one meeting through the meeting-client bridge: the stand-in
# meeting client is installed into the build's Wine prefix and started with a
# scenario (reply 1 with the new meeting's key to a create request, reply 4
# with the meeting record to the meeting-text request), and the demo driver
# (standing in for the scheduling component) sends both requests and prints
# the replies. The stand-in's request log is shown; the stand-in is stopped
# and uninstalled afterwards, also when a step fails.
# As the system grows it becomes the demo in which the stand-in mail client
# loads the add-in and schedules a meeting through the stand-in meeting client.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

"$top/scripts/setup.sh"
"$top/scripts/build.sh" all >/dev/null

echo "== deliverables"
for f in "$top"/dist/x64/* "$top"/dist/x86/*; do
  printf '%-55s %s\n' "${f#"$top"/}" "$(x86_64-w64-mingw32-objdump -p "$f" | grep -o 'PE32+\?' | head -n1)"
done

prefix="$top/build/x64/wineprefix"
bin="$top/build/x64/bin"
wine_run="$top/build/x64/wine-run.sh"

echo "== loading the x64 modules under Wine"
"$top/scripts/wineprefix.sh" "$prefix"
(cd "$top/dist/x64" && "$wine_run" "$bin/module_probe.exe" \
  Brmlib.dll ParlantenMeetingOutlookPlugin.dll MeetPlanner.dll koprc.dll)

# The stand-in meeting client lives in C:\demo of the prefix while the demo runs.
demo_dir="$prefix/drive_c/demo"
client_dir='C:\demo\meeting_client'
standin_pid=

cleanup() {
  local status=$?
  echo "== stopping and uninstalling the stand-in meeting client"
  if [ -n "$standin_pid" ] && kill -0 "$standin_pid" 2>/dev/null; then
    kill "$standin_pid" 2>/dev/null || true
  fi
  [ -n "$standin_pid" ] && wait "$standin_pid" 2>/dev/null || true
  "$wine_run" "$bin/parlantenmeeting.exe" uninstall || echo "uninstall failed"
  rm -rf "$demo_dir"
  # The Wine processes of the prefix end with its server; a server that a
  # test run left up to stay (scripts/wineserver.sh) is ended.
  WINEPREFIX="$prefix" timeout 30 wineserver -w || WINEPREFIX="$prefix" wineserver -k
  [ "$status" -eq 0 ] && echo "== demo finished" || echo "== demo FAILED ($status)"
  exit "$status"
}
trap cleanup EXIT

echo "== installing the stand-in meeting client into $client_dir"
rm -rf "$demo_dir"
mkdir -p "$demo_dir"
"$wine_run" "$bin/parlantenmeeting.exe" install "--dir=$client_dir" --version=4.6.20350.0

# The meeting record that the stand-in hands back: a MeetingProto, base64.
record=$(protoc --proto_path="$top/framework/common/QuorVexWebServiceModule/src" \
  --encode=com.quorvex.webapp.proto.MeetingProto meeting.proto <<'PROTO' | base64 -w0
subject: "Quarterly planning"
start_time: 1797242400
duration: 45
meeting_key: 900123456
join_url: "https://meet.example/j/900123456"
PROTO
)
cat >"$demo_dir/scenario.txt" <<SCENARIO
# A create request (code 1) is answered with reply 1 carrying the new
# meeting's key; the meeting-text request (code 4) with reply 4, whose field
# 14 is the meeting record. The stand-in ends itself if left idle.
reply 4:1 1 text K84210;
reply 4:4 4 text 900123456;;;;;;;;;;;;;;$record
idle-exit 20000
SCENARIO

echo "== starting the stand-in meeting client"
"$wine_run" "$client_dir\\parlantenmeeting.exe" run \
  '--scenario=C:\demo\scenario.txt' '--log=C:\demo\requests.log' &
standin_pid=$!

driver_status=0
"$wine_run" "$bin/scheduler_demo.exe" || driver_status=$?

echo "== requests and replies in the stand-in's log"
grep -E '^(request|reply) ' "$demo_dir/requests.log" || echo "(none)"
exit "$driver_status"
