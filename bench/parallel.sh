#!/usr/bin/env bash
# parallel.sh - several episodes at once: `lecdl download --parallel 4` against aria2c with four
# files at once over the same video addresses, and against `lecdl download` one at a time.
#
# lecdl-demo-site serves a series of 16 episodes whose videos are VIDEO_MB MiB each (default 8),
# every video answer capped at RATE bytes a second (default 25000000, 25 MB/s), as a video host
# that caps each connection does. Round-robin for ROUNDS rounds (default 2), each under GNU time:
#   lecdl download ID --range 1-16 --parallel 4 -o DIR
#   aria2c -j4 -x1 -s1 -i LIST -d DIR        (LIST: the 16 video addresses, from `lecdl list`)
#   lecdl download ID --range 1-16 -o DIR    (one at a time)
# Every run's 16 files are checked against the served bytes (the same checksums for every tool).
# The lecdl runs include reading the series page and its 16 address pages; aria2c is handed the
# addresses.
#
# Prints per tool: median wall seconds, MB/s, CPU seconds per GiB; then the ratios and the
# targets beside them:
#   lecdl --parallel 4 throughput >= 0.95 x aria2c -j4's, >= 3.5 x lecdl one at a time, and
#   its CPU per GiB no more than aria2c's.
#
# Needs: aria2c (installed with apt-get install -y aria2 when missing and this runs as root),
# GNU time at /usr/bin/time (time). Usage: bash bench/parallel.sh (from the repository root;
# build first: cmake --build build --target lecdl lecdl-demo-site)
# Environment (all optional): BIN=build/bin, ROUNDS=2, RATE=25000000, VIDEO_MB=8,
#   BENCH_PARENT=dir (where the scratch folder is made; default $TMPDIR or /tmp)
# Exit status: 0 when every run completed byte-exact, 1 otherwise (targets only printed).
set -u -o pipefail
BIN=${BIN:-build/bin}
ROUNDS=${ROUNDS:-2}
RATE=${RATE:-25000000}
VIDEO_MB=${VIDEO_MB:-8}
SERIES=400012000
EPISODES=16
GNU_TIME=/usr/bin/time

die() { echo "parallel.sh: $*" >&2; exit 1; }
log() { echo "[$(date +%H:%M:%S)] $*" >&2; }
case ${1:-} in -h|--help) sed -n "2,/^set -u/p" "$0" | sed '$ d'; exit 0 ;; "") ;; *) die "no arguments; see --help" ;; esac
for n in ROUNDS RATE VIDEO_MB; do [[ ${!n} =~ ^[0-9]+$ ]] && ((${!n} >= 1)) || die "$n must be a whole number from 1"; done

if ! command -v aria2c >/dev/null 2>&1; then
  if [[ $(id -u) == 0 ]] && command -v apt-get >/dev/null 2>&1; then
    log "installing aria2"
    apt-get install -y aria2 >/dev/null 2>&1 || die "apt-get install -y aria2 failed"
  else
    die "aria2c is missing; install it with: apt-get install -y aria2"
  fi
fi
{ [[ -x $GNU_TIME ]] && "$GNU_TIME" -f '%M' -o /dev/null true 2>/dev/null; } || die "GNU time is missing: apt-get install -y time"
[[ -x $BIN/lecdl && -x $BIN/lecdl-demo-site ]] || die "build lecdl and lecdl-demo-site first (BIN=$BIN)"
BIN=$(cd "$BIN" && pwd)

PARENT=${BENCH_PARENT:-${TMPDIR:-/tmp}}
work=$(mktemp -d "$PARENT/lecdl-parallel.XXXXXX") || die "cannot make a scratch folder under $PARENT"
site_pid=""
cleanup() {
  [[ -n $site_pid ]] && kill "$site_pid" 2>/dev/null && wait "$site_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT

source "$(dirname "$0")/../scripts/serve-local.sh"
serve_local "$work/site.out" "$BIN/lecdl-demo-site" --port 0 --rate-limit "$RATE" --video-size $((VIDEO_MB * 1048576)) ||
  die "the demo site did not start: $(cat "$work/site.out")"
site_pid=$served_pid
hosts_ini "$served_at" >"$work/ini.ini"
lecdl() { "$BIN/lecdl" --config "$work/ini.ini" "$@"; }

lecdl list "$SERIES" --range 1-$EPISODES 2>/dev/null | cut -f2 >"$work/list.txt"
(($(wc -l <"$work/list.txt") == EPISODES)) || die "the series did not list $EPISODES addresses"
# The served bytes' checksums, once, uncapped by nothing but the site: every run must match them.
mkdir -p "$work/ref"
aria2c -q -j4 -x1 -s1 -d "$work/ref" -i "$work/list.txt" || die "aria2c could not fetch the reference files"
(cd "$work/ref" && sha256sum -- * | cut -d' ' -f1 | sort) >"$work/ref.sums"

declare -A LABEL=([par]="lecdl download --parallel 4" [aria]="aria2c -j4 -x1 -i LIST" [one]="lecdl download (one at a time)")
declare -A WALL=() CPU=()
FAILS=0
run_one() {  # run_one TOOL
  local tool=$1 out=$work/out t0 t1 u s
  rm -rf "$out" && mkdir -p "$out" && sync
  case $tool in
    par) cmd=("$BIN/lecdl" --config "$work/ini.ini" download "$SERIES" --range 1-$EPISODES --parallel 4 -o "$out") ;;
    one) cmd=("$BIN/lecdl" --config "$work/ini.ini" download "$SERIES" --range 1-$EPISODES -o "$out") ;;
    aria) cmd=(aria2c -q -j4 -x1 -s1 --allow-overwrite=true --auto-file-renaming=false --file-allocation=falloc
      -d "$out" -i "$work/list.txt") ;;
  esac
  t0=$(date +%s%N)
  "$GNU_TIME" -f '%U %S' -o "$work/time.out" "${cmd[@]}" </dev/null >/dev/null 2>"$work/run.err"
  local rc=$?
  t1=$(date +%s%N)
  if ((rc != 0)); then
    log "FAILED: ${LABEL[$tool]}: exit $rc"; tail -n 3 "$work/run.err" >&2; FAILS=$((FAILS + 1))
  elif ! diff -q <(find "$out" -name '*.flv' -exec sha256sum {} + | cut -d' ' -f1 | sort) "$work/ref.sums" >/dev/null; then
    log "FAILED: ${LABEL[$tool]}: the files differ from the served ones"; FAILS=$((FAILS + 1))
  fi
  read -r u s < <(tail -n1 "$work/time.out")
  WALL[$tool]+="$(awk -v a="$t0" -v b="$t1" 'BEGIN{printf "%.4f", (b-a)/1e9}') "
  CPU[$tool]+="$(awk -v u="$u" -v s="$s" 'BEGIN{printf "%.2f", u+s}') "
}
med() { tr ' ' '\n' | awk 'NF' | sort -g | awk '{a[NR]=$1} END{if (!NR) {print "nan"; exit}; if (NR%2) print a[(NR+1)/2]; else print (a[NR/2]+a[NR/2+1])/2}'; }

TOOLS=(par aria one)
echo "parallel.sh  $(date '+%F %H:%M %Z')  $(uname -sr)  $(nproc) cores"
echo "series $SERIES: $EPISODES episodes of $VIDEO_MB MiB at $RATE bytes/s per connection; $ROUNDS rounds, round-robin; $(aria2c --version | head -n1)"
echo
for ((r = 0; r < ROUNDS; r++)); do
  for ((k = 0; k < ${#TOOLS[@]}; k++)); do
    t=${TOOLS[(k + r) % ${#TOOLS[@]}]}
    log "round $((r + 1))/$ROUNDS: ${LABEL[$t]}"
    run_one "$t"
  done
done

bytes=$((EPISODES * VIDEO_MB * 1048576))
declare -A MW=() MC=()
printf '%-34s %9s %8s %10s\n' tool "wall s" "MB/s" "cpu s/GiB"
for t in "${TOOLS[@]}"; do
  MW[$t]=$(med <<<"${WALL[$t]}")
  MC[$t]=$(awk -v c="$(med <<<"${CPU[$t]}")" -v b="$bytes" 'BEGIN{printf "%.2f", c*1073741824/b}')
  printf '%-34s %9.3f %8.1f %10s\n' "${LABEL[$t]}" "${MW[$t]}" "$(awk -v b="$bytes" -v w="${MW[$t]}" 'BEGIN{print b/1e6/w}')" "${MC[$t]}"
done
ratio() { awk -v a="$1" -v b="$2" 'BEGIN{if (b == 0) print "nan"; else printf "%.2f", a/b}'; }
verdict() { if awk "BEGIN{exit !($1)}"; then echo met; else echo MISSED; fi; }
va=$(ratio "${MW[aria]}" "${MW[par]}")
vo=$(ratio "${MW[one]}" "${MW[par]}")
echo
echo "target: --parallel 4 throughput >= 0.95 x aria2c -j4:        $va x  -> $(verdict "$va >= 0.95")"
echo "target: --parallel 4 throughput >= 3.5 x one at a time:      $vo x  -> $(verdict "$vo >= 3.5")"
echo "target: --parallel 4 CPU per GiB <= aria2c's:                ${MC[par]} vs ${MC[aria]} s  -> $(verdict "${MC[par]} <= ${MC[aria]}")"
echo "(medians; MB = 10^6 bytes; ratios are of throughput, above 1 = lecdl faster)"
((FAILS == 0)) || { log "done, with $FAILS failed runs (see FAILED above)"; exit 1; }
log "done"
