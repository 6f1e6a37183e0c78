#!/usr/bin/env bash
# The test programs of the Windows build (`ctest -L wine`: ctest runs them through Wine, the
# toolchain's emulator) in a new and empty Wine prefix, with the Linux demo site running for
# those that need a site (LECDL_DEMO_SITE=host:port). The C++ runtime and Qt DLLs are found
# through WINEPATH, as the zip carries them beside the programs.
# Usage: core_tests_wine.sh BUILD_DIR LINUX_BIN_DIR [ctest arguments...]
set -uo pipefail
build=$(realpath "$1")
bin=$(realpath "$2")
shift 2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../cli/demo_site.sh"
export WINEPREFIX=$work/wineprefix WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY all_proxy ALL_PROXY no_proxy
trap 'wineserver -k 2>/dev/null; wineserver -w 2>/dev/null; cleanup' EXIT
export LECDL_DEMO_SITE=$host

# The Qt prefix the build was configured with, for the Qt DLLs of the window's tests.
qt_bin=$(sed -n 's/^LECDL_WINDOWS_PREFIX:[A-Z]*=//p' "$build/CMakeCache.txt" | tr ';' '\n' | grep qtbase | head -1)/bin
dirs=(/usr/lib/gcc/x86_64-w64-mingw32/12-posix /usr/x86_64-w64-mingw32/lib "$qt_bin")
WINEPATH=$(for d in "${dirs[@]}"; do printf 'Z:%s;' "${d//\//\\}"; done)
export WINEPATH
wineboot -i >/dev/null 2>&1
cd "$build"
ctest -L wine --output-on-failure -j"$(nproc)" "$@"
