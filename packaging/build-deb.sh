#!/usr/bin/env bash
# Builds the Debian packages lullaway_X.Y.Z_amd64.deb (the game), lullaway-replay_X.Y.Z_amd64.deb
# (the harness with its video export) and lullaway-board_X.Y.Z_amd64.deb (the score board server)
# in a build of its own (DIR, by default build-deb/ in the source tree) with Debian's hardening
# flags, and prints their paths in that order.
#     packaging/build-deb.sh [DIR]
# Needs dpkg-dev (dpkg-buildflags, dpkg-shlibdeps) besides what the game's build needs.
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=$(realpath -m "${1:-$source_dir/build-deb}")

# Debian's flags with all its hardening, taken where Debian's own builds take them: from the
# source tree, so that -ffile-prefix-map leaves no path of this machine in the programs. CMake
# ignores CPPFLAGS, which carries the fortified functions: it goes in with the compiler's flags.
# Debug information is left out: the package is stripped, and the code is the same without it.
cd "$source_dir"
export DEB_BUILD_MAINT_OPTIONS="${DEB_BUILD_MAINT_OPTIONS:-hardening=+all}"
export DEB_CXXFLAGS_MAINT_STRIP="${DEB_CXXFLAGS_MAINT_STRIP--g}"
eval "$(dpkg-buildflags --export=sh)"

# Type None: the flags are Debian's alone. Tests and benchmarks are not part of the package.
cmake -S "$source_dir" -B "$build_dir" -DCMAKE_BUILD_TYPE=None -DBUILD_TESTING=OFF \
    -DCMAKE_CXX_FLAGS="$CPPFLAGS $CXXFLAGS" -DCMAKE_EXE_LINKER_FLAGS="$LDFLAGS" >/dev/null
cmake --build "$build_dir" -j"$(nproc)" --target lullaway lullaway-replay lullaway_install_files \
    lullaway-board lullaway-board-verifier lullaway_board_install_files >/dev/null
rm -f "$build_dir"/lullaway_*.deb "$build_dir"/lullaway-replay_*.deb "$build_dir"/lullaway-board_*.deb
(cd "$build_dir" && cpack -G DEB >/dev/null)
ls "$build_dir"/lullaway_*.deb
ls "$build_dir"/lullaway-replay_*.deb
ls "$build_dir"/lullaway-board_*.deb
