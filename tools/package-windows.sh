#!/bin/bash
# tools/package-windows.sh [BUILD_FOLDER]: makes what a Windows player
# downloads, in the top folder:
#   orvanel-VERSION-windows-x64.zip        the folder orvanel-VERSION: the game,
#                                          SDL2.dll, the two tools, the bundled
#                                          pictures, README.txt and the licences
#   orvanel-VERSION-windows-x64-setup.exe  the same, installed for the current
#                                          user, with a Start menu entry and an
#                                          uninstaller
# 1. installs what it needs (mingw-w64, NSIS, icoutils, zip),
# 2. SDL2 from Debian's source package (tools/windows/sdl2.sh, cached),
# 3. a Release build of the programs in BUILD_FOLDER (build-windows-package
#    by default; with ORVANEL_TESTS=ON in the environment, the tests too),
#    with no build path in them, installed into a stage folder,
# 4. the zip: every file dated SOURCE_DATE_EPOCH (the commit's date unless it
#    is set), in name order, without owners or extra times,
# 5. the installer, by makensis from data/windows/installer.nsi.
# Built twice from one commit, both come out byte for byte the same.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(realpath -m "${1:-$root/build-windows-package}")"
. "$root/tools/packages.sh"
installMissing "${windowsBuildPackages[@]}" "${windowsPackagingPackages[@]}"

# 2. SDL2.
sdl=$(bash "$root/tools/windows/sdl2.sh" | tail -n 1)
# Every time in what is made is this one: the linker and strip take it for
# the programs' headers, the zip for its files.
SOURCE_DATE_EPOCH=$(cmake -DCPACK_ORVANEL_SOURCE_DIR="$root" -P "$root/cmake/SourceDateEpoch.cmake")
export SOURCE_DATE_EPOCH

# 3. The programs, and the folder as installed.
cmake --fresh --preset windows -S "$root" -B "$build" -DORVANEL_TESTS="${ORVANEL_TESTS:-OFF}" -DSDL2_DIR="$sdl/lib/cmake/SDL2" \
    -DCMAKE_CXX_FLAGS="-ffile-prefix-map=$root=. -ffile-prefix-map=$build=build" >/dev/null
cmake --build "$build" -j "$(nproc)"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
name="orvanel-$version"
stage="$build/stage"
rm -rf "$stage"
cmake --install "$build" --prefix "$stage/$name" --strip >/dev/null

# 4. The zip.
zipFile="$root/$name-windows-x64.zip"
find "$stage" -type d -exec chmod 755 {} + -o -type f -exec chmod 644 {} +
chmod 755 "$stage/$name"/*.exe "$stage/$name"/*.dll
find "$stage" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
rm -f "$zipFile"
(cd "$stage" && find "$name" -type f | LC_ALL=C sort | TZ=UTC zip -X -D -q -9 "$zipFile" -@)

# 5. The installer: its file list made from the folder, in name order.
files="$build/installer-files.nsh"
{
    echo '!ifdef INSTALL_FILES'
    (cd "$stage/$name" && find . -type f | LC_ALL=C sort | sed 's|^\./||; s|/|\\|g') |
        while read -r file; do echo "  File \"/oname=$file\" \"$stage/$name/${file//\\//}\""; done
    echo '!else'
    (cd "$stage/$name" && find . -type f | LC_ALL=C sort | sed 's|^\./||; s|/|\\|g') |
        while read -r file; do echo "  Delete \"\$INSTDIR\\$file\""; done
    echo '!endif'
} >"$files"
setup="$root/$name-windows-x64-setup.exe"
makensis -V2 -NOCD -DVERSION="$version" -DFILES="$files" \
    -DICON="$build/data/windows/orvanel.ico" -DOUTFILE="$setup" "$root/data/windows/installer.nsi"

echo "$zipFile"
echo "$setup"
