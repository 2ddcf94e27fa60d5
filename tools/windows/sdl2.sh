#!/bin/bash
# Builds SDL2 for the Windows game, from Debian's own libsdl2 source package
# for this machine's Debian release, and prints the folder it is installed
# in (the last line of output):
# 1. the source, fetched and verified (tools/sdl2-source.sh),
# 2. CMake with the project's mingw-w64 toolchain: SDL2.dll, its import
#    library and headers,
# 3. installed into a cache folder outside the clone, named by the version
#    (a folder already complete, and made by these scripts as they are now,
#    is used as it is), with the link
#    sdl2-mingw-w64-x86_64 beside it to the one in use, where the windows
#    preset looks.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
. "$root/tools/packages.sh"
. "$root/tools/sdl2-source.sh"
installMissing "${windowsBuildPackages[@]}"

cache="${ORVANEL_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/orvanel}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"

# 1. The source.
sdl2FindVersion "$work"
prefix="$cache/sdl2-$sdl2Version-mingw-w64-x86_64"
recipe="$sdl2Version $(cat "$0" "$root/tools/sdl2-source.sh" "$root/cmake/mingw-w64-x86_64.cmake" | sha256sum | cut -d " " -f 1)"
if [ "$(cat "$prefix/.complete" 2>/dev/null)" = "$recipe" ]; then
    ln -sfn "$prefix" "$cache/sdl2-mingw-w64-x86_64"
    echo "$prefix"
    exit 0
fi
# The DLL's header and its strip take their time from the source's
# changelog.
sdl2Unpack "$work"

# 2. The build, with SDL's own defaults but its tests, and neither the
#    build's folder nor its time in the DLL, so it is the same wherever built.
cmake -S "$work/sdl2" -B "$work/build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DSDL_STATIC=OFF -DSDL_TEST=OFF -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_C_FLAGS="-ffile-prefix-map=$work=/build" -DCMAKE_SHARED_LINKER_FLAGS="-Wl,--no-insert-timestamp" >/dev/null
cmake --build "$work/build" -j "$(nproc)" >/dev/null

# 3. Into the cache, marked complete only once whole.
rm -rf "$prefix"
cmake --install "$work/build" --strip >/dev/null
cp "$work/sdl2/LICENSE.txt" "$prefix/LICENSE-SDL2.txt"
echo "$recipe" >"$prefix/.complete"
ln -sfn "$prefix" "$cache/sdl2-mingw-w64-x86_64"
echo "$prefix"
