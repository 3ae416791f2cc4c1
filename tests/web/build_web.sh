#!/usr/bin/env bash
# Configures and builds the web preset (the page, the harness and the test programs in
# WebAssembly) in build-web/ of the checkout given.
set -euo pipefail
cd "$1"
export NODE_PATH=/usr/share/nodejs
cmake --preset web >/dev/null
cmake --build --preset web -j"$(nproc)"
