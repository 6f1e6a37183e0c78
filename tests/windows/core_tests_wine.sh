#!/usr/bin/env bash
# The test programs of the Windows build (ctest runs them through Wine, the toolchain's emulator)
# in a new and empty Wine prefix. The C++ runtime and Qt DLLs are found through WINEPATH, as the
# zip would carry them beside the programs.
# Usage: core_tests_wine.sh [BUILD_DIR]   (default build-windows; ctest arguments may follow)
set -euo pipefail
build=$(realpath "${1:-build-windows}")
shift || true
work=$(mktemp -d)
export WINEPREFIX=$work/wineprefix WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY all_proxy ALL_PROXY no_proxy
trap 'wineserver -k 2>/dev/null; wineserver -w 2>/dev/null; rm -rf "$work"' EXIT

# The Qt prefix the build was configured with, for the Qt DLLs of the window's tests.
qt_bin=$(sed -n 's/^LECDL_WINDOWS_PREFIX:[A-Z]*=//p' "$build/CMakeCache.txt" | tr ';' '\n' | grep qtbase | head -1)/bin
dirs=(/usr/lib/gcc/x86_64-w64-mingw32/12-posix /usr/x86_64-w64-mingw32/lib "$qt_bin")
WINEPATH=$(for d in "${dirs[@]}"; do printf 'Z:%s;' "${d//\//\\}"; done)
export WINEPATH
wineboot -i >/dev/null 2>&1
cd "$build"
ctest --output-on-failure -j"$(nproc)" "$@"
