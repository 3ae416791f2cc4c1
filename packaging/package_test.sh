#!/bin/bash
# The Debian packages, end to end ($1: the build folder it may use, kept between runs so that a
# second run rebuilds only what changed; $2: the AppStream id): packaging/build-deb.sh makes the
# game's package, the harness's (lullaway-replay) and the board server's (lullaway-board), dpkg -x
# unpacks them into a scratch root, and the test checks their names and fields (the game's
# depends on no video, database or TLS library, the harness's on the game's, the board's on its
# database libraries), each one's exact list of files, the menu entry, metainfo (and its
# screenshots), manual pages, icons and licence with their own validators, runs the unpacked
# programs with --version, and has lintian find no error or warning in any of them. Without the Debian tools
# it is skipped (status 77), except in CI, where a missing tool fails it.
set -u

skip() {
    echo "SKIP: $*"
    [ -n "${CI:-}" ] && exit 1
    exit 77
}
for tool in dpkg-buildflags dpkg-shlibdeps dpkg-deb cpack gzip objdump lintian desktop-file-validate appstreamcli mandoc identify convert; do
    command -v "$tool" >/dev/null || skip "$tool is not installed"
done

source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=$(realpath -m "$1")
app_id=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
ok() { echo "ok: $*"; }

if ! "$source_dir/packaging/build-deb.sh" "$build_dir" >"$work/build.log" 2>&1; then
    cat "$work/build.log"
    echo "FAIL: the package was not built"
    exit 1
fi
game_deb=$(tail -n 3 "$work/build.log" | sed -n 1p)
replay_deb=$(tail -n 3 "$work/build.log" | sed -n 2p)
board_deb=$(tail -n 3 "$work/build.log" | sed -n 3p)
debs=("$game_deb" "$replay_deb" "$board_deb")
# The harness's package has the video module where its build had FFmpeg and giflib.
grep -qx 'LULLAWAY_VIDEO:BOOL=ON' "$build_dir/CMakeCache.txt" && video=true || video=false

# --- Their names and fields ------------------------------------------------------------------
version=$(dpkg-deb -f "$game_deb" Version)
arch=$(dpkg-deb -f "$game_deb" Architecture)
changelog_version=$(sed -n '1s/^lullaway (\([^)]*\)).*/\1/p' "$source_dir/packaging/changelog")
[[ "$version" =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "version '$version' is not three numbers"
[ "$version" = "$changelog_version" ] || fail "packaging/changelog's top entry is $changelog_version, the package $version"
[ "$arch" = "$(dpkg --print-architecture)" ] || fail "architecture $arch"
for deb in "${debs[@]}"; do
    name=$(dpkg-deb -f "$deb" Package)
    [ "$(basename "$deb")" = "${name}_${version}_${arch}.deb" ] || fail "the package $name is named $(basename "$deb")"
    [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "$name's version is $(dpkg-deb -f "$deb" Version), the game's $version"
    [ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "$name's section is $(dpkg-deb -f "$deb" Section)"
done
[ "$(dpkg-deb -f "$game_deb" Package)" = lullaway ] || fail "the game's package is $(dpkg-deb -f "$game_deb" Package)"
[ "$(dpkg-deb -f "$replay_deb" Package)" = lullaway-replay ] || fail "the harness's package is $(dpkg-deb -f "$replay_deb" Package)"
[ "$(dpkg-deb -f "$board_deb" Package)" = lullaway-board ] || fail "the board's package is $(dpkg-deb -f "$board_deb" Package)"
# requires LIBRARY...: each one is among the package's Depends, with a version or without.
requires() {
    local deb=$1 depends
    shift
    depends=$(dpkg-deb -f "$deb" Depends)
    for library in "$@"; do
        [[ ", $depends," == *", $library ("* || ", $depends," == *", $library,"* ]] || fail "$(basename "$deb")'s Depends has no $library: $depends"
    done
}
requires "$game_deb" libc6 libsdl2-2.0-0 libpng16-16 libstdc++6
requires "$replay_deb" lullaway libc6 libpng16-16 libstdc++6
requires "$board_deb" libc6 libpng16-16 libstdc++6 libpq5 libsqlite3-0 libssl3
game_depends=$(dpkg-deb -f "$game_deb" Depends)
[[ "$game_depends" =~ (libav|libgif|libsw) ]] && fail "the game's package depends on a video library: $game_depends"
# The board server's libraries are its package's alone.
for deb in "$game_deb" "$replay_deb"; do
    [[ "$(dpkg-deb -f "$deb" Depends)" =~ (libpq|libsqlite3|libssl) ]] &&
        fail "$(basename "$deb") depends on a library of the board server's: $(dpkg-deb -f "$deb" Depends)"
done
[[ ", $(dpkg-deb -f "$replay_deb" Depends)" == *", lullaway (= $version)"* ]] || fail "lullaway-replay does not depend on the game's own version"
if $video && ! [[ "$(dpkg-deb -f "$replay_deb" Depends)" =~ libavcodec.*libgif ]]; then
    fail "lullaway-replay's video module does not bring FFmpeg and giflib: $(dpkg-deb -f "$replay_deb" Depends)"
fi
ok "$(basename "$game_deb"): version $version, section games, depends on $game_depends"
ok "$(basename "$replay_deb"): depends on $(dpkg-deb -f "$replay_deb" Depends)"
ok "$(basename "$board_deb"): depends on $(dpkg-deb -f "$board_deb" Depends)"

# --- Their files ---------------------------------------------------------------------------------
icon_sizes="16 32 48 64 128 256 512"
# The README's pictures, by the names its links give.
pictures=$(grep -o '](docs/images/[a-z]*\.png)' "$source_dir/README.md" | sed 's|^](docs/images/||; s|)$||' | sort)
# Each package's files, exactly; then both unpacked into one root, as a player has them.
{
    echo usr/games/lullaway
    echo "usr/share/applications/$app_id.desktop"
    for size in $icon_sizes; do echo "usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png"; done
    echo "usr/share/metainfo/$app_id.metainfo.xml"
    echo usr/share/man/man6/lullaway.6.gz
    for doc in README.md.gz DECISIONS.md.gz SCORE_FILE.md.gz REPLAY.md.gz copyright changelog.gz; do echo "usr/share/doc/lullaway/$doc"; done
    for picture in $pictures; do echo "usr/share/doc/lullaway/docs/images/$picture"; done
} | sort >"$work/expected.lullaway"
{
    echo usr/games/lullaway-replay
    $video && echo usr/lib/games/lullaway/lullaway-video.so
    echo usr/share/man/man6/lullaway-replay.6.gz
    for doc in copyright changelog.gz; do echo "usr/share/doc/lullaway-replay/$doc"; done
} | sort >"$work/expected.lullaway-replay"
{
    echo usr/games/lullaway-board
    echo usr/lib/games/lullaway/lullaway-board-verifier
    echo usr/lib/systemd/system/lullaway-board.service
    echo usr/share/man/man6/lullaway-board.6.gz
    for doc in BOARD.md.gz copyright changelog.gz; do echo "usr/share/doc/lullaway-board/$doc"; done
} | sort >"$work/expected.lullaway-board"
root="$work/root"
for deb in "${debs[@]}"; do
    name=$(dpkg-deb -f "$deb" Package)
    dpkg-deb -x "$deb" "$work/$name" && dpkg-deb -x "$deb" "$root" || { echo "FAIL: dpkg -x $deb"; exit 1; }
    (cd "$work/$name" && find . -type f -o -type l | sed 's|^\./||' | sort) >"$work/found.$name"
    if diff "$work/expected.$name" "$work/found.$name" >"$work/files.diff"; then
        ok "$name holds exactly its $(wc -l <"$work/expected.$name") files"
    else
        fail "$name's files differ from the expected ones (< missing, > unexpected):"
        sed 's/^/  /' "$work/files.diff"
    fi
done
for program in lullaway lullaway-replay lullaway-board; do
    [ -x "$root/usr/games/$program" ] || fail "usr/games/$program is not executable"
    # Only the video module loads FFmpeg and giflib, and only for --video.
    if objdump -p "$root/usr/games/$program" | grep -E 'NEEDED +(libav|libgif|libsw)' >"$work/needed"; then
        fail "$program itself needs a video library: $(tr -s ' \n' ' ' <"$work/needed")"
    fi
done
# The board's verifiers, one process for each game verified at once, load none of the server's
# HTTP, database or TLS libraries.
verifier=$root/usr/lib/games/lullaway/lullaway-board-verifier
[ -x "$verifier" ] || fail "the board's verifier is not executable"
if objdump -p "$verifier" | grep -E 'NEEDED +(libpq|libsqlite3|libssl|libcrypto|libcpp-httplib)' >"$work/needed"; then
    fail "the board's verifier needs a library of the server's: $(tr -s ' \n' ' ' <"$work/needed")"
fi
# Debian's policy: documents over 4 kB compressed; the README's pictures where its links lead.
for doc in "$root"/usr/share/doc/lullaway/*; do
    [ "${doc%.gz}" = "$doc" ] && [ "$(basename "$doc")" != copyright ] && [ -f "$doc" ] &&
        [ "$(stat -c %s "$doc")" -gt 4096 ] && fail "$(basename "$doc") is over 4 kB and not compressed"
done
for link in $(gzip -dc "$root/usr/share/doc/lullaway/README.md.gz" | grep -o '](docs/images/[a-z]*\.png)' | sed 's|^](||; s|)$||'); do
    [ -f "$root/usr/share/doc/lullaway/$link" ] || fail "the installed README links to $link, which is not beside it"
done
if grep -rlF "$source_dir" "$root" >"$work/leaks"; then
    fail "files name the build's source folder: $(tr '\n' ' ' <"$work/leaks")"
fi

# --- The menu entry ------------------------------------------------------------------------------
desktop="$root/usr/share/applications/$app_id.desktop"
if desktop-file-validate "$desktop" >"$work/desktop.log" 2>&1 && [ ! -s "$work/desktop.log" ]; then
    ok "desktop-file-validate accepts the menu entry"
else
    fail "desktop-file-validate: $(cat "$work/desktop.log")"
fi
grep -qx 'Exec=/usr/games/lullaway --desktop' "$desktop" || fail "the entry does not start /usr/games/lullaway --desktop: $(grep ^Exec= "$desktop")"
grep -qx 'Categories=Game;ArcadeGame;' "$desktop" || fail "categories: $(grep ^Categories= "$desktop")"
grep -qx "Icon=$app_id" "$desktop" || fail "icon: $(grep ^Icon= "$desktop")"

# --- The metainfo ----------------------------------------------------------------------------------
metainfo="$root/usr/share/metainfo/$app_id.metainfo.xml"
# AppStream 1.0's developer element is news to Debian 12's appstreamcli (0.16), which says so
# as information and nothing more; anything else it says fails.
validate_metainfo() {
    appstreamcli validate --pedantic --no-net --explain "$1" >"$work/appstream.log" 2>&1
    local status=$?
    grep '^[EWIP]:' "$work/appstream.log" | grep -v '^I: [^ ]*: unknown-tag developer$' >"$work/appstream.issues"
    [ "$status" -eq 0 ] && [ ! -s "$work/appstream.issues" ]
}
if validate_metainfo "$metainfo"; then
    ok "appstreamcli validate --pedantic accepts the metainfo"
else
    fail "appstreamcli validate --pedantic:"
    sed 's/^/  /' "$work/appstream.log"
fi
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" || fail "the metainfo does not launch $app_id.desktop"
grep -q "<release version=\"$version\" date=\"[0-9]\{4\}-[0-9][0-9]-[0-9][0-9]\">" "$metainfo" || fail "the metainfo has no release $version with its date"
grep -q '<project_license>MIT</project_license>' "$metainfo" || fail "the metainfo names no MIT project licence"
# The metainfo speaks for the game's package: it provides the game's program, and only what that
# package holds (the harness and the board have packages of their own).
grep -q "<binary>lullaway</binary>" "$metainfo" || fail "the metainfo does not provide lullaway"
for binary in $(sed -n 's|.*<binary>\(.*\)</binary>.*|\1|p' "$metainfo"); do
    grep -qx "usr/games/$binary" "$work/expected.lullaway" || fail "the metainfo provides $binary, which the game's package does not hold"
done
# Its screenshots, once the pictures have a web address (LULLAWAY_SCREENSHOT_URL): the README's
# pictures, by the names and at the sizes the package installs them.
url=https://pictures.invalid/lullaway
cmake -DSOURCE_DIR="$source_dir" -DAPP_ID="$app_id" "-DMAINTAINER_NAME=The Lullaway developers" -DSCREENSHOT_URL="$url" \
      -DOUTPUT="$work/screenshots.metainfo.xml" -P "$source_dir/packaging/metainfo.cmake" ||
    fail "metainfo.cmake did not write a metainfo with screenshots"
validate_metainfo "$work/screenshots.metainfo.xml" ||
    { fail "appstreamcli validate --pedantic, with screenshots:"; sed 's/^/  /' "$work/appstream.log"; }
named=$(grep -o "<image type=\"source\" width=\"[0-9]*\" height=\"[0-9]*\">$url/[a-z]*\.png</image>" "$work/screenshots.metainfo.xml" |
        sed 's|.*width="\([0-9]*\)" height="\([0-9]*\)">.*/\([a-z]*\.png\)<.*|\3 \1x\2|' | sort)
[ "$(cut -d' ' -f1 <<<"$named" | tr '\n' ' ')" = "$(tr '\n' ' ' <<<"$pictures")" ] ||
    fail "the screenshots are '$named', the README's pictures '$pictures'"
while read -r picture size; do
    installed=$root/usr/share/doc/lullaway/docs/images/$picture
    [ "$(identify -format '%wx%h' "$installed" 2>&1)" = "$size" ] || fail "screenshot $picture is said to be $size, installed it is $(identify -format '%wx%h' "$installed" 2>&1)"
done <<<"$named"
grep -q '<screenshot type="default">' "$work/screenshots.metainfo.xml" || fail "no screenshot is the default"
ok "with a web address for the pictures the metainfo shows $(wc -l <<<"$named") screenshots, the README's, as installed"

# --- The licence -----------------------------------------------------------------------------------
# The copyright file in Debian's machine-readable form: its fields, the MIT (Expat) text as
# LICENSE has it, each file it names present in the source, and every licence it uses stated.
copyright=$root/usr/share/doc/lullaway/copyright
head -n 1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "the copyright file is not in the machine-readable format"
grep -qx 'Upstream-Name: Lullaway' "$copyright" || fail "the copyright file names no Upstream-Name"
licence_text() { sed -n '/^Permission is hereby granted/,$p' "$1" | sed 's/^ //; s/^\.$//' | tr -s ' \n' ' '; }
# The standalone paragraph: "License: Expat" with the text on the lines under it.
expat=$(awk '/^License: Expat$/ {on = 1; next} on && /^ / {print; next} {on = 0}' "$copyright")
[ "$(sed 's/^ //; s/^\.$//' <<<"$expat" | tr -s ' \n' ' ')" = "$(licence_text "$source_dir/LICENSE")" ] ||
    fail "the copyright file's Expat text is not LICENSE's"
grep -qxF "Copyright: ${copyright_line:=$(sed -n 's/^Copyright (c) //p' "$source_dir/LICENSE")}" "$copyright" ||
    fail "the copyright file does not give LICENSE's copyright ($copyright_line) for Files: *"
while read -r named_file; do
    [ "$named_file" = "*" ] || [ -e "$source_dir/$named_file" ] || fail "the copyright file names $named_file, which is not in the source"
done < <(sed -n 's/^Files: //p' "$copyright" | tr ' ' '\n')
for licence in $(sed -n 's/^License: //p' "$copyright" | sed 's/ and /\n/g' | sort -u); do
    grep -qx "License: $licence" "$copyright" || fail "the copyright file uses the licence $licence without stating it"
done
ok "the copyright file is machine-readable, with LICENSE's MIT text and copyright"

# --- The manual pages -----------------------------------------------------------------------------
for page in lullaway lullaway-replay lullaway-board; do
    file="$root/usr/share/man/man6/$page.6.gz"
    if mandoc -Tlint "$file" >"$work/mandoc.log" 2>&1 && [ ! -s "$work/mandoc.log" ]; then
        ok "mandoc -Tlint finds nothing in $page.6"
    else
        fail "mandoc -Tlint $page.6:"
        sed 's/^/  /' "$work/mandoc.log"
    fi
    gzip -dc "$file" | head -n 1 | grep -q "\"Lullaway $version\"" || fail "$page.6 does not name version $version"
done
manual=$(gzip -dc "$root/usr/share/man/man6/lullaway.6.gz")
for option in help version fullscreen scale mute desktop record; do
    grep -q "^\.B[IR]* \\\\-\\\\-$option\\b" <<<"$manual" || fail "the manual page has no entry for --$option"
done
for topic in XDG_DATA_HOME/lullaway lullaway.scr "current directory" F12 Alt+Enter; do
    grep -qF "$topic" <<<"$manual" || fail "the manual page does not mention $topic"
done

# --- The icons: at each size the red ball on the blue-framed tile, see-through round it from 32 up
for size in $icon_sizes; do
    icon="$root/usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png"
    [ "$(identify -format '%wx%h' "$icon" 2>&1)" = "${size}x${size}" ] || fail "the ${size}px icon is $(identify -format '%wx%h' "$icon" 2>&1)"
    middle=$((size / 2)) edge=$((size / 32))
    [ "$(convert "$icon" -format "%[hex:p{$middle,$middle}]" info: 2>&1)" = AA0000FF ] || fail "the ${size}px icon is not the ball's red at its middle"
    [ "$(convert "$icon" -format "%[hex:p{$edge,$middle}]" info: 2>&1)" = 0000AAFF ] || fail "the ${size}px icon has no blue frame"
    if [ "$size" -ge 32 ]; then
        corner=$(convert "$icon" -format '%[fx:int(255*p{0,0}.a)]' info: 2>&1)
        [ "$corner" -lt 128 ] 2>/dev/null || fail "the ${size}px icon's corner is not see-through (alpha $corner)"
    fi
done
ok "$(wc -w <<<"$icon_sizes") icons, $icon_sizes pixels, each the red ball on its blue-framed tile"

# --- The programs run as installed ---------------------------------------------------------------------
# With no display, so that a program that took --version for something else cannot open a window.
grep -qx 'ExecStart=/usr/games/lullaway-board .*' "$root/usr/lib/systemd/system/lullaway-board.service" ||
    fail "the board's unit does not start /usr/games/lullaway-board"
for program in lullaway lullaway-replay lullaway-board; do
    said=$(cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY timeout 20 "$root/usr/games/$program" --version 2>&1)
    status=$?
    if [ "$status" -eq 0 ] && [ "$(head -n 1 <<<"$said")" = "$program $version" ] &&
       [ "$(sed -n 2p <<<"$said")" = "$(grep -m1 '^Copyright ' "$source_dir/LICENSE")" ]; then
        ok "the unpacked $program --version says '$(head -n 1 <<<"$said")' and LICENSE's copyright"
    else
        fail "$program --version: status $status, '$said' (wanted '$program $version' and LICENSE's copyright line)"
    fi
done
# The unpacked harness finds its video module where the package put it.
if $video; then
    mkdir "$work/film"
    echo "wait 100" >"$work/film/one.script"
    if (cd "$work/film" && timeout 60 "$root/usr/games/lullaway-replay" one.script --video one.gif --height 240 >/dev/null 2>"$work/film.err") &&
        [ -s "$work/film/one.gif" ]; then
        ok "the unpacked lullaway-replay films with its module"
    else
        fail "the unpacked lullaway-replay --video: $(cat "$work/film.err")"
    fi
fi

# --- lintian ----------------------------------------------------------------------------------------
lintian -I --pedantic --fail-on error,warning "${debs[@]}" >"$work/lintian.log" 2>"$work/lintian.err"
status=$?
sed 's/^/  lintian: /' "$work/lintian.log"
if [ "$status" -ne 0 ] || grep -q '^[EW]:' "$work/lintian.log"; then
    fail "lintian finds errors or warnings (status $status)"
    sed 's/^/  lintian: /' "$work/lintian.err"
else
    ok "lintian finds no error or warning"
fi

[ "$failures" -eq 0 ] || { echo "$failures failures"; exit 1; }
echo "PASS"
