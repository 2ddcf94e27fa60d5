# Sourced by the scripts that build SDL2 for another system
# (tools/windows/sdl2.sh, tools/web/sdl2.sh): Debian's own libsdl2 source
# package for this machine's Debian release, fetched and verified.
#
# sdl2FindVersion WORK sets sdl2Version to the newest libsdl2 source the
#   release offers, through a private apt state in WORK (its own sources
#   list with deb-src lines, package lists and cache), so the machine's apt
#   configuration and lists stay as they are.
# sdl2Unpack WORK then fetches it with apt-get source: the .dsc checked
#   against the release's signed index, the tarballs against the .dsc;
#   dpkg-source checks the uploader's signature on the .dsc (debian-keyring)
#   and unpacks them with Debian's patches into WORK/sdl2. SOURCE_DATE_EPOCH
#   becomes the source's changelog date, as Debian's own builds take it.

sdl2FindVersion() {
    local work="$1" codename keyring suite
    codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
    mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial" "$work/source"
    keyring=/usr/share/keyrings/debian-archive-keyring.gpg
    for suite in "$codename" "$codename-updates"; do
        echo "deb-src [signed-by=$keyring] http://deb.debian.org/debian $suite main"
    done >"$work/apt/sources.list"
    echo "deb-src [signed-by=$keyring] http://deb.debian.org/debian-security $codename-security main" \
        >>"$work/apt/sources.list"
    sdl2AptOptions=(-o "Dir::Etc::SourceList=$work/apt/sources.list" -o Dir::Etc::SourceParts=/dev/null
        -o "Dir::State::Lists=$work/apt/lists" -o "Dir::Cache=$work/apt/cache" -o Debug::NoLocking=1)
    apt-get "${sdl2AptOptions[@]}" -qq update
    sdl2Version=$(apt-cache "${sdl2AptOptions[@]}" showsrc libsdl2 | sed -n 's/^Version: //p' | sort -V | tail -n 1)
    if [ -z "$sdl2Version" ]; then
        echo "Debian's $codename offers no libsdl2 source package" >&2
        return 1
    fi
}

sdl2Unpack() {
    local work="$1"
    # apt downloads as its own user where there is one, so that user gets
    # the folder.
    if [ "$(id -u)" -eq 0 ] && id _apt >/dev/null 2>&1; then
        chown _apt "$work/source"
    fi
    (cd "$work/source" && apt-get "${sdl2AptOptions[@]}" -qq source --download-only "libsdl2=$sdl2Version")
    dpkg-source --require-valid-signature --no-copy -x "$work/source/libsdl2_${sdl2Version#*:}.dsc" "$work/sdl2" \
        >/dev/null
    SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l "$work/sdl2/debian/changelog" -STimestamp)
    export SOURCE_DATE_EPOCH
}
