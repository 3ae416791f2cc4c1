#!/usr/bin/env bash
# Installs the Debian packages that building, playing and testing Lullaway need, the browser
# test's pinned npm packages, and the sources of zlib and libpng that the WebAssembly build
# compiles (Debian ships them only for the native machine); with --bench also what the window
# benchmark (bench/window_idle.sh) needs besides. Runs apt-get directly as root, through sudo
# otherwise.
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"

packages=(
  cmake g++ make ninja-build pkg-config
  libsdl2-dev libpng-dev
  libavcodec-dev libavformat-dev libavutil-dev libswscale-dev libgif-dev   # the harness's video export
  libgtest-dev googletest
  libx11-dev                                       # the window asks X what SDL does not say
  xvfb evilwm xdotool imagemagick x11-utils        # the window's end-to-end test
  dpkg-dev file lintian desktop-file-utils appstream mandoc   # the Debian package and its test
  emscripten nodejs chromium                      # the browser build and its tests
  bzip2 xz-utils                                  # unpacking the sources that build for the browser
  libcpp-httplib-dev libssl-dev nlohmann-json3-dev   # the score board server: HTTP, the recordings' hashes, JSON
  libsqlite3-dev libpq-dev                        # the score board's storage: SQLite and PostgreSQL
  postgresql                                      # the board's tests start a PostgreSQL of their own
  libcurl4-openssl-dev                            # the window's --board (optional at build time)
)
if [ "${1:-}" = "--bench" ]; then
  packages+=(dosbox libxtst-dev libxdamage-dev)   # the baseline, and XTEST presses seen by XDamage
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
# Debian's npm, unless the node already installed brings its own.
command -v npm >/dev/null || missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
  as_root=()
  [ "$(id -u)" -eq 0 ] || as_root=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${as_root[@]}" apt-get -o DPkg::Lock::Timeout=600 update -qq
  "${as_root[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
fi

# zlib and libpng as Debian's own source packages, into .deps/ of the checkout. apt-get works
# on a private list of source archives there, so the machine's apt setup stays as it is.
deps="$repo/.deps"
if [ ! -f "$deps/sources.done" ]; then
  apt_dir="$deps/apt"
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$deps/src"
  # The machine's own Debian mirror and release, so that a local mirror serves the sources too.
  mirror=$(awk '/^URIs:/ && !/security/ {print $2; exit}' /etc/apt/sources.list.d/debian.sources 2>/dev/null || true)
  [ -n "$mirror" ] || mirror=$(awk '$1 == "deb" && !/security/ {for (i = 2; i <= NF; i++) if ($i ~ /^[a-z]+:/) {print $i; exit}}' \
                                 /etc/apt/sources.list 2>/dev/null || true)
  [ -n "$mirror" ] || mirror=http://deb.debian.org/debian
  release=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
  cat >"$apt_dir/sources.sources" <<SOURCES
Types: deb-src
URIs: $mirror
Suites: $release
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
  apt_private=(-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$apt_dir"
               -o Dir::State::Lists="$apt_dir/lists" -o Dir::Cache="$apt_dir/cache"
               -o Debug::NoLocking=1 -o APT::Sandbox::User="$(id -un)")
  apt-get "${apt_private[@]}" update -qq
  rm -rf "$deps/src"/*
  (cd "$deps/src" && apt-get "${apt_private[@]}" source -qq zlib libpng1.6 >/dev/null)
  ln -sfn "$(cd "$deps/src" && ls -d zlib-*/ | head -1)" "$deps/src/zlib"
  ln -sfn "$(cd "$deps/src" && ls -d libpng1.6-*/ | head -1)" "$deps/src/libpng"
  touch "$deps/sources.done"
fi

# The browser test's driver, at the versions of package-lock.json.
if [ ! -d "$repo/node_modules/playwright-core" ]; then
  (cd "$repo" && npm ci --no-audit --no-fund --loglevel=error)
fi
