#!/usr/bin/env bash
# Builds the programs (no tests, no benchmarks) and packs them in build-deb/ as two .debs:
# lecdl (the command line and the window) and lecdl-demo-site.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-deb -G Ninja -DCMAKE_BUILD_TYPE=Release -DLECDL_TESTS=OFF
cmake --build build-deb -j"$(nproc)"
(cd build-deb && cpack -G DEB)
ls build-deb/*.deb
