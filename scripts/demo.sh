#!/usr/bin/env bash
# The main job: sets up the machine, builds the deliverables into dist/x64 and
# dist/x86, and schedules one online meeting the way a user does, in real
# processes under Wine:
#
#   - the stand-in mail host (outlook.exe) loads the add-in, registered per
#     user from a folder that holds it with MeetPlanner.dll, the common
#     library and the resource module, and the empty add-in beside it;
#   - the stand-in meeting client is installed into the Wine prefix and runs
#     with a scenario: it hands out meeting 900123456 and its invitation;
#   - the host opens a new appointment with a subject, a time, two invitees
#     and a room, clicks the add-in's Add button, changes the time and saves,
#     cancels the meeting and saves it, deletes the appointment and shuts
#     down.
#
# It prints the start-up time beside the empty add-in's, each step's requests
# as the client received them, the appointment (location, named values,
# body) and the ribbon after each step, and the shut-down time. Everything it
# installed is removed again, also when a step fails, and it ends with a
# success or failure line.
#
# The MeetPlanner.dll of that folder is the component built for host tests:
# the shipped one refuses a meeting client that is not signed, and the
# stand-in cannot be signed here.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

"$top/scripts/setup.sh"
"$top/scripts/build.sh" all >/dev/null

echo "== deliverables"
for f in "$top"/dist/x64/* "$top"/dist/x86/*; do
  printf '%-55s %s\n' "${f#"$top"/}" "$(x86_64-w64-mingw32-objdump -p "$f" | grep -o 'PE32+\?' | head -n1)"
done

# The demo runs in a Wine prefix of its own, made afresh from the build's
# template prefix.
prefix="$top/build/x64/wine/demo"
export WINE_RUN_PREFIX="$prefix"
bin="$top/build/x64/bin"
addin_dir="$bin/host_addin"
wine_run="$top/build/x64/wine-run.sh"
report() { "$wine_run" "$bin/demo_report.exe" "$@"; }

addin=ParlantenMeetingOutlookPlugin.OutlookConnector
empty=ParlantenMeeting.EmptyAddin

echo "== loading the x64 modules under Wine"
"$top/scripts/wineprefix.sh" "$prefix" "$top/build/x64/wine/template"
(cd "$top/dist/x64" && "$wine_run" "$bin/module_probe.exe" \
  Brmlib.dll ParlantenMeetingOutlookPlugin.dll MeetPlanner.dll koprc.dll)

# The demo's files live in C:\demo of the prefix while it runs.
demo_dir="$prefix/drive_c/demo"
client_dir='C:\demo\meeting_client'
client_pid=
installed=

cleanup() {
  local status=$?
  trap - EXIT
  echo "== removing what the demo installed"
  if [ -n "$client_pid" ] && kill -0 "$client_pid" 2>/dev/null; then
    kill "$client_pid" 2>/dev/null || true
  fi
  [ -n "$client_pid" ] && wait "$client_pid" 2>/dev/null || true
  if [ -n "$installed" ]; then
    "$wine_run" "$bin/parlantenmeeting.exe" uninstall || echo "the meeting client's uninstall failed"
    for progid in "$addin" "$empty"; do
      "$wine_run" "$bin/outlook.exe" uninstall-addin "$progid" || echo "removing the add-in key of $progid failed"
    done
    (cd "$addin_dir" && "$wine_run" regsvr32 /s /u /n /i:user ParlantenMeetingOutlookPlugin.dll) ||
      echo "unregistering the add-in failed"
    (cd "$bin" && "$wine_run" regsvr32 /s /u /n /i:user empty_addin.dll) ||
      echo "unregistering the empty add-in failed"
  fi
  rm -rf "$demo_dir"
  # The Wine processes of the prefix end with its server.
  WINEPREFIX="$prefix" timeout 30 wineserver -w || WINEPREFIX="$prefix" wineserver -k
  if [ "$status" -eq 0 ]; then
    echo "== demo SUCCEEDED: the meeting was created, updated and deleted through the add-in"
  else
    echo "== demo FAILED (exit code $status)"
  fi
  exit "$status"
}
trap cleanup EXIT

fail() {
  echo "!! $*"
  exit 1
}

echo "== registering the add-in (from ${addin_dir#"$top"/}) and the empty add-in for this user"
rm -rf "$demo_dir"
mkdir -p "$demo_dir"
installed=yes
(cd "$addin_dir" && "$wine_run" regsvr32 /s /n /i:user ParlantenMeetingOutlookPlugin.dll)
(cd "$bin" && "$wine_run" regsvr32 /s /n /i:user empty_addin.dll)
"$wine_run" "$bin/outlook.exe" install-addin "$addin"
"$wine_run" "$bin/outlook.exe" install-addin "$empty"

echo "== installing the stand-in meeting client into $client_dir"
"$wine_run" "$bin/parlantenmeeting.exe" install "--dir=$client_dir" --version=4.6.20350.0

# The records the stand-in hands back, base64 schema messages: the user's
# profile, and the meeting with its join link and invitation.
encode() {
  protoc --proto_path="$top/framework/common/QuorVexWebServiceModule/src" \
    --encode="com.quorvex.webapp.proto.$1" meeting.proto | base64 -w0
}
profile=$(encode UserProfile <<'PROTO'
host_id: "pat.doe@example.com"
PROTO
)
meeting=$(encode MeetingProto <<PROTO
host_id: "pat.doe@example.com"
subject: "Quarterly planning"
start_time: $(date -u -d '2026-12-15 14:00' +%s)
duration: 45
meeting_key: 900123456
join_url: "https://meet.example.com/j/900123456"
invitation_email: "Join the online meeting:\r\nhttps://meet.example.com/j/900123456\r\nMeeting number: 900 123 456\r\n"
PROTO
)
cat >"$demo_dir/scenario.txt" <<SCENARIO
# The profile request (kind 6) gets the user's profile. Schedule requests
# (kind 4) by request code: create (1), update (2) and delete (3) answer with
# the meeting's key, the meeting-text request (4) with the meeting record in
# field 14. The stand-in ends itself when left idle.
reply 6 6 text {"proto":"$profile"}
reply 4:1 1 text 900123456;
reply 4:2 2 text 900123456;
reply 4:3 3 text 900123456;
reply 4:4 4 text 900123456;;;;;;;;;;;;;;$meeting
idle-exit 120000
SCENARIO

echo "== starting the stand-in meeting client"
"$wine_run" "$client_dir\\parlantenmeeting.exe" run \
  '--scenario=C:\demo\scenario.txt' '--log=C:\demo\requests.log' &
client_pid=$!

cat >"$demo_dir/flow.txt" <<'SCRIPT'
start
dump C:\demo\started.json
open new
set Subject Quarterly planning
set Start 2026-12-15 14:00
set Duration 45
set Location Room 4.12
add-recipient Ann ann.lee@example.com
add-recipient Bo bo.chen@example.com
add-recipient Room-4.12 room412@example.com SMTP 3
dump C:\demo\opened.json
click kopAppt_Add
wait 500
dump C:\demo\added.json
set Start 2026-12-15 15:30
save
wait 500
dump C:\demo\updated.json
set MeetingStatus 5
save
wait 500
dump C:\demo\cancelled.json
delete
wait 500
dump C:\demo\deleted.json
SCRIPT

echo "== running the mail host"
host_status=0
"$wine_run" "$bin/outlook.exe" run 'C:\demo\flow.txt' '--dump=C:\demo\final.json' || host_status=$?

log='C:\demo\requests.log'
echo
echo "== 1. the host started"
report timings 'C:\demo\started.json'
echo "-- the explorer's ribbon"
report ribbon 'C:\demo\started.json' Microsoft.Outlook.Explorer
echo
echo "== 2. a new appointment with a subject, a time, two invitees and a room"
report item 'C:\demo\opened.json'
echo "-- its ribbon"
report ribbon 'C:\demo\opened.json' Microsoft.Outlook.Appointment
echo
echo "== 3. click Add: the requests the client received so far, in order"
report requests "$log" add
echo "-- the appointment afterwards"
report item 'C:\demo\added.json'
echo "-- its ribbon"
report ribbon 'C:\demo\added.json' Microsoft.Outlook.Appointment
echo
echo "== 4. the start moved to 15:30 and saved: the requests"
report requests "$log" update
echo "-- the appointment afterwards"
report item 'C:\demo\updated.json'
echo
echo "== 5. the meeting cancelled (meeting status 5) and saved: the requests"
report requests "$log" delete
echo "-- the appointment afterwards"
report item 'C:\demo\cancelled.json'
echo
echo "== 6. the appointment deleted (it has invitees: nothing more is sent)"
report item 'C:\demo\deleted.json'
echo
echo "== 7. the host shut down"
report timings 'C:\demo\final.json'
echo "-- the dialogs the user saw and script lines that could not run"
report messages 'C:\demo\final.json'

# The demo succeeds when the host ran the whole script and the client got
# the create, the update and the delete.
[ "$host_status" -eq 0 ] || fail "the host ended with exit code $host_status"
for step in add update delete; do
  report requests "$log" "$step" | grep -q '^  [0-9]*\. schedule: \(create\|update\|delete\)' ||
    fail "the client got no request for the step \"$step\""
done
