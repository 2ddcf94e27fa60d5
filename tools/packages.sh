# Sourced by play.sh and test.sh: installs the Debian packages named in
# "$@" that are missing, with sudo when not root. With aptLog set, apt's
# output goes to that file, not the terminal.
installMissing() {
    local missing=()
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    local out=/dev/stdout
    if [ -n "${aptLog:-}" ]; then
        out=$aptLog
        echo "Installing ${missing[*]} (apt's output in $aptLog)"
    else
        echo "Installing ${missing[*]}"
    fi
    if ! {
        "${sudo[@]}" apt-get update -qq
        DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
    } >>"$out" 2>&1; then
        echo "Installing ${missing[*]} failed; apt's output is in ${aptLog:-the lines above}" >&2
        return 1
    fi
}

# What building the game needs (stb writes the tools' PNG pictures, scdoc makes
# the manual pages).
buildPackages=(cmake ninja-build g++ libsdl2-dev libstb-dev scdoc)

# What making and checking the Debian package needs beyond the build:
# dpkg-shlibdeps and dpkg-buildflags (dpkg-dev), file (cpack finds the
# programs with it) and lintian.
packagingPackages=(dpkg-dev file lintian)

# What cross-building the Windows game needs: the mingw-w64 compilers with
# POSIX threads, windres, and dpkg-source with the keys of Debian's
# uploaders to check and unpack SDL2's Debian source.
windowsBuildPackages=(cmake ninja-build dpkg-dev debian-keyring g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix
    binutils-mingw-w64-x86-64 mingw-w64-tools)

# What making the Windows zip and installer needs beyond that build: NSIS,
# icotool for the icon and zip.
windowsPackagingPackages=(nsis icoutils zip)

# What testing the Windows build needs beyond making it and the Linux tests':
# Wine, and unzip for the zip.
windowsTestPackages=(wine wine64 unzip)

# What building the game for the web and running it under Node needs:
# Debian's emscripten (with its Node, and the Node modules its optimiser
# uses), GoogleTest's sources, built with it for the unit suites, and
# dpkg-source with the keys of Debian's uploaders for SDL2's Debian source.
webBuildPackages=(cmake ninja-build emscripten googletest dpkg-dev debian-keyring)

# What making the web page's zip needs beyond the web build, and what playing
# it in a browser in the tests needs (JSZip for the page's scene maker,
# bundled for it by esbuild): Chromium, driven headless through its
# driver by Python's Selenium.
webPackagingPackages=(zip node-jszip esbuild)
webTestPackages=(chromium chromium-driver python3-selenium)

# What playing the page in Firefox and WebKitGTK needs beyond that: Firefox
# ESR, driven through WebDriver BiDi by puppeteer-core (from npm,
# tests/web/package-lock.json), since Debian packages no geckodriver; and
# WebKitGTK's MiniBrowser, driven through its driver by Selenium on Xvfb.
webEngineTestPackages=(firefox-esr webkit2gtk-driver xvfb xauth)

# npm, which installs puppeteer-core, where no npm is yet: a Node.js from
# elsewhere carries an npm of its own, and Debian's npm conflicts with it.
webTestNpmPackages=(npm)

# What apt installs beside the game's libraries on most machines, since it
# installs recommended packages by default: the tests run the way players'
# machines do. libdecor's cairo plugin draws the window's frame on Wayland.
likelyPackages=(libdecor-0-plugin-1-cairo)
