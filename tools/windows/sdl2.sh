#!/bin/bash
# Builds SDL2 for the Windows game, from Debian's own libsdl2 source package
# for this machine's Debian release, and prints the folder it is installed
# in (the last line of output):
# 1. a private apt state (its own sources list with deb-src lines, package
#    lists and cache) so the machine's apt configuration and lists stay as
#    they are,
# 2. apt-get source: the .dsc, checked against the release's signed index,
#    and the tarballs, checked against the .dsc; dpkg-source checks the
#    uploader's signature on the .dsc (debian-keyring) and unpacks them with
#    Debian's patches,
# 3. CMake with the project's mingw-w64 toolchain: SDL2.dll, its import
#    library and headers,
# 4. installed into a cache folder outside the clone, named by the version
#    (a folder already complete, and made by this script as it is now, is
#    used as it is), with the link
#    sdl2-mingw-w64-x86_64 beside it to the one in use, where the windows
#    preset looks.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
. "$root/tools/packages.sh"
installMissing "${windowsBuildPackages[@]}"

cache="${ORVANEL_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/orvanel}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
codename=$(. /etc/os-release && echo "$VERSION_CODENAME")

# 1. The private apt state.
mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial" "$work/source"
keyring=/usr/share/keyrings/debian-archive-keyring.gpg
for suite in "$codename" "$codename-updates"; do
    echo "deb-src [signed-by=$keyring] http://deb.debian.org/debian $suite main"
done >"$work/apt/sources.list"
echo "deb-src [signed-by=$keyring] http://deb.debian.org/debian-security $codename-security main" >>"$work/apt/sources.list"
apt=(-o "Dir::Etc::SourceList=$work/apt/sources.list" -o Dir::Etc::SourceParts=/dev/null
    -o "Dir::State::Lists=$work/apt/lists" -o "Dir::Cache=$work/apt/cache" -o Debug::NoLocking=1)
apt-get "${apt[@]}" -qq update
version=$(apt-cache "${apt[@]}" showsrc libsdl2 | sed -n 's/^Version: //p' | sort -V | tail -n 1)
if [ -z "$version" ]; then
    echo "sdl2.sh: Debian's $codename offers no libsdl2 source package" >&2
    exit 1
fi
prefix="$cache/sdl2-$version-mingw-w64-x86_64"
recipe="$version $(sha256sum <"$0" | cut -d ' ' -f 1) $(sha256sum <"$root/cmake/mingw-w64-x86_64.cmake" | cut -d ' ' -f 1)"
if [ "$(cat "$prefix/.complete" 2>/dev/null)" = "$recipe" ]; then
    ln -sfn "$prefix" "$cache/sdl2-mingw-w64-x86_64"
    echo "$prefix"
    exit 0
fi

# 2. The source, verified and unpacked. apt downloads as its own user where
#    there is one, so that user gets the folder.
if [ "$(id -u)" -eq 0 ] && id _apt >/dev/null 2>&1; then
    chown _apt "$work/source"
fi
(cd "$work/source" && apt-get "${apt[@]}" -qq source --download-only "libsdl2=$version")
dpkg-source --require-valid-signature --no-copy -x "$work/source/libsdl2_${version#*:}.dsc" "$work/sdl2" >/dev/null
# The DLL's header and its strip take their time from the source's
# changelog, as Debian's own builds do.
SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l "$work/sdl2/debian/changelog" -STimestamp)
export SOURCE_DATE_EPOCH

# 3. The build, with SDL's own defaults but its tests, and neither the
#    build's folder nor its time in the DLL, so it is the same wherever built.
cmake -S "$work/sdl2" -B "$work/build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DSDL_STATIC=OFF -DSDL_TEST=OFF -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_C_FLAGS="-ffile-prefix-map=$work=/build" -DCMAKE_SHARED_LINKER_FLAGS="-Wl,--no-insert-timestamp" >/dev/null
cmake --build "$work/build" -j "$(nproc)" >/dev/null

# 4. Into the cache, marked complete only once whole.
rm -rf "$prefix"
cmake --install "$work/build" --strip >/dev/null
cp "$work/sdl2/LICENSE.txt" "$prefix/LICENSE-SDL2.txt"
echo "$recipe" >"$prefix/.complete"
ln -sfn "$prefix" "$cache/sdl2-mingw-w64-x86_64"
echo "$prefix"
