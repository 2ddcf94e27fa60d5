#!/bin/bash
# wine-run.sh PREFIX PROGRAM [ARGUMENT...]: runs a Windows program under
# Wine in the prefix PREFIX, making the prefix first when it is missing. It
# is CTest's emulator in the windows build, whose prefix is
# build-windows/wine-prefix: remove that folder for a fresh one.
# - A new prefix draws its windows' frames itself, as Windows does
#   (Decorated N): the tests run no window manager. Mono and Gecko, whose
#   set-up dialogs nobody would answer, are not asked for, and nothing goes
#   into the desktop's menus.
# - Wine's own messages are off unless WINEDEBUG says otherwise, and the
#   prefix's server stays a minute after its last program, so the next
#   never meets one on its way out.
# - The program's CR LF line ends come out as LF (GoogleTest's list of tests
#   then parses), once it has ended; its exit status is kept.
set -euo pipefail
export WINEPREFIX="$1"
shift
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

# One process makes the prefix; others wait for it.
mkdir -p "$(dirname "$WINEPREFIX")"
exec 9>"$WINEPREFIX.lock"
flock 9
if [ ! -f "$WINEPREFIX/.orvanel-ready" ]; then
    rm -rf "$WINEPREFIX"
    (unset DISPLAY && wineboot --init >/dev/null 2>&1 &&
        wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f >/dev/null 2>&1 && wineserver -w)
    touch "$WINEPREFIX/.orvanel-ready"
fi
# A server that stays a minute after its last program: one that ends while
# the next program connects fails that program.
wineserver -p60 >/dev/null 2>&1 || true
flock -u 9

# The program's output goes through files, not pipes: services Wine starts
# for the prefix keep what they inherit open until the server ends, and a
# pipe would keep its reader waiting as long.
output=$(mktemp)
errors=$(mktemp)
trap 'rm -f "$output" "$errors"' EXIT
status=0
wine "$@" >"$output" 2>"$errors" </dev/null || status=$?
tr -d '\r' <"$output"
cat "$errors" >&2
exit "$status"
