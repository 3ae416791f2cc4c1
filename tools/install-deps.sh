#!/usr/bin/env bash
# Installs what Lullaway needs, by what you want to do with it:
#
#     tools/install-deps.sh                  building and playing (the game, the harness, the package)
#     tools/install-deps.sh --test           ... and the test tools
#     tools/install-deps.sh --web            ... and the browser toolchain, its npm packages and sources
#     tools/install-deps.sh --bench          ... and the benchmarks' references
#
# The options combine (the README's test command takes --test --web). Debian's packages go in
# through apt-get, directly as root and through sudo otherwise; a package already installed is
# left alone. A new dependency goes into the array of its tier, under the comment of its group.
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"

usage() { sed -n '2,7s/^# \{0,1\}//p' "$0"; }

# --- The tiers --------------------------------------------------------------------------------

# Building and playing: always.
build_packages=(
  cmake g++ make ninja-build pkg-config                       # the build
  libsdl2-dev libx11-dev                                      # the window (Xlib answers what SDL does not)
  libpng-dev                                                  # pictures: screenshots, the harness
  libavcodec-dev libavformat-dev libavutil-dev libgif-dev     # the harness's video export (optional)
  dpkg-dev file                                               # the Debian package (build-deb.sh)
  libcpp-httplib-dev libssl-dev nlohmann-json3-dev            # the score board server: HTTP, the recordings' hashes, JSON
  libsqlite3-dev libpq-dev                                    # the score board's storage: SQLite and PostgreSQL
  libcurl4-openssl-dev                                        # the window's board client, --board (optional)
)

# --test: what the test suite runs besides the build.
test_packages=(
  libgtest-dev googletest                                     # the unit tests
  libswscale-dev                                              # the video tests read films back as RGB
  xvfb evilwm xdotool imagemagick x11-utils                   # the window's end-to-end tests
  lintian desktop-file-utils appstream mandoc                 # the package test
  clang                                                       # CI's second compiler (a -Werror build)
  postgresql                                                  # the board's tests start a PostgreSQL of their own
)

# --web: the browser build and its tests (with the npm packages and sources below).
web_packages=(
  emscripten                                                  # the compiler to WebAssembly
  nodejs chromium                                             # the test programs, the page in a browser
  bzip2 xz-utils                                              # unpacking the zlib and libpng sources
)

# --bench: the references the benchmarks measure against (bench/window_idle.sh).
bench_packages=(
  dosbox                                                      # the baseline: a busy DOS machine
  xvfb xdotool libxtst-dev libxdamage-dev                     # XTEST presses seen by XDamage
)

packages=("${build_packages[@]}")
web=false
for option in "$@"; do
  case "$option" in
    --test) packages+=("${test_packages[@]}") ;;
    --web) packages+=("${web_packages[@]}"); web=true ;;
    --bench) packages+=("${bench_packages[@]}") ;;
    -h | --help) usage; exit 0 ;;
    *) echo "install-deps.sh: unknown option $option" >&2; usage >&2; exit 2 ;;
  esac
done

# --- Debian's packages ------------------------------------------------------------------------

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
# Debian's npm, unless the node already installed brings its own.
if $web && ! command -v npm >/dev/null; then
  missing+=(npm)
fi
if [ ${#missing[@]} -gt 0 ]; then
  as_root=()
  [ "$(id -u)" -eq 0 ] || as_root=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${as_root[@]}" apt-get -o DPkg::Lock::Timeout=600 update -qq
  "${as_root[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
fi

$web || exit 0

# --- The browser build's sources: zlib and libpng ----------------------------------------------

# Debian ships them built for the native machine only, so the page's build compiles them from
# Debian's own source packages, which go into .deps/src of the checkout. apt-get works on a
# private list of source archives there, so the machine's apt setup stays as it is; the archive
# is the one this machine already installs its packages from.
deps="$repo/.deps"
if [ ! -f "$deps/sources.done" ]; then
  release=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  mirror=$(apt-get indextargets --format '$(TARGET_OF) $(RELEASE) $(COMPONENT) $(SITE)' 2>/dev/null |
             awk -v release="$release" '$1 == "deb" && $2 == release && $3 == "main" {print $4; exit}')
  if [ -z "$release" ] || [ -z "$mirror" ]; then
    cat >&2 <<EOF
install-deps.sh: this machine's apt has no Debian archive for the release '${release:-unknown}'
with its main component, so the sources of zlib and libpng cannot be fetched from it.
Add your Debian mirror to the apt sources (see sources.list(5), e.g. a "Types: deb" entry for
Suites: ${release:-bookworm} and Components: main in /etc/apt/sources.list.d/debian.sources),
run apt-get update, and run this script again. Or unpack those two source packages yourself
as $deps/src/zlib and $deps/src/libpng and touch $deps/sources.done.
EOF
    exit 1
  fi
  apt_dir="$deps/apt"
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$deps/src"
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
  rm -rf "${deps:?}/src"/*
  (cd "$deps/src" && apt-get "${apt_private[@]}" source -qq zlib libpng1.6 >/dev/null)
  ln -sfn "$(cd "$deps/src" && ls -d zlib-*/ | head -1)" "$deps/src/zlib"
  ln -sfn "$(cd "$deps/src" && ls -d libpng1.6-*/ | head -1)" "$deps/src/libpng"
  touch "$deps/sources.done"
fi

# --- The browser test's npm packages ------------------------------------------------------------

# At the versions of tests/web/package-lock.json: npm ci runs again whenever the lock changed
# since it last ran (a stamp in node_modules holds the lock's hash).
web_tests="$repo/tests/web"
stamp="$web_tests/node_modules/.lullaway-lock.sha256"
lock_hash=$(sha256sum "$web_tests/package-lock.json" | cut -d' ' -f1)
if [ "$(cat "$stamp" 2>/dev/null)" != "$lock_hash" ]; then
  (cd "$web_tests" && npm ci --no-audit --no-fund --loglevel=error)
  echo "$lock_hash" >"$stamp"
fi
