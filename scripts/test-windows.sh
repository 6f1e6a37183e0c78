#!/usr/bin/env bash
# The Windows build and its tests under Wine: builds the zip (scripts/build-windows.sh), then runs
# lecdl.exe, the window and the test programs of the Windows build against the Linux demo site,
# each in a new and empty Wine prefix. Run as root or with sudo on Debian 12 (it installs its tools).
#
#   bash scripts/test-windows.sh            build, then test
#   bash scripts/test-windows.sh --built    test what scripts/build-windows.sh left in build-windows/
set -euo pipefail
cd "$(dirname "$0")/.."
unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY all_proxy ALL_PROXY
case ${1:-} in
  "") bash scripts/build-windows.sh ;;
  --built) ;;
  *) echo "usage: $0 [--built]" >&2; exit 2 ;;
esac
start=$SECONDS

# The demo site and the Linux lecdl the Windows one is compared with, from the normal build.
[ -f build/CMakeCache.txt ] || cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)" --target lecdl lecdl-demo-site

zip=build-windows/lecdl-windows-x64.zip
[ -f "$zip" ] || { echo "no $zip: run scripts/build-windows.sh first" >&2; exit 1; }
# Each script runs even when one before it failed, so that one run shows every failure.
failed=()
for script in package_check cli_wine faults_wine window_wine; do
  bash "tests/windows/$script.sh" "$zip" build/bin || failed+=("$script")
done
bash tests/windows/core_tests_wine.sh build-windows build/bin || failed+=(core_tests_wine)
if [ ${#failed[@]} -gt 0 ]; then
  echo "Windows tests under Wine failed: ${failed[*]}"
  exit 1
fi
echo "Windows tests under Wine passed in $((SECONDS - start)) s"
