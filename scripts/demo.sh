#!/usr/bin/env bash
# The main job: sets up the machine, builds the deliverables into dist/x64 and
# dist/x86, and schedules one online meeting the way a user does, in real
# processes under Wine:
#
#   - the stand-in mail host (outlook.exe) loads the add-in, registered per
#     user from a folder that holds it with MeetPlanner.dll, the common
#     library, the resource module and the launcher, and the empty add-in
#     beside it;
#   - the stand-in meeting client is installed into the Wine prefix and runs
#     with a scenario: a free account (meetings of at most 40 minutes), which
#     gets meeting 900123456 and its invitation;
#   - the host opens a new appointment with a subject, a time, two invitees
#     and a room, clicks the add-in's Add button; in the settings window that
#     appears the user opens the advanced options, turns the waiting room
#     on, asks for a passcode, types one and presses Enter for Continue (the window driven through its
#     accessibility, the mouse and the keyboard); then the host moves the
#     meeting and makes it 45 minutes long and saves: the duration warning
#     appears and the user presses OK; it cancels the meeting and saves it,
#     deletes the appointment and closes its window;
#   - closing the last window runs the add-in's daily update check: the
#     launcher finds the newer package that waits for it (an MSI package
#     built now with msitools' wixl), shows its window, and the user cancels.
#
# It prints the start-up time beside the empty add-in's, each step's requests
# as the client received them, the options the create carried, the
# appointment (location, named values, body) and the ribbon after each step,
# the windows the user saw with what the user did in them, the launcher's
# window, exit code and automatic-update choice, and the shut-down time.
# Pictures of the settings window and of the warning are saved into
# build/x64/demo_pictures/. Everything it installed is removed again, also
# when a step fails, and it ends with a success or failure line.
#
# The add-in, MeetPlanner.dll and the launcher of that folder are the builds
# for host tests: the shipped ones refuse a meeting client and a launcher
# that are not signed, and the stand-in and the test launcher cannot be
# signed here.
set -euo pipefail
. "$(dirname "$0")/fixed_layout.sh"
top=$(cd "$(dirname "$0")/.." && pwd)

"$top/scripts/setup.sh"
"$top/scripts/build.sh" all >/dev/null
# The launcher's test build beside the add-in's test build.
cmake --build "$top/build/x64" --target addinstarter_beside_trusting_addin >/dev/null

echo "== deliverables"
for f in "$top"/dist/x64/* "$top"/dist/x86/*; do
  printf '%-55s %s\n' "${f#"$top"/}" "$(x86_64-w64-mingw32-objdump -p "$f" | grep -o 'PE32+\?' | head -n1)"
done

# The demo runs in a Wine prefix of its own, made afresh from the build's
# template prefix.
prefix="$top/build/x64/wine/demo"
export WINE_RUN_PREFIX="$prefix"
bin="$top/build/x64/bin"
built_addin_dir="$bin/trusting_addin"
wine_run="$top/build/x64/wine-run.sh"
report() { "$wine_run" "$bin/demo_report.exe" "$@"; }
# The windows the user saw by the dump $2 that the dump $1 had not yet seen.
new_messages() {
  report messages "$2" "$1" | grep -v '^  host error' || true
}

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
user_pid=
installed=
pictures="$top/build/x64/demo_pictures"

cleanup() {
  local status=$?
  trap - EXIT
  echo "== removing what the demo installed"
  if [ -n "$client_pid" ] && kill -0 "$client_pid" 2>/dev/null; then
    kill "$client_pid" 2>/dev/null || true
  fi
  [ -n "$client_pid" ] && wait "$client_pid" 2>/dev/null || true
  if [ -n "$user_pid" ] && kill -0 "$user_pid" 2>/dev/null; then
    kill "$user_pid" 2>/dev/null || true
  fi
  [ -n "$user_pid" ] && wait "$user_pid" 2>/dev/null || true
  if [ -n "$installed" ]; then
    "$wine_run" "$bin/parlantenmeeting.exe" uninstall || echo "the meeting client's uninstall failed"
    for progid in "$addin" "$empty"; do
      "$wine_run" "$bin/outlook.exe" uninstall-addin "$progid" || echo "removing the add-in key of $progid failed"
    done
    (cd "$addin_dir" && "$wine_run" regsvr32 /s /u /n /i:user ParlantenMeetingOutlookPlugin.dll) ||
      echo "unregistering the add-in failed"
    (cd "$bin" && "$wine_run" regsvr32 /s /u /n /i:user empty_addin.dll) ||
      echo "unregistering the empty add-in failed"
    # The waiting package and the add-in's and launcher's choices.
    [ -n "${updates:-}" ] && rm -rf "$updates"
    "$wine_run" reg delete 'HKCU\SOFTWARE\ParlantenMeeting' /f >/dev/null 2>&1 || true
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
# A demo stopped from outside has failed: the cleanup must not see status 0.
trap 'exit 130' INT
trap 'exit 143' TERM

fail() {
  echo "!! $*"
  exit 1
}

# The add-in's folder as its installer lays it out, under a path without
# "\x64" (the add-in finds the launcher beside it in such a folder).
addin_dir="$demo_dir/addin"
echo "== installing the add-in into C:\\demo\\addin (from ${built_addin_dir#"$top"/}) and registering it and the empty add-in for this user"
rm -rf "$demo_dir"
mkdir -p "$demo_dir"
cp -r "$built_addin_dir" "$addin_dir"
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
# A free account: its meetings last at most 40 minutes.
profile=$(encode UserProfile <<'PROTO'
host_id: "pat.doe@example.com"
basic_user: 1
PROTO
)
# The meeting as the client holds it after the create, and after the update.
meeting_at() {
  encode MeetingProto <<PROTO
host_id: "pat.doe@example.com"
subject: "Quarterly planning"
start_time: $(date -u -d "2026-12-15 $1" +%s)
duration: $2
meeting_key: 900123456
join_url: "https://meet.example.com/j/900123456"
invitation_email: "Join the online meeting:\r\nhttps://meet.example.com/j/900123456\r\nMeeting number: 900 123 456\r\n"
PROTO
}
created=$(meeting_at 14:00 30)
moved=$(meeting_at 15:30 45)
cat >"$demo_dir/scenario.txt" <<SCENARIO
# The profile request (kind 6) gets the user's profile. Schedule requests
# (kind 4) by request code: create (1), update (2) and delete (3) answer with
# the meeting's key, the meeting-text request (4) with the meeting record in
# field 14: the first as created, every later one as moved. The stand-in
# ends itself when left idle.
reply 6 6 text {"proto":"$profile"}
reply 4:1 1 text 900123456;
reply 4:2 2 text 900123456;
reply 4:3 3 text 900123456;
reply 4:4@1 4 text 900123456;;;;;;;;;;;;;;$created
reply 4:4 4 text 900123456;;;;;;;;;;;;;;$moved
idle-exit 120000
SCENARIO

# The update that waits for the launcher: a package of a newer version than
# the add-in's (the test build carries none: 0.0.0) in the add-in's roaming
# folder, as the update service leaves it.
echo "== building the update package with wixl and leaving it for the launcher"
appdata=$("$wine_run" cmd /c 'echo %APPDATA%' | tr -d '\r')
updates="$(WINEPREFIX="$prefix" winepath -u "$appdata" 2>/dev/null)/Parlanten Meeting Outlook Plugin/CheckForUpdate"
mkdir -p "$updates"
cat >"$demo_dir/package.wxs" <<'WXS'
<?xml version="1.0" encoding="utf-8"?>
<Wix xmlns="http://schemas.microsoft.com/wix/2006/wi">
  <Product Id="*" Name="ParlantenMeeting Outlook Plugin" Language="1033" Version="5.0.1"
           Manufacturer="ParlantenMeeting" UpgradeCode="6A1E5C52-3F0B-4C1A-9E57-2B7C1D0E4F21">
    <Package InstallerVersion="200" Compressed="yes" InstallScope="perUser"/>
    <Media Id="1" Cabinet="addin.cab" EmbedCab="yes"/>
    <Directory Id="TARGETDIR" Name="SourceDir">
      <Directory Id="LocalAppDataFolder">
        <Directory Id="INSTALLDIR" Name="ParlantenMeetingOutlookPlugin">
          <Component Id="Notes" Guid="3C0F6E1B-8D2A-4B7E-A1F4-5E9D2C7B8A60">
            <File Id="Readme" Name="readme.txt" Source="readme.txt"/>
          </Component>
        </Directory>
      </Directory>
    </Directory>
    <Feature Id="Main" Level="1"><ComponentRef Id="Notes"/></Feature>
  </Product>
</Wix>
WXS
echo "ParlantenMeeting Outlook Plugin 5.0.1" >"$demo_dir/readme.txt"
(cd "$demo_dir" && wixl -o "$updates/ParlantenMeetingOutlookPlugin.msi" package.wxs)
printf '{"version":"5.0.1","installer":"ParlantenMeetingOutlookPlugin.msi"}' >"$updates/version.json"
echo "  $(du -b "$updates/ParlantenMeetingOutlookPlugin.msi" | cut -f1) bytes, version 5.0.1, in ${appdata}\\Parlanten Meeting Outlook Plugin\\CheckForUpdate"

echo "== starting the stand-in meeting client"
"$wine_run" "$client_dir\\parlantenmeeting.exe" run \
  '--scenario=C:\demo\scenario.txt' '--log=C:\demo\requests.log' &
client_pid=$!

# The passcode the user types in the settings window.
passcode=Plan2026
cat >"$demo_dir/flow.txt" <<SCRIPT
pictures C:\\demo\\pictures
start
dump C:\\demo\\started.json
open new
set Subject Quarterly planning
set Start 2026-12-15 14:00
set Duration 30
set Location Room 4.12
add-recipient Ann ann.lee@example.com
add-recipient Bo bo.chen@example.com
add-recipient Room-4.12 room412@example.com SMTP 3
dump C:\\demo\\opened.json
settings-press Show advanced options
settings-toggle Enable the waiting room
settings-toggle Require a passcode
settings-type $passcode
click kopAppt_Add
wait 500
dump C:\\demo\\added.json
set Start 2026-12-15 15:30
set Duration 45
save
wait 500
dump C:\\demo\\updated.json
set MeetingStatus 5
save
wait 500
dump C:\\demo\\cancelled.json
delete
wait 500
dump C:\\demo\\deleted.json
close-explorer
SCRIPT

# The user at the launcher's window, which appears once the host closed.
"$wine_run" "$bin/update_window_user.exe" "Not now" >"$demo_dir/update_window.txt" 2>&1 &
user_pid=$!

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
echo "== 3. click Add: the settings window, what the user did in it"
new_messages 'C:\demo\opened.json' 'C:\demo\added.json'
echo "-- the options the client received with the create"
report create-settings "$log" "$passcode"
echo "-- the requests the client received so far, in order"
report requests "$log" add
echo "-- the appointment afterwards"
report item 'C:\demo\added.json'
echo "-- its ribbon"
report ribbon 'C:\demo\added.json' Microsoft.Outlook.Appointment
echo
echo "== 4. the start moved to 15:30, 45 minutes long, saved: over the free account's 40 minutes"
echo "-- the warning the user saw"
new_messages 'C:\demo\added.json' 'C:\demo\updated.json'
echo "-- the requests"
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
echo "== 7. the appointment's window and the explorer closed: the host shut down"
report timings 'C:\demo\final.json'
echo "-- the dialogs the user saw and script lines that could not run"
report messages 'C:\demo\final.json'
echo
echo "== 8. the daily update check started the launcher"
user_status=0
wait "$user_pid" || user_status=$?
user_pid=
cat "$demo_dir/update_window.txt"
auto_update=$("$wine_run" reg query 'HKCU\SOFTWARE\ParlantenMeeting\OutlookPlugin' /v autoUpdate 2>/dev/null |
  tr -d '\r' | awk '$1 == "autoUpdate" { print $3 }' || true)
echo "  autoUpdate: ${auto_update:-not set}"
echo "  the package is still waiting: $([ -f "$updates/ParlantenMeetingOutlookPlugin.msi" ] && echo yes || echo no)"
echo
echo "== 9. pictures of the windows the user saw"
rm -rf "$pictures"
mkdir -p "$pictures"
for picture in "$demo_dir"/pictures/*.png; do
  [ -f "$picture" ] || continue
  cp "$picture" "$pictures/"
  echo "  ${pictures#"$top"/}/$(basename "$picture")"
done

# The demo succeeds when the host ran the whole script and the client got
# the create, the update and the delete.
[ "$host_status" -eq 0 ] || fail "the host ended with exit code $host_status"
[ "$user_status" -eq 0 ] || fail "the user could not cancel the launcher's update window"
tr -d '\r' <"$demo_dir/update_window.txt" | grep -q 'exit code 2$' || fail "the launcher did not end as cancelled (exit code 2)"
[ "$auto_update" = 0x1 ] || fail "the launcher did not keep the automatic update checks on"
report create-settings "$log" "$passcode" | grep -q 'waiting room: on' ||
  fail "the create did not carry the waiting room"
report create-settings "$log" "$passcode" | grep -q 'the one typed' || fail "the create did not carry the passcode typed"
ls "$pictures"/*.png >/dev/null 2>&1 || fail "no pictures were saved"
for step in add update delete; do
  report requests "$log" "$step" | grep -q '^  [0-9]*\. schedule: \(create\|update\|delete\)' ||
    fail "the client got no request for the step \"$step\""
done
