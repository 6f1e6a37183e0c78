#!/usr/bin/env bash
# resolve.sh - how long `lecdl list` takes to resolve a 200-episode series when every answer of
# the site is slow, with episodes fetched in parallel (the default, --jobs 8), one after another
# (--jobs 1), and as a shell loop of curl calls making the same requests.
#
# Starts lecdl-demo-site on a free loopback port with --latency-ms LATENCY_MS (every answer waits
# that long) and reads series 400012000 (200 episodes: one series page, then per episode its
# address page and one count on the usage counter, 401 requests) with:
#   lecdl list URL --jobs 8
#   lecdl list URL --jobs 1
#   curl loop: curl for the series page, then per episode curl for the address page and curl
#              for the counter, one process per request, rows printed as lecdl prints them
#   lecdl list URL --jobs 8 with a counter host that takes connections and never answers
#              (a second lecdl-demo-site that delays every answer by an hour)
# round-robin, RUNS rounds. Prints per tool the median wall seconds and episodes a second, the
# ratios, and the targets beside them:
#   Resolution of 200 episodes at 30 ms latency: at least 6 x faster than sequential, identical
#   output.
#   A counter host that never answers: the listing takes no more than the healthy one plus 2 s
#   (compared within each round), the same rows.
# Checks in every round that the parallel run's standard output (the rows) and standard error
# (the status lines) are byte for byte those of the sequential run, and that the curl loop
# printed the same rows, and so did the run with the silent counter.
#
# Needs (installs nothing): curl, cmp (diffutils).
#
# Usage: bash bench/resolve.sh         (from the repository root; build first:
#        cmake --build build --target lecdl lecdl-demo-site)
# Environment (all optional):
#   BIN=build/bin        where lecdl and lecdl-demo-site are
#   RUNS=3               measured rounds
#   LATENCY_MS=30        delay of every answer of the demo site
#   JOBS=8               --jobs of the parallel run
# Exit status: 0 when every output check passed, 1 otherwise (the target is only printed).
set -u -o pipefail

BIN=${BIN:-build/bin}
RUNS=${RUNS:-3}
LATENCY_MS=${LATENCY_MS:-30}
JOBS=${JOBS:-8}
SERIES=400012000
EPISODES=200
TARGET_RATIO=6

die() { echo "resolve.sh: $*" >&2; exit 1; }
log() { echo "[$(date +%H:%M:%S)] $*" >&2; }

case ${1:-} in -h|--help) sed -n "2,/^set -u/p" "$0" | sed '$ d'; exit 0 ;; "") ;; *) die "no arguments; see --help" ;; esac
for n in RUNS LATENCY_MS JOBS; do
  [[ ${!n} =~ ^[0-9]+$ ]] || die "$n must be a whole number"
done
((RUNS >= 1 && RUNS <= 50)) || die "RUNS must be 1..50"
((JOBS >= 1 && JOBS <= 32)) || die "JOBS must be 1..32"
for tool in curl cmp; do command -v "$tool" >/dev/null || die "needs $tool"; done
for program in lecdl lecdl-demo-site; do [ -x "$BIN/$program" ] || die "no $BIN/$program; build it first"; done

work=$(mktemp -d)
site_pid=""
silent_pid=""
cleanup() {
  [ -n "$site_pid" ] && kill "$site_pid" 2>/dev/null && wait "$site_pid" 2>/dev/null
  # The silent site sleeps in its handlers: it is ended, not asked to stop.
  [ -n "$silent_pid" ] && kill -KILL "$silent_pid" 2>/dev/null && wait "$silent_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

source "$(dirname "$0")/../scripts/serve-local.sh"
serve_local "$work/site.out" "$BIN/lecdl-demo-site" --port 0 --latency-ms "$LATENCY_MS"
site_pid=$served_pid
host=$served_at
[ -n "$host" ] || die "the demo site did not start: $(cat "$work/site.out")"
hosts_ini "$host" >"$work/ini.ini"
url="http://$host/serie_$SERIES.shtml"

serve_local "$work/silent.out" "$BIN/lecdl-demo-site" --port 0 --latency-ms 3600000
silent_pid=$served_pid
silent=$served_at
[ -n "$silent" ] || die "the silent counter host did not start: $(cat "$work/silent.out")"
hosts_ini "$host" stats="$silent" >"$work/silent.ini"

# Every request of the loop is bounded, as lecdl's are.
fetch() { curl -s --max-time 30 "$@"; }

# The same requests as `lecdl list`, in the same order, one curl process each. The titles of
# this series are plain text, so no percent-decoding is needed.
curl_loop() {
  fetch "$url" |
    sed -n 's/.*<li><a title="\([^"]*\)" href="[^"]*\/play_\([0-9_]*\)\.shtml".*/\1\t\2/p' |
    while IFS=$'\t' read -r title play; do
      page=$(fetch "http://$host/videourl_$play.shtml")
      path=${page#*cn/}
      [ "$path" = "$page" ] && path=""
      path=${path%%\"*}
      fetch -o /dev/null "http://$host/down/usage/count.php?cg=1"
      printf '%s\thttp://%s/%s\n' "$title" "$host" "$path"
    done
}

now() { date +%s.%N; }

# run NAME COMMAND...: runs it with stdout and stderr into $work/NAME.out/.err, appends the wall
# seconds to $work/NAME.times.
run() {
  local name=$1; shift
  local start end
  start=$(now)
  "$@" >"$work/$name.out" 2>"$work/$name.err"
  local status=$?
  end=$(now)
  echo "$start $end" | awk '{ printf "%.3f\n", $2 - $1 }' >>"$work/$name.times"
  return $status
}

median() { sort -g "$1" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

failures=0
for round in $(seq "$RUNS"); do
  log "round $round of $RUNS"
  run parallel "$BIN/lecdl" --config "$work/ini.ini" list "$url" --jobs "$JOBS" || { log "parallel run failed"; failures=$((failures + 1)); }
  run sequential "$BIN/lecdl" --config "$work/ini.ini" list "$url" --jobs 1 || { log "sequential run failed"; failures=$((failures + 1)); }
  run curl curl_loop
  run silent "$BIN/lecdl" --config "$work/silent.ini" list "$url" --jobs "$JOBS" || { log "run with a silent counter failed"; failures=$((failures + 1)); }
  if ! cmp -s "$work/parallel.out" "$work/sequential.out" || ! cmp -s "$work/parallel.err" "$work/sequential.err"; then
    log "round $round: parallel and sequential outputs differ"
    diff "$work/sequential.out" "$work/parallel.out" | head -5 >&2
    diff "$work/sequential.err" "$work/parallel.err" | head -5 >&2
    failures=$((failures + 1))
  fi
  rows=$(wc -l <"$work/sequential.out")
  [ "$rows" -eq "$EPISODES" ] || { log "round $round: $rows rows, not $EPISODES"; failures=$((failures + 1)); }
  cmp -s "$work/curl.out" "$work/sequential.out" || { log "round $round: the curl loop printed other rows"; failures=$((failures + 1)); }
  cmp -s "$work/silent.out" "$work/parallel.out" || { log "round $round: other rows with a silent counter"; failures=$((failures + 1)); }
done

parallel=$(median "$work/parallel.times")
sequential=$(median "$work/sequential.times")
loop=$(median "$work/curl.times")
silent_median=$(median "$work/silent.times")
status_lines=$(wc -l <"$work/sequential.err")

echo
echo "resolve: series $SERIES, $EPISODES episodes, $((1 + 2 * EPISODES)) requests, every answer delayed $LATENCY_MS ms;"
echo "median of $RUNS rounds"
printf '%-36s %10s %12s\n' "run" "wall s" "episodes/s"
for row in "lecdl list --jobs $JOBS:$parallel" "lecdl list --jobs 1:$sequential" "curl loop (one process a request):$loop" \
  "lecdl list --jobs $JOBS, silent counter:$silent_median"; do
  name=${row%:*}
  secs=${row##*:}
  printf '%-36s %10.2f %12.1f\n' "$name" "$secs" "$(awk -v n="$EPISODES" -v s="$secs" 'BEGIN { print (s > 0) ? n / s : 0 }')"
done
ratio=$(awk -v a="$sequential" -v b="$parallel" 'BEGIN { printf "%.2f", (b > 0) ? a / b : 0 }')
ratio_loop=$(awk -v a="$loop" -v b="$parallel" 'BEGIN { printf "%.2f", (b > 0) ? a / b : 0 }')
met=$(awk -v r="$ratio" -v t="$TARGET_RATIO" 'BEGIN { print (r >= t) ? "met" : "NOT met" }')
# Compared round by round: each silent-counter run against the healthy run of its own round.
silent_extra=$(paste "$work/parallel.times" "$work/silent.times" | awk '{ d = $2 - $1; if (NR == 1 || d > m) m = d } END { printf "%.2f", m }')
silent_met=$(awk -v d="$silent_extra" 'BEGIN { print (d <= 2) ? "met" : "NOT met" }')
echo
echo "parallel vs sequential: ${ratio} x faster"
echo "parallel vs curl loop:  ${ratio_loop} x faster"
if ((failures == 0)); then
  echo "outputs: parallel and sequential identical in every round ($EPISODES rows on stdout, $status_lines status lines on stderr); the curl loop printed the same rows"
else
  echo "outputs: $failures check(s) failed (see the log above)"
fi
echo "target: Resolution of $EPISODES episodes at $LATENCY_MS ms latency: at least $TARGET_RATIO x faster than sequential, identical output. -> $met"
echo "silent counter host: ${silent_median} s against ${parallel} s healthy (medians); at most ${silent_extra} s more in any round"
echo "target: a counter host that never answers adds at most 2 s to the listing, same rows. -> $silent_met"
((failures == 0))
