#!/usr/bin/env bash
# run-all.sh - every benchmark in one run: the text benchmark (Google Benchmark), the download
# benchmark against curl and aria2c (bench/download.sh) and the series-resolution benchmark
# (bench/resolve.sh), the re-run of a finished series (bench/rerun.sh) and several episodes at
# once against aria2c (bench/parallel.sh). Builds what they need first. Each prints its own figures and targets.
#
# Needs: the build dependencies (scripts/install-deps.sh) and, for the downloads, nginx-light,
# curl, aria2 and time (apt-get install -y nginx-light curl aria2 time).
# Usage: bash bench/run-all.sh      (from anywhere; takes about 10 minutes on 2 cores)
# Environment: BUILD=build (build directory); the knobs of download.sh and resolve.sh pass through,
# LECDL_BASE among them: an earlier build's lecdl, compared with this one in the same run.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD" --target lecdl lecdl-demo-site bench_text

status=0
echo "== text =="
"$BUILD/bin/bench_text" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true || status=1
echo
echo "== download =="
LECDL=$BUILD/bin/lecdl bash bench/download.sh || status=1
echo
echo "== resolve =="
BIN=$BUILD/bin bash bench/resolve.sh || status=1
echo
echo "== rerun =="
BIN=$BUILD/bin bash bench/rerun.sh || status=1
echo
echo "== parallel =="
BIN=$BUILD/bin bash bench/parallel.sh || status=1
exit "$status"
