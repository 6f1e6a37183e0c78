#!/usr/bin/env bash
# rerun.sh - what running `lecdl download` again over a finished series costs, against listing
# the same series, with every answer of the demo site delayed LATENCY_MS (default 30 ms).
#
# Downloads series 400012000 (200 episodes) once into a scratch folder, then, round-robin for
# RUNS rounds (default 5): `lecdl list ID`, `lecdl download ID -o DIR` again over the finished
# folder, and `lecdl update DIR` of the folder in step. Prints the median wall seconds of each,
# the differences, and the targets beside them:
#   Re-running a finished 200-episode series at 30 ms latency takes under 2 s, and every episode
#   is reported already complete.
#   Re-running `update` on a folder in step fetches no video and takes under 2 s.
#
# Needs (installs nothing): bc. Usage: bash bench/rerun.sh (from the repository root;
# build first: cmake --build build --target lecdl lecdl-demo-site)
# Environment (all optional): BIN=build/bin, RUNS=5, LATENCY_MS=30
set -euo pipefail
BIN=${BIN:-build/bin}
RUNS=${RUNS:-5}
LATENCY_MS=${LATENCY_MS:-30}
SERIES=400012000
work=$(mktemp -d)
site_pid=""
cleanup() {
  [ -n "$site_pid" ] && kill "$site_pid" 2>/dev/null && wait "$site_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

source "$(dirname "$0")/../scripts/serve-local.sh"
serve_local "$work/site.out" "$BIN/lecdl-demo-site" --port 0 --latency-ms "$LATENCY_MS" --print-requests
site_pid=$served_pid
host=$served_at
[ -n "$host" ] || { echo "demo site did not start"; exit 1; }
hosts_ini "$host" >"$work/ini.ini"
lecdl() { "$BIN/lecdl" --config "$work/ini.ini" "$@"; }

echo "first download of series $SERIES (not timed)"
lecdl download "$SERIES" -o "$work/save" >/dev/null 2>"$work/first.err" || { tail -5 "$work/first.err"; exit 1; }

seconds() {  # seconds COMMAND...: wall seconds of one run, its stderr kept in $work/last.err
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null 2>"$work/last.err"
  end=$(date +%s.%N)
  echo "$end - $start" | bc -l
}
median() { sort -n | awk '{ a[NR] = $1 } END { m = (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2; printf "%.3f", m }'; }

: >"$work/list.s"
: >"$work/rerun.s"
: >"$work/update.s"
for round in $(seq "$RUNS"); do
  echo "[$(date +%T)] round $round of $RUNS"
  seconds lecdl list "$SERIES" >>"$work/list.s"
  seconds lecdl download "$SERIES" -o "$work/save" >>"$work/rerun.s"
  grep -qE "^200 already complete(;|$)" "$work/last.err" || { echo "the re-run fetched something:"; tail -3 "$work/last.err"; exit 1; }
  videos=$(grep -c '^request GET /v/' "$work/site.out" || true)
  seconds lecdl update "$work/save" >>"$work/update.s"
  grep -qE ": 200 complete$" "$work/last.err" || { echo "the update did something:"; tail -3 "$work/last.err"; exit 1; }
  [ "$(grep -c '^request GET /v/' "$work/site.out" || true)" -eq "$videos" ] || { echo "the update fetched a video"; exit 1; }
done

list=$(median <"$work/list.s")
rerun=$(median <"$work/rerun.s")
update=$(median <"$work/update.s")
echo
echo "rerun: series $SERIES, 200 finished episodes, every answer delayed $LATENCY_MS ms; median of $RUNS rounds"
printf '%-44s %8s\n' run "wall s"
printf '%-44s %8s\n' "lecdl list ID" "$list"
printf '%-44s %8s\n' "lecdl download ID -o DIR (all complete)" "$rerun"
printf '%-44s %8s\n' "lecdl update DIR (in step)" "$update"
printf 'the re-run costs %.3f s more than the listing; every round: 200 already complete\n' "$(echo "$rerun - $list" | bc -l)"
verdict=$(echo "$rerun < 2" | bc -l)
echo "target: re-running a finished 200-episode series at 30 ms latency takes under 2 s -> $([ "$verdict" = 1 ] && echo met || echo NOT met)"
verdict=$(echo "$update < 2" | bc -l)
echo "target: update of the folder in step takes under 2 s and fetches no video -> $([ "$verdict" = 1 ] && echo met || echo NOT met)"
