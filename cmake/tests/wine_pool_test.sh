#!/usr/bin/env bash
# wine_pool_test.sh <wine-run.sh> <wineserver.sh> <program folder> <pool> put-back|made-afresh
#
# put-back: a test run in a prefix of the pool finds it as it was made,
# whatever the test before it left there: a program still running, keys and
# values made, changed or deleted in the user's and the machine's software
# keys, files made, changed or deleted. What was put back is said before the
# test's own output. A prefix held by a test is never given to another.
# made-afresh: a prefix whose session lost a program it was made with is made
# afresh.
# Each case brings up prefixes of its own pool, so the two run side by side.
set -u
wine_run=$1
wineserver=$2
programs=$3
pool=$4
case ${5:-} in
  put-back | made-afresh) check=$5 ;;
  *)
    echo "usage: $0 <wine-run.sh> <wineserver.sh> <program folder> <pool> put-back|made-afresh" >&2
    exit 2
    ;;
esac
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"; "$wineserver" stop-pool "$pool"' EXIT
"$wineserver" clear-pool "$pool" || exit 1
export WINE_RUN_POOL="$pool" WINE_RUN_RESET="$programs/wine_session_reset.exe"
windows() { printf 'Z:%s' "${1//\//\\}"; }

# What a test may leave behind, and what shows whether it is there. The
# program left running is found by its ready file's name alone: a test run
# meanwhile names the scratch folder too.
token=leftover-${scratch##*/}
leftover_ready="$scratch/$token.ready"
cat >"$scratch/leave.bat" <<EOF
reg add HKCU\\Software\\PoolProbe\\Deep /v left /d 1 /f
reg add "HKLM\\Software\\Microsoft\\Windows NT\\CurrentVersion" /v RegisteredOwner /d changed /f
reg add HKLM\\Software\\Microsoft\\Windows\\CurrentVersion /v PoolProbe /d 1 /f
reg add "HKLM\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontLink\\SystemLink" /v PoolProbe /d 1 /f
reg delete HKCU\\Software\\Wine\\Drivers /v Graphics /f
reg delete "HKCU\\Control Panel\\Mouse" /f
mkdir C:\\users\\Public\\PoolProbe
echo left> C:\\users\\Public\\PoolProbe\\left.txt
echo more>> C:\\windows\\win.ini
del C:\\windows\\system.ini
EOF
cat >"$scratch/look.bat" <<'EOF'
@echo off
reg query HKCU\Software\PoolProbe >nul 2>nul
if errorlevel 1 (echo key PoolProbe absent) else (echo key PoolProbe there)
reg query "HKLM\Software\Microsoft\Windows NT\CurrentVersion" /v RegisteredOwner
reg query HKCU\Software\Wine\Drivers /v Graphics
reg query "HKCU\Control Panel\Mouse"
if exist C:\users\Public\PoolProbe (echo folder PoolProbe there) else (echo folder PoolProbe absent)
type C:\windows\win.ini
if exist C:\windows\system.ini (echo system.ini there) else (echo system.ini absent)
echo prefix %WINEPREFIX%
EOF

failures=0
fail() {
  echo "FAIL $1"
  shift
  printf '  %s\n' "$@"
  failures=$((failures + 1))
}
# run <output variable> <program and arguments...>
run() {
  local -n into=$1
  shift
  into=$(timeout 120 "$wine_run" "$@" 2>&1 9>&- | tr -d '\r')
}
# The test's own lines, without what the pool said.
own_lines() { grep -v -E '^(the prefix |the process |removed |put back |ended the process |prefix )' <<<"$1"; }

run fresh cmd /c "$(windows "$scratch/look.bat")"
grep -q "^prefix $pool/1$" <<<"$fresh" || fail "the first test did not take the pool's first prefix" "$fresh"

if [ "$check" = made-afresh ]; then
  # A prefix whose session lost its keeper (the desktop shell would leave
  # with it) is made afresh.
  read -r keeper <"$pool/1/keeper.pid" || keeper=
  kill "$keeper" 2>/dev/null || fail "the keeper of the first prefix was not found"
  run afresh cmd /c "$(windows "$scratch/look.bat")"
  grep -q "wine_session_keeper.exe .* has ended; made afresh" <<<"$afresh" || fail "a broken prefix was not made afresh" "$afresh"
  [ "$(own_lines "$afresh")" = "$(own_lines "$fresh")" ] || fail "a prefix made afresh is not as made" "$afresh"
  read -r keeper_now <"$pool/1/keeper.pid" || keeper_now=
  if [ -z "$keeper_now" ] || [ "$keeper_now" = "$keeper" ] || ! kill -0 "$keeper_now" 2>/dev/null; then
    fail "the prefix made afresh has no keeper of its own"
  fi
  [ "$failures" -eq 0 ] && echo "ok   a broken prefix of the pool is made afresh"
  exit $((failures > 0))
fi

# A held prefix is not given out: the next test gets a prefix of its own. It
# is brought up while the tests below use the first one, which it must not
# take after it: it has left the first prefix's lock once it opens the
# second's.
exec 9>>"$pool/1.lock"
flock -n 9 || fail "the pool's first prefix is still held"
{ timeout 120 "$wine_run" cmd /c "$(windows "$scratch/look.bat")" 2>&1 | tr -d '\r' >"$scratch/beside"; } 9>&- &
beside_run=$!
for _ in $(seq 300); do [ -e "$pool/2.lock" ] && break; sleep 0.1; done
exec 9>&-

run left cmd /c "$(windows "$scratch/leave.bat")"
# A program of the prefix still running after the test (one a test starts
# with its output kept open would hold the test open too, so it is started
# from here, cut off from any output).
(WINEPREFIX="$pool/1" WINEDEBUG=-all setsid wine "$programs/wine_session_keeper.exe" "$(windows "$leftover_ready")" \
  </dev/null >/dev/null 2>&1 &)
for _ in $(seq 300); do [ -e "$leftover_ready" ] && break; sleep 0.1; done
[ -e "$leftover_ready" ] || fail "the program left running did not start" "$left"

run again cmd /c "$(windows "$scratch/look.bat")"
grep -q "^prefix $pool/1$" <<<"$again" || fail "the next test did not take the free first prefix" "$again"
if [ "$(own_lines "$again")" != "$(own_lines "$fresh")" ]; then
  fail "the next test did not find the prefix as it was made" "made: $fresh" "next: $again"
fi
for said in "^ended the process wine_session_keeper.exe" \
  '^removed the key HKEY_CURRENT_USER\\Software\\PoolProbe$' \
  '^put back the value HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion "RegisteredOwner"$' \
  '^put back the value HKEY_CURRENT_USER\\Software\\Wine\\Drivers "Graphics"$' \
  '^put back the key HKEY_CURRENT_USER\\Control Panel\\Mouse$' \
  '^removed C:/users/Public/PoolProbe$' '^put back C:/windows/win.ini$' '^put back C:/windows/system.ini$'; do
  grep -q "$said" <<<"$again" || fail "the pool did not say what it put back: $said" "$again"
done
if grep -q -F "$token" /proc/[0-9]*/cmdline 2>/dev/null; then
  fail "the program left running still runs"
fi
grep -q "left.txt" <<<"$again" && fail "a file inside a removed folder was said on its own" "$again"
# No key, value or file the test left alone is put back: the keys it changed
# hold values of every kind (strings, expandable and multiple strings,
# numbers, bytes) and volatile keys, which the pool must leave as they are.
expected='^(removed the key HKEY_CURRENT_USER\\Software\\PoolProbe|put back the key HKEY_CURRENT_USER\\Control Panel\\Mouse|put back the value HKEY_CURRENT_USER\\Control Panel\\Mouse "[^"]*"|put back the value HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion "RegisteredOwner"|put back the value HKEY_CURRENT_USER\\Software\\Wine\\Drivers "Graphics"|removed the value HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion "PoolProbe"|removed the value HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontLink\\SystemLink "PoolProbe"|removed C:/users/Public/PoolProbe|put back C:/windows/(win|system)\.ini)$'
unexpected=$(grep -E '^(removed |put back )' <<<"$again" | grep -v -E "$expected")
[ -z "$unexpected" ] || fail "the pool put back what the test had not changed" "$unexpected"

run unchanged cmd /c "$(windows "$scratch/look.bat")"
grep -q '^the prefix ' <<<"$unchanged" && fail "a prefix nothing changed in was put back" "$unchanged"

wait "$beside_run"
beside=$(<"$scratch/beside")
grep -q "^prefix $pool/2$" <<<"$beside" || fail "a test took a prefix another one held" "$beside"
[ "$(own_lines "$beside")" = "$(own_lines "$fresh")" ] || fail "a new prefix of the pool is not as made" "$beside"

[ "$failures" -eq 0 ] && echo "ok   the pool's prefixes are put back"
exit $((failures > 0))
