#!/usr/bin/env bash
# Configures and builds the web preset (the page, the harness and the test programs in
# WebAssembly) from the checkout SOURCE into BUILD, a folder of the native build that runs
# the browser tests, so that the tests leave the preset's own build-web/ alone.
#   build_web.sh SOURCE BUILD
set -euo pipefail
cd "$1"
export NODE_PATH=/usr/share/nodejs
cmake --preset web -B "$2" >/dev/null
cmake --build "$2" -j"$(nproc)"
