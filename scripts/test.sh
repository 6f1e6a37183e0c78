#!/usr/bin/env bash
# Builds lecdl and runs every test: a normal build, then AddressSanitizer + UBSan, then the
# thread checks (ThreadSanitizer) of the page fetches and their parallel pool, the series reading
# and search, the engine, the download commands and the window's worker/GUI hand-over, then
# every fuzz target for a short bounded time (FUZZ_SECONDS, default 20), then the Windows build's
# tests under Wine (LECDL_WINDOWS=off leaves the Windows stage out).
#
# The Windows build (scripts/build-windows.sh: its toolchain, its libcurl and qtbase prefixes the
# first time on a machine, then lecdl.exe) starts at once in the background at the lowest CPU
# priority, so it takes what the Linux stage leaves idle (test waits, one-core fuzzing) without
# slowing it; its tests under Wine run at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
# Everything here talks to servers on this machine; a proxy from the environment would take those
# requests elsewhere.
unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY all_proxy ALL_PROXY
jobs=$(nproc)
stage() { printf '== %s  %s (%d s in)\n' "$(date -u +%H:%M:%S)" "$*" "$SECONDS"; }

windows=${LECDL_WINDOWS:-on}
if [ "$windows" != off ]; then
  mkdir -p build-windows
  windows_log=$PWD/build-windows/build.log
  stage "Windows build started in the background, its log in $windows_log"
  # A session of its own, so that an early end of this run stops all of it.
  setsid --wait nice -n 19 bash scripts/build-windows.sh >"$windows_log" 2>&1 </dev/null &
  windows_pid=$!
  # A new session is also a scheduling group of its own where the kernel groups by session
  # (autogroup), and nice counts only inside a group: lower the group's share as well.
  echo 19 >"/proc/$windows_pid/autogroup" 2>/dev/null || true
  trap 'kill -TERM -- "-$windows_pid" 2>/dev/null || true' EXIT
fi

stage "Linux: normal build"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$jobs"
(cd build && ctest --output-on-failure -j"$jobs")

stage "Linux: AddressSanitizer + UBSan"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLECDL_SANITIZE=ON -DLECDL_BENCH=OFF
cmake --build build-asan -j"$jobs"
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j"$jobs")

stage "Linux: ThreadSanitizer"
tsan_tests=(net_fetch_tests scrape_tests download_tests download_command_tests ui_run_tests ui_start_up_tests ui_close_tests)
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLECDL_TSAN=ON -DLECDL_BENCH=OFF
cmake --build build-tsan -j"$jobs" --target "${tsan_tests[@]}"
for test in "${tsan_tests[@]}"; do
  echo "== ThreadSanitizer: $test"
  QT_QPA_PLATFORM=offscreen TSAN_OPTIONS="halt_on_error=1 suppressions=$PWD/tests/tsan.supp" \
    "build-tsan/bin/$test" >"build-tsan/$test.log" 2>&1 || { tail -60 "build-tsan/$test.log"; exit 1; }
  tail -1 "build-tsan/$test.log"
done

stage "Linux: fuzzing"
FUZZ_SECONDS=${FUZZ_SECONDS:-20} bash scripts/fuzz.sh

if [ "$windows" != off ]; then
  stage "Linux stage passed; waiting for the Windows build"
  if ! wait "$windows_pid"; then
    tail -80 "$windows_log"
    echo "the Windows build failed; its whole log: $windows_log"
    exit 1
  fi
  trap - EXIT
  grep -E '^== |built in' "$windows_log" || true
  stage "Windows: tests under Wine"
  bash scripts/test-windows.sh --built
fi
stage "every test passed"
