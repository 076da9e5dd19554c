#!/usr/bin/env bash
# The main job: sets up the machine, builds the deliverables into dist/x64 and
# dist/x86, and runs the furthest flow that works end to end under Wine.
#
# Today that flow loads every x64 module of dist/x64 in a Windows process.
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

echo "== loading the x64 modules under Wine"
"$top/scripts/wineprefix.sh" "$top/build/x64/wineprefix"
cd "$top/dist/x64"
"$top/build/x64/wine-run.sh" "$top/build/x64/bin/module_probe.exe" \
  Brmlib.dll ParlantenMeetingOutlookPlugin.dll MeetPlanner.dll koprc.dll
