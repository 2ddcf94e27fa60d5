#!/bin/bash
# tools/package-web.sh [BUILD_FOLDER]: makes the game's web page, in the top
# folder:
#   orvanel-VERSION-web.zip   index.html at its top, with the game
#                             (orvanel.js, .wasm, .worker.js and the bundled
#                             pictures in orvanel.data), the picture checker
#                             (orvanel-pictures.js, .wasm, .worker.js), the
#                             page's scripts and service worker, its web app
#                             manifest and icons, and the licences: for any
#                             static host, or a game host's HTML5 upload
# 1. installs what it needs (emscripten, zip),
# 2. SDL2 from Debian's source package (tools/web/sdl2.sh, cached),
# 3. a Release build of the game and the checker for the page in BUILD_FOLDER
#    (build-web-package by default), with no build path in it,
# 4. the zip: every file dated SOURCE_DATE_EPOCH (the commit's date unless
#    it is set), in name order, without owners or extra times.
# Built twice from one commit, it comes out byte for byte the same.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(realpath -m "${1:-$root/build-web-package}")"
. "$root/tools/packages.sh"
installMissing "${webBuildPackages[@]}" "${webPackagingPackages[@]}"

# 2. SDL2.
sdl=$(bash "$root/tools/web/sdl2.sh" | tail -n 1)
SOURCE_DATE_EPOCH=$(cmake -DCPACK_ORVANEL_SOURCE_DIR="$root" -P "$root/cmake/SourceDateEpoch.cmake")
export SOURCE_DATE_EPOCH

# 3. The game.
cmake --fresh --preset web-page -S "$root" -B "$build" -DSDL2_DIR="$sdl/lib/cmake/SDL2" \
    -DCMAKE_CXX_FLAGS="-ffile-prefix-map=$root=. -ffile-prefix-map=$build=build" >/dev/null
cmake --build "$build" --target orvanel orvanel-pictures
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")

# 4. The zip.
stage="$build/stage"
rm -rf "$stage"
mkdir -p "$stage"
cp "$root"/tools/web/page/* "$build"/game/orvanel.{js,wasm,worker.js,data} \
    "$build"/tools/orvanel-pictures.{js,wasm,worker.js} "$stage/"
mkdir "$stage/icons"
cp "$root"/data/icons/orvanel-{32,48,64,128,256}.png "$stage/icons/"
cp "$root/LICENSE" "$stage/LICENSE.txt"
cp "$sdl/LICENSE-SDL2.txt" "$stage/SDL2-LICENSE.txt"
# emscripten names the pictures' package with a random identifier (the key
# of a cache the page does not use): the package's own hash names it instead.
packageId=$(sha256sum "$stage/orvanel.data" | sed -E 's/^(.{8})(.{4})(.{4})(.{4})(.{12}).*/\1-\2-\3-\4-\5/')
sed -i -E "s/\"package_uuid\":\"[0-9a-f-]{36}\"/\"package_uuid\":\"$packageId\"/" "$stage/orvanel.js"
grep -q "\"package_uuid\":\"$packageId\"" "$stage/orvanel.js"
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
