#!/bin/bash
# tools/play.sh [DIR]: installs what the build needs, builds a Release game
# (in build-play, so the test builds' settings are never touched) and plays
# the pictures of DIR, or with no DIR those the game finds itself (the
# working folder's, else the bundled scene). One line for each step; apt's
# and the build's output go to build-play/play.log.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
if [ $# -gt 1 ] || [[ ${1:-} == -* ]]; then
    echo "usage: tools/play.sh [DIR]" >&2
    exit 2
fi
if [ $# -eq 1 ] && [ ! -e "$1" ]; then
    echo "play.sh: there is no folder '$1'" >&2
    exit 2
fi
mkdir -p "$root/build-play"
log="$root/build-play/play.log"
: >"$log"
. "$root/tools/packages.sh"

echo "1/3 Checking the packages the build needs"
aptLog=$log installMissing "${buildPackages[@]}"

echo "2/3 Building the game in build-play (output in $log)"
if ! { cmake -S "$root" -B "$root/build-play" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVANEL_TESTS=OFF &&
    cmake --build "$root/build-play" --target orvanel; } >>"$log" 2>&1; then
    tail -n 20 "$log" >&2
    echo "Building failed; the whole output is in $log" >&2
    exit 1
fi

if [ $# -eq 1 ]; then
    echo "3/3 Playing the pictures of $1"
else
    echo "3/3 Playing the working folder's pictures, or the bundled scene when it has none"
fi
echo "Click to throw, Alt+Enter for full screen, Escape quits."
exec "$root/build-play/game/orvanel" "$@"
