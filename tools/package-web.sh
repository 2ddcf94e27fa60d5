#!/bin/bash
# tools/package-web.sh [BUILD_FOLDER]: makes the game's web page, in the top
# folder:
#   orvanel-VERSION-web.zip   index.html at its top, with the game in two
#                             builds, of which the page loads one: with
#                             threads (orvanel.js, .wasm, .worker.js) and
#                             single-threaded (single/orvanel.js, .wasm),
#                             both playing the bundled pictures in the one
#                             orvanel.data; the scene check and maker, built
#                             once, single-threaded, for both
#                             (orvanel-maker.js, .wasm, and maker.js with
#                             JSZip, jszip.js); the page's scripts and
#                             service worker, its web app manifest and icons,
#                             and the licences: for any static host, or a
#                             game host's HTML5 upload
# 1. installs what it needs (emscripten, zip, JSZip, esbuild),
# 2. SDL2 from Debian's source package (tools/web/sdl2.sh, cached), with
#    threads and without,
# 3. Release builds of the game and the scene check for the page in
#    BUILD_FOLDER (build-web-package by default; threads/ and single/ in
#    it), with no build path in them,
# 4. the zip: every file dated SOURCE_DATE_EPOCH (the commit's date unless
#    it is set), in name order, without owners or extra times.
# Built twice from one commit, it comes out byte for byte the same.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(realpath -m "${1:-$root/build-web-package}")"
. "$root/tools/packages.sh"
installMissing "${webBuildPackages[@]}" "${webPackagingPackages[@]}"

# 2. SDL2 for each build, both at once: SDL's configure runs its checks one
#    emcc at a time, so two of them share the machine's cores well.
sdlLog=$(mktemp -d)
trap 'rm -rf "$sdlLog"' EXIT
bash "$root/tools/web/sdl2.sh" threads >"$sdlLog/threads" 2>&1 &
threadsJob=$!
bash "$root/tools/web/sdl2.sh" single >"$sdlLog/single" 2>&1 &
singleJob=$!
for variant in threads single; do
    job=$threadsJob
    [ "$variant" = single ] && job=$singleJob
    if ! wait "$job"; then
        cat "$sdlLog/$variant" >&2
        echo "package-web.sh: building SDL2 for the $variant build failed; above, what it said" >&2
        exit 1
    fi
done
sdlThreads=$(tail -n 1 "$sdlLog/threads")
sdlSingle=$(tail -n 1 "$sdlLog/single")
SOURCE_DATE_EPOCH=$(cmake -DCPACK_ORVANEL_SOURCE_DIR="$root" -P "$root/cmake/SourceDateEpoch.cmake")
export SOURCE_DATE_EPOCH

# 3. The game, in each build; the scene check in the single-threaded one.
cmake --fresh --preset web-page -S "$root" -B "$build/threads" -DSDL2_DIR="$sdlThreads/lib/cmake/SDL2" \
    -DCMAKE_CXX_FLAGS="-ffile-prefix-map=$root=. -ffile-prefix-map=$build/threads=build" >/dev/null
cmake --build "$build/threads" --target orvanel
cmake --fresh --preset web-page-single -S "$root" -B "$build/single" -DSDL2_DIR="$sdlSingle/lib/cmake/SDL2" \
    -DCMAKE_CXX_FLAGS="-ffile-prefix-map=$root=. -ffile-prefix-map=$build/single=build" >/dev/null
cmake --build "$build/single" --target orvanel orvanel-maker
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/threads/CMakeCache.txt")

# 4. The zip.
stage="$build/stage"
rm -rf "$stage"
mkdir -p "$stage/single"
cp "$root"/tools/web/page/* "$build"/threads/game/orvanel.{js,wasm,worker.js,data} \
    "$build"/single/tools/orvanel-maker.{js,wasm} "$stage/"
cp "$build"/single/game/orvanel.{js,wasm} "$stage/single/"
# Both builds fetch the pictures' package from the page's folder: it must be
# the same for both.
if ! cmp -s "$build/threads/game/orvanel.data" "$build/single/game/orvanel.data"; then
    echo "package-web.sh: the two builds packed the bundled pictures differently" >&2
    exit 1
fi
# The scene maker's zip reader and writer: Debian's JSZip, bundled for the
# page by Debian's esbuild (its Node streams left out: the page has none).
NODE_PATH=/usr/share/nodejs esbuild /usr/share/nodejs/jszip/lib/index.js --bundle --platform=browser --format=iife \
    --global-name=JSZip --external:stream --minify --log-level=warning --outfile="$stage/jszip.js"
cp /usr/share/doc/node-jszip/copyright "$stage/JSZip-LICENSE.txt"
mkdir "$stage/icons"
cp "$root"/data/icons/orvanel-{32,48,64,128,256}.png "$stage/icons/"
cp "$root/LICENSE" "$stage/LICENSE.txt"
cp "$sdlThreads/LICENSE-SDL2.txt" "$stage/SDL2-LICENSE.txt"
# emscripten names the pictures' package with a random identifier (the key
# of a cache the page does not use): the package's own hash names it instead.
packageId=$(sha256sum "$stage/orvanel.data" | sed -E 's/^(.{8})(.{4})(.{4})(.{4})(.{12}).*/\1-\2-\3-\4-\5/')
for game in "$stage/orvanel.js" "$stage/single/orvanel.js"; do
    sed -i -E "s/\"package_uuid\":\"[0-9a-f-]{36}\"/\"package_uuid\":\"$packageId\"/" "$game"
    grep -q "\"package_uuid\":\"$packageId\"" "$game"
done
# The service worker keeps the page's files for offline play under a version
# named by their hash: a new version makes a new worker, which browsers take
# on the next visit.
offlineFiles=$(cd "$stage" && find . -type f ! -name sw.js | sed 's|^\./||' | LC_ALL=C sort)
offlineVersion=$(cd "$stage" && sha256sum $offlineFiles | sha256sum | cut -c 1-16)
offlineList=$(printf "'%s', " ./ $offlineFiles)
sed -i -e "s|^const version = 'unpackaged';\$|const version = '$offlineVersion';|" \
    -e "s|^const files = \[\];\$|const files = [${offlineList%, }];|" "$stage/sw.js"
grep -q "^const version = '$offlineVersion';" "$stage/sw.js"
find "$stage" -type d -exec chmod 755 {} + -o -type f -exec chmod 644 {} +
find "$stage" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
zipFile="$root/orvanel-$version-web.zip"
rm -f "$zipFile"
(cd "$stage" && find . -type f | sed 's|^\./||' | LC_ALL=C sort | TZ=UTC zip -X -D -q -9 "$zipFile" -@)
echo "$zipFile"
