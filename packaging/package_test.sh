#!/bin/bash
# The Debian package, end to end ($1: the build folder it may use, kept between runs so that a
# second run rebuilds only what changed; $2: the AppStream id): packaging/build-deb.sh makes it, dpkg -x unpacks it
# into a scratch root, and the test checks its name and fields, its exact list of files, the
# menu entry, metainfo, manual pages and icons with their own validators, runs the unpacked
# programs with --version, and has lintian find no error or warning. Without the Debian tools
# it is skipped (status 77), except in CI, where a missing tool fails it.
set -u

skip() {
    echo "SKIP: $*"
    [ -n "${CI:-}" ] && exit 1
    exit 77
}
for tool in dpkg-buildflags dpkg-shlibdeps dpkg-deb cpack gzip lintian desktop-file-validate appstreamcli mandoc identify convert; do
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
deb=$(tail -n 1 "$work/build.log")

# --- Its name and fields ------------------------------------------------------------------
version=$(dpkg-deb -f "$deb" Version)
arch=$(dpkg-deb -f "$deb" Architecture)
changelog_version=$(sed -n '1s/^lullaway (\([^)]*\)).*/\1/p' "$source_dir/packaging/changelog")
[[ "$version" =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "version '$version' is not three numbers"
[ "$version" = "$changelog_version" ] || fail "packaging/changelog's top entry is $changelog_version, the package $version"
[ "$arch" = "$(dpkg --print-architecture)" ] || fail "architecture $arch"
[ "$(basename "$deb")" = "lullaway_${version}_${arch}.deb" ] || fail "the package is named $(basename "$deb")"
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "section $(dpkg-deb -f "$deb" Section)"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libsdl2-2.0-0 libpng16-16 libstdc++6; do
    [[ ", $depends" == *", $library ("* ]] || fail "Depends has no $library: $depends"
done
ok "$(basename "$deb"): version $version, section games, depends on $depends"

# --- Its files ---------------------------------------------------------------------------------
root="$work/root"
dpkg-deb -x "$deb" "$root" || { echo "FAIL: dpkg -x"; exit 1; }
{
    echo usr/games/lullaway
    echo usr/games/lullaway-replay
    echo usr/share/applications/lullaway.desktop
    for size in 16 32 48 64 128 256; do echo "usr/share/icons/hicolor/${size}x${size}/apps/lullaway.png"; done
    echo "usr/share/metainfo/$app_id.metainfo.xml"
    echo usr/share/man/man6/lullaway.6.gz
    echo usr/share/man/man6/lullaway-replay.6.gz
    for doc in README.md DECISIONS.md SCORE_FILE.md REPLAY.md copyright changelog.gz; do echo "usr/share/doc/lullaway/$doc"; done
} | sort >"$work/expected"
(cd "$root" && find . -type f -o -type l | sed 's|^\./||' | sort) >"$work/found"
if diff "$work/expected" "$work/found" >"$work/files.diff"; then
    ok "the package holds exactly its $(wc -l <"$work/expected") files"
else
    fail "the package's files differ from the expected ones (< missing, > unexpected):"
    sed 's/^/  /' "$work/files.diff"
fi
for program in lullaway lullaway-replay; do
    [ -x "$root/usr/games/$program" ] || fail "usr/games/$program is not executable"
done
if grep -rlF "$source_dir" "$root" >"$work/leaks"; then
    fail "files name the build's source folder: $(tr '\n' ' ' <"$work/leaks")"
fi

# --- The menu entry ------------------------------------------------------------------------------
desktop="$root/usr/share/applications/lullaway.desktop"
if desktop-file-validate "$desktop" >"$work/desktop.log" 2>&1 && [ ! -s "$work/desktop.log" ]; then
    ok "desktop-file-validate accepts the menu entry"
else
    fail "desktop-file-validate: $(cat "$work/desktop.log")"
fi
grep -qx 'Exec=/usr/games/lullaway --desktop' "$desktop" || fail "the entry does not start /usr/games/lullaway --desktop: $(grep ^Exec= "$desktop")"
grep -qx 'Categories=Game;ArcadeGame;' "$desktop" || fail "categories: $(grep ^Categories= "$desktop")"
grep -qx 'Icon=lullaway' "$desktop" || fail "icon: $(grep ^Icon= "$desktop")"

# --- The metainfo ----------------------------------------------------------------------------------
metainfo="$root/usr/share/metainfo/$app_id.metainfo.xml"
if appstreamcli validate --pedantic --no-net --explain "$metainfo" >"$work/appstream.log" 2>&1 &&
    ! grep -q '^[EWIP]:' "$work/appstream.log"; then
    ok "appstreamcli validate --pedantic accepts the metainfo"
else
    fail "appstreamcli validate --pedantic:"
    sed 's/^/  /' "$work/appstream.log"
fi
grep -q '<launchable type="desktop-id">lullaway.desktop</launchable>' "$metainfo" || fail "the metainfo does not launch lullaway.desktop"
grep -q "<release version=\"$version\" date=\"[0-9]\{4\}-[0-9][0-9]-[0-9][0-9]\"/>" "$metainfo" || fail "the metainfo has no release $version with its date"

# --- The manual pages -----------------------------------------------------------------------------
for page in lullaway lullaway-replay; do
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

# --- The icons: the ball at each size, red, its corners see-through -----------------------------
for size in 16 32 48 64 128 256; do
    icon="$root/usr/share/icons/hicolor/${size}x${size}/apps/lullaway.png"
    [ "$(identify -format '%wx%h' "$icon" 2>&1)" = "${size}x${size}" ] || fail "the ${size}px icon is $(identify -format '%wx%h' "$icon" 2>&1)"
    middle=$((size / 2))
    [ "$(convert "$icon" -format "%[hex:p{$middle,$middle}]" info: 2>&1)" = AA0000FF ] || fail "the ${size}px icon is not the ball's red at its middle"
    corner=$(convert "$icon" -format '%[fx:int(255*p{0,0}.a)]' info: 2>&1)
    [ "$corner" -lt 128 ] 2>/dev/null || fail "the ${size}px icon's corner is not see-through (alpha $corner)"
done
ok "six icons, each the ball's red with see-through corners"

# --- The programs run as installed ---------------------------------------------------------------------
# With no display, so that a program that took --version for something else cannot open a window.
for program in lullaway lullaway-replay; do
    said=$(cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY timeout 20 "$root/usr/games/$program" --version 2>&1)
    status=$?
    if [ "$status" -eq 0 ] && [ "$(head -n 1 <<<"$said")" = "$program $version" ] &&
       [ "$(sed -n 2p <<<"$said")" = "$(grep -m1 '^Copyright ' "$source_dir/LICENSE")" ]; then
        ok "the unpacked $program --version says '$(head -n 1 <<<"$said")' and LICENSE's copyright"
    else
        fail "$program --version: status $status, '$said' (wanted '$program $version' and LICENSE's copyright line)"
    fi
done

# --- lintian ----------------------------------------------------------------------------------------
lintian -I --pedantic --fail-on error,warning "$deb" >"$work/lintian.log" 2>"$work/lintian.err"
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
