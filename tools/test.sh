#!/bin/bash
# Installs what the tests need, then builds and runs the whole suite:
# 0. the house style: clang-format changes nothing,
# 1. the unit tests under AddressSanitizer and UndefinedBehaviorSanitizer,
# 2. the window tests under ThreadSanitizer (a real window on Xvfb),
# 3. a 60-second fuzz run of the picture reader (clang, libFuzzer),
# 4. the Debian package: built and checked by lintian (tools/package.sh),
#    built again elsewhere and byte for byte the same, installed, played
#    from its menu entry and a terminal, and removed (as root),
# 5. the Release build with every test and the benchmarks built,
# 6. the web build (Debian's emscripten): its unit suites under Node, and its
#    replay against the Release build's, and the single-threaded build's
#    replay; the web page's zip (both builds), built again elsewhere and
#    byte for byte the same, then played from the unpacked zip in headless
#    Chromium (served plainly, with the isolation headers and over plain
#    http by a name), headless Firefox and WebKitGTK on Xvfb, its canvas
#    compared with the window's frame while discs fly; on emulated phones
#    and other screens, in frames and offline; and a scene made in it,
# 7. the Windows build (tools/package-windows.sh, with its tests): the zip
#    and the installer built again elsewhere and byte for byte the same, then
#    under Wine on Xvfb, in a fresh Wine prefix, the unit suites through CTest,
#    the window, the game, the replay against the Release build's, the zip
#    and the installer; its CTest summary ends the run.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
. "$root/tools/packages.sh"
installMissing "${buildPackages[@]}" "${packagingPackages[@]}" "${windowsBuildPackages[@]}" \
    "${windowsPackagingPackages[@]}" "${windowsTestPackages[@]}" "${webBuildPackages[@]}" \
    "${webPackagingPackages[@]}" "${webTestPackages[@]}" "${webEngineTestPackages[@]}" googletest libgtest-dev \
    xvfb xauth xdotool x11-utils imagemagick openbox python3 python3-xlib wmctrl clang clang-format \
    libclang-rt-14-dev libbenchmark-dev libpng-dev pkg-config git desktop-file-utils appstream man-db \
    diffoscope-minimal weston "${likelyPackages[@]}"
command -v npm >/dev/null || installMissing "${webTestNpmPackages[@]}"
jobs=$(nproc)
cd "$root"

echo "== the house style"
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror

echo "== unit tests under ASan and UBSan"
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs"

echo "== window tests under TSan"
cmake --preset tsan >/dev/null
cmake --build --preset tsan -j "$jobs" --target window_check orvanel orvanel-pictures
ctest --preset tsan

echo "== fuzzing the picture reader for 60 s"
"$root/fuzz/run" 60

echo "== the Debian package: built, built again the same, installed, played and removed"
"$root/tools/package.sh"
package=$(ls -t "$root"/orvanel_*.deb | head -n 1)
first="$root/build-package/$(basename "$package")"
# The second build reads the source through another path, builds in another
# folder, under another umask and time zone; what comes out must be the same
# file, byte for byte.
elsewhere=$(mktemp -d)
windowsElsewhere=$(mktemp -d)
trap 'rm -rf "$elsewhere" "$windowsElsewhere"' EXIT
ln -s "$root" "$elsewhere/source"
(umask 002 && TZ=Pacific/Kiritimati "$elsewhere/source/tools/package.sh" "$elsewhere/build")
second="$elsewhere/build/$(basename "$package")"
if ! cmp "$first" "$second"; then
    diffoscope --text - "$first" "$second" | head -n 200 || true
    echo "test.sh: two builds of one commit made different packages; above, the members that differ" >&2
    exit 1
fi
sha256sum "$first" "$second"
asRoot=()
[ "$(id -u)" -eq 0 ] || asRoot=(sudo)
"${asRoot[@]}" /usr/bin/python3 "$root/tests/package/package_test.py" "$package"

echo "== the whole suite, Release"
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs"
ctest --preset release -j "$jobs"

echo "== the web build: its unit suites and its replay against the Release build's, under Node"
cmake --preset web >/dev/null
cmake --build --preset web -j "$jobs"
ORVANEL_SKIP_NOTHING=1 ctest --preset web -j "$jobs"
echo "== the single-threaded web build's replay against the Release build's, under Node"
cmake --preset web-single >/dev/null
cmake --build --preset web-single -j "$jobs" --target orvanel-replay
ORVANEL_SKIP_NOTHING=1 ctest --preset web-single -j "$jobs"

echo "== the web page: built, built again the same, played in Chromium, Firefox and WebKitGTK, and a scene made in it"
webZip=$("$root/tools/package-web.sh" | tail -n 1)
webElsewhere=$(mktemp -d)
cp "$webZip" "$webElsewhere/first.zip"
ln -s "$root" "$webElsewhere/source"
(umask 002 && TZ=Pacific/Kiritimati "$webElsewhere/source/tools/package-web.sh" "$webElsewhere/build" >/dev/null)
if ! cmp "$webElsewhere/first.zip" "$webZip"; then
    diffoscope --text - "$webElsewhere/first.zip" "$webZip" | head -n 200 || true
    echo "test.sh: two builds of one commit made different web zips; above, what differs" >&2
    exit 1
fi
sha256sum "$webZip"
rm -rf "$webElsewhere"
(cd "$root/tests/web" && npm ci --ignore-scripts --no-audit --no-fund)
PYTHONPATH="$root/support/py:$root/build/py" /usr/bin/python3 "$root/tests/web/page_test.py" "$webZip" \
    "$root/build/tools/orvanel-pictures" "$root/pictures"
PYTHONPATH="$root/support/py:$root/build/py" /usr/bin/python3 "$root/tests/web/paint_test.py" "$webZip" \
    "$root/build/tools/orvanel-pictures" "$root/pictures"
PYTHONPATH="$root/support/py:$root/build/py" /usr/bin/python3 "$root/tests/web/maker_test.py" "$webZip" \
    "$root/build/tools/orvanel-pictures" "$root/build/tools/orvanel-replay"
PYTHONPATH="$root/support/py:$root/build/py" /usr/bin/python3 "$root/tests/web/phone_test.py" "$webZip" \
    "$root/build/tools/orvanel-pictures" "$root/pictures"

echo "== the Windows build: built, built again the same, and tested under Wine"
ORVANEL_TESTS=ON "$root/tools/package-windows.sh" "$root/build-windows"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$root/build-windows/CMakeCache.txt")
made=("orvanel-$version-windows-x64.zip" "orvanel-$version-windows-x64-setup.exe")
for file in "${made[@]}"; do cp "$root/$file" "$windowsElsewhere/first-$file"; done
ln -s "$root" "$windowsElsewhere/source"
(umask 002 && TZ=Pacific/Kiritimati "$windowsElsewhere/source/tools/package-windows.sh" "$windowsElsewhere/build")
for file in "${made[@]}"; do
    if ! cmp "$windowsElsewhere/first-$file" "$root/$file"; then
        diffoscope --text - "$windowsElsewhere/first-$file" "$root/$file" | head -n 200 || true
        echo "test.sh: two builds of one commit made different $file; above, what differs" >&2
        exit 1
    fi
    sha256sum "$root/$file"
done
rm -rf "$root/build-windows/wine-prefix"
status=0
ORVANEL_SKIP_NOTHING=1 ctest --preset windows -j "$jobs" || status=$?
WINEPREFIX="$root/build-windows/wine-prefix" wineserver -k 2>/dev/null || true
exit "$status"
