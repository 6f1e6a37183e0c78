#!/usr/bin/env bash
# Builds lecdl and runs every test: a normal build, then AddressSanitizer + UBSan, then the
# thread checks (ThreadSanitizer) of the page fetches and their parallel pool, the series reading
# and search, the engine, the download commands and the window's worker/GUI hand-over, then
# every fuzz target for a short bounded time (FUZZ_SECONDS, default 20).
set -euo pipefail
cd "$(dirname "$0")/.."
# Everything here talks to servers on this machine; a proxy from the environment would take those
# requests elsewhere.
unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY all_proxy ALL_PROXY
jobs=$(nproc)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$jobs"
(cd build && ctest --output-on-failure -j"$jobs")

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLECDL_SANITIZE=ON -DLECDL_BENCH=OFF
cmake --build build-asan -j"$jobs"
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j"$jobs")

tsan_tests=(net_fetch_tests scrape_tests download_tests download_command_tests ui_run_tests ui_start_up_tests ui_close_tests)
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLECDL_TSAN=ON -DLECDL_BENCH=OFF
cmake --build build-tsan -j"$jobs" --target "${tsan_tests[@]}"
for test in "${tsan_tests[@]}"; do
  echo "== ThreadSanitizer: $test"
  QT_QPA_PLATFORM=offscreen TSAN_OPTIONS="halt_on_error=1 suppressions=$PWD/tests/tsan.supp" \
    "build-tsan/bin/$test" >"build-tsan/$test.log" 2>&1 || { tail -60 "build-tsan/$test.log"; exit 1; }
  tail -1 "build-tsan/$test.log"
done

FUZZ_SECONDS=${FUZZ_SECONDS:-20} bash scripts/fuzz.sh
