#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, ASan + UBSan) in build-fuzz and runs each one for
# FUZZ_SECONDS (default 30), one after the other, on a copy of its seed corpus. Prints, per
# target, the executions, the new coverage units and the crashes; exits nonzero on any crash.
#   FUZZ_SECONDS=600 scripts/fuzz.sh                 longer runs
#   FUZZ_TARGETS="fuzz_text fuzz_url" scripts/fuzz.sh  a subset
#   FUZZ_KEEP=dir scripts/fuzz.sh                    keep the grown corpora and crash inputs there
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-30}

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DLECDL_FUZZ=ON -DLECDL_BENCH=OFF >/dev/null
cmake --build build-fuzz -j"$(( $(nproc) < 2 ? $(nproc) : 2 ))"

targets=${FUZZ_TARGETS:-$(cd fuzz/corpus && ls)}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failed=0
printf '%-22s %8s %12s %10s %8s %8s\n' target seconds executions exec/s new-units crashes
for target in $targets; do
  # The repository's seeds stay as they are: the run grows a copy.
  mkdir -p "$work/$target/corpus" "$work/$target/crashes"
  cp fuzz/corpus/"$target"/* "$work/$target/corpus/"
  log="$work/$target/log"
  status=0
  "build-fuzz/bin/$target" "$work/$target/corpus" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
    -print_final_stats=1 -artifact_prefix="$work/$target/crashes/" >"$log" 2>&1 || status=$?

  stat() { sed -n "s/^stat::$1: *//p" "$log" | tail -1; }
  runs=$(stat number_of_executed_units)
  rate=$(stat average_exec_per_sec)
  added=$(stat new_units_added)
  crashes=$(find "$work/$target/crashes" -type f | wc -l)
  if [ "$status" -ne 0 ] && [ "$crashes" -eq 0 ]; then crashes=1; fi  # died before writing its input
  printf '%-22s %8s %12s %10s %8s %8s\n' "$target" "$seconds" "${runs:-?}" "${rate:-?}" "${added:-?}" "$crashes"
  if [ "$crashes" -ne 0 ]; then
    failed=1
    grep -m1 -A12 -E 'ERROR: |property broken|runtime error' "$log" | sed 's/^/    /' || tail -20 "$log"
    for input in "$work/$target/crashes"/*; do
      [ -f "$input" ] && echo "    input: $(od -An -c "$input" | head -3 | tr -s ' ')"
    done
  fi
  if [ -n "${FUZZ_KEEP:-}" ]; then
    mkdir -p "$FUZZ_KEEP/$target"
    cp -r "$work/$target/." "$FUZZ_KEEP/$target/"
  fi
done
exit "$failed"
