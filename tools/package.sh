#!/bin/bash
# tools/package.sh [BUILD_FOLDER]: builds the Debian package
# orvanel_VERSION_ARCH.deb in BUILD_FOLDER (build-package by default) and
# copies it into the top folder:
# 1. installs what building and checking it needs,
# 2. a Release build of the shipped programs with Debian's hardening flags
#    and the install prefix /usr, with no build path in them,
# 3. cpack -G DEB, every time in it SOURCE_DATE_EPOCH (the commit's date
#    unless it is set: cmake/SourceDateEpoch.cmake),
# 4. lintian, which must find no error.
# Built twice from one commit, in any two folders, the package comes out
# byte for byte the same.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(realpath -m "${1:-$root/build-package}")"
. "$root/tools/packages.sh"
installMissing "${buildPackages[@]}" "${packagingPackages[@]}"

# The source and build folders are mapped to fixed names, so no path of this
# machine reaches the programs (the last map that matches a path wins; the
# compiler runs in the build folder). dpkg-buildflags maps only the folder
# it runs in.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxFlags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
cxxFlags+=" -ffile-prefix-map=$root=. -ffile-prefix-map=$build=build"
cmake --fresh -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVANEL_TESTS=OFF \
    -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_CXX_FLAGS="$cxxFlags" \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build "$build" -j "$(nproc)"

# cpack gives the .deb's members the mode their files have, which the umask
# sets.
rm -f "$build"/orvanel_*.deb
(umask 022 && cd "$build" && cpack -G DEB >/dev/null)
package=$(cd "$build" && ls orvanel_*.deb)
cp "$build/$package" "$root/$package"

echo "== lintian $package"
lintian --fail-on error --display-info "$root/$package"
echo "$root/$package"
