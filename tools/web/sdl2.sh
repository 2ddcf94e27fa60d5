#!/bin/bash
# tools/web/sdl2.sh [threads|single]: builds SDL2 for the web game, from
# Debian's own libsdl2 source package for this machine's Debian release
# (never emscripten's own SDL2, which it would download), and prints the
# folder it is installed in (the last line of output). "threads" (the
# default) is for the build whose game and window are threads of their own,
# "single" for the single-threaded build, without threads or atomics:
# emscripten links no objects built with and without them together.
# 1. the source, fetched and verified as for Windows (tools/sdl2-source.sh),
# 2. CMake with the project's emscripten toolchain: a static libSDL2, with
#    threads or without, and its headers and CMake package,
# 3. installed into a cache folder outside the clone, named by the version
#    (a folder already complete, and made by these scripts as they are now,
#    is used as it is), with the link sdl2-emscripten-wasm32 beside it to
#    the one in use (sdl2-emscripten-wasm32-single for the single-threaded).
# The first build takes minutes: SDL's configure runs each of its checks
# through emcc.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
. "$root/tools/packages.sh"
. "$root/tools/sdl2-source.sh"
installMissing "${webBuildPackages[@]}"

variant="${1:-threads}"
case "$variant" in
threads) suffix="" threadOptions=(-DSDL_THREADS=ON -DSDL_PTHREADS=ON) threadFlags="-pthread" ;;
single) suffix="-single" threadOptions=(-DSDL_THREADS=OFF -DSDL_PTHREADS=OFF) threadFlags="" ;;
*)
    echo "usage: tools/web/sdl2.sh [threads|single] (unknown build: $variant)" >&2
    exit 2
    ;;
esac

cache="${ORVANEL_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/orvanel}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"

# 1. The source.
sdl2FindVersion "$work"
prefix="$cache/sdl2-$sdl2Version-emscripten-wasm32$suffix"
recipe="$sdl2Version $(cat "$0" "$root/tools/sdl2-source.sh" "$root/cmake/emscripten-wasm32.cmake" | sha256sum | cut -d " " -f 1)"
if [ "$(cat "$prefix/.complete" 2>/dev/null)" = "$recipe" ]; then
    ln -sfn "$prefix" "$cache/sdl2-emscripten-wasm32$suffix"
    echo "$prefix"
    exit 0
fi
sdl2Unpack "$work"

# 2. The build: one static library, with threads (the game's window and game
#    threads) or without, without SDL's tests, and without the build's folder
#    in it.
cmake -S "$work/sdl2" -B "$work/build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/emscripten-wasm32.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DSDL_STATIC=ON -DSDL_SHARED=OFF -DSDL_TEST=OFF "${threadOptions[@]}" \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_C_FLAGS="$threadFlags -ffile-prefix-map=$work=/build" >/dev/null
cmake --build "$work/build" -j "$(nproc)" >/dev/null

# 3. Into the cache, marked complete only once whole.
rm -rf "$prefix"
cmake --install "$work/build" >/dev/null
cp "$work/sdl2/LICENSE.txt" "$prefix/LICENSE-SDL2.txt"
echo "$recipe" >"$prefix/.complete"
ln -sfn "$prefix" "$cache/sdl2-emscripten-wasm32$suffix"
echo "$prefix"
