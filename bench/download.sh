#!/usr/bin/env bash
# download.sh - throughput, CPU and peak memory of `lecdl get` against curl and aria2c.
#
# Serves files of random bytes from a private nginx on 127.0.0.1 (free port, no daemon,
# its config, pid and logs in a temp dir, sendfile on) and downloads each of them,
# round-robin, with:
#   curl -s -o OUT URL
#   curl, then sync -d      (curl plus the flush to disk that lecdl does: the same guarantee)
#   aria2c -x1 -s1          (one connection)
#   aria2c -x4 -s4 -k1M     (four connections)
#   $LECDL get URL -o OUT                  (one connection, the default)
#   $LECDL get --connections 4 URL -o OUT
# every run under GNU time, the output checked byte for byte (cmp) after each run.
# Cases: SIZE_MB and SIZE2_MB at loopback speed, and CAPPED_MB from a location with
# `limit_rate RATE` (per connection, as video hosts cap each connection).
#
# Prints per tool and case: median wall seconds, MB/s, CPU seconds per GiB, peak RSS, and the
# throughput ratios against curl and aria2c, with the targets beside them:
#   uncapped: lecdl >= 0.95 x curl's throughput, CPU per GiB no more than curl's, and no more
#             than curl's followed by sync -d (the same guarantee: the file on the disk)
#   capped:   lecdl with 4 connections >= 3.5 x its 1-connection throughput and >= 0.95 x aria2c -x4;
#             one connection's CPU per GiB no more than curl followed by sync -d
#   every case: lecdl peak RSS < 30 MB
#
# Needs (installs nothing): nginx (Debian: nginx-light), curl, aria2c (aria2),
# GNU time at /usr/bin/time (time), cmp (diffutils).
#
# Usage: bash bench/download.sh            (from the repository root; build lecdl first:
#        cmake -S . -B build -G Ninja && cmake --build build --target lecdl)
# Environment (all optional):
#   SIZE_MB=1024          main file size, MiB
#   SIZE2_MB=64           second file size, MiB (0: skip)
#   RUNS=3                measured rounds of the uncapped cases (each round runs every tool once)
#   CAPPED_MB=256         file size of the capped case, MiB (0: skip the case)
#   CAPPED_RUNS=2         measured rounds of the capped case (a round takes about 40 s at 25m)
#   RATE=25m              nginx limit_rate of the capped case
#   LECDL=build/bin/lecdl
#   LECDL_BASE=dir/bin/lecdl   an earlier build to compare with in the same run (rows "base get ...")
#   ROWS="curl cursync ..."    only these rows (of curl cursync aria1 aria4 lecdl1 lecdl4 base1 base4)
#   BENCH_PARENT=dir      where the temp dir is made (default $TMPDIR or /tmp); must be a disk,
#                         not a tmpfs
#   SETTLE=2              untimed seconds before each run, after the previous output was deleted
#                         and synced, so every run starts from the same memory state
#
# Figures: MB = 10^6 bytes. Wall is read from the system clock around each run (finer than
# GNU time's %e, which is also recorded); CPU is user+sys (%U+%S) of the command and the
# processes it waited for; peak RSS is %M, the largest single process. Each cell is the
# median of its rounds. A ratio above 1 means lecdl is faster. lecdl flushes its file as it goes
# (that is what makes its downloads resumable); of the others only "curl + sync -d" syncs.
# Exit status: 0 when every run completed byte-exact, 1 otherwise (targets only printed).
set -u -o pipefail

SIZE_MB=${SIZE_MB:-1024}
SIZE2_MB=${SIZE2_MB:-64}
RUNS=${RUNS:-3}
CAPPED_MB=${CAPPED_MB:-256}
CAPPED_RUNS=${CAPPED_RUNS:-2}
RATE=${RATE:-25m}
LECDL=${LECDL:-build/bin/lecdl}
LECDL_BASE=${LECDL_BASE:-}
ROWS=${ROWS:-}
SETTLE=${SETTLE:-2}
GNU_TIME=/usr/bin/time

die() { echo "download.sh: $*" >&2; exit 1; }
log() { echo "[$(date +%H:%M:%S)] $*" >&2; }

case ${1:-} in -h|--help) sed -n "2,/^set -u/p" "$0" | sed '$ d'; exit 0 ;; "") ;; *) die "no arguments; see --help" ;; esac
for n in SIZE_MB SIZE2_MB RUNS SETTLE CAPPED_MB CAPPED_RUNS; do
  [[ ${!n} =~ ^[0-9]+$ ]] || die "$n must be a whole number"
done
[[ $RATE =~ ^[0-9]+[kKmMgG]?$ ]] || die "RATE must be an nginx size such as 25m"
((SIZE_MB >= 1)) || die "SIZE_MB must be at least 1"
((RUNS >= 1 && RUNS <= 50)) || die "RUNS must be 1..50"

# ------------------------------------------------------------------ tools --
missing=()
command -v nginx >/dev/null 2>&1 || [[ -x /usr/sbin/nginx ]] || missing+=(nginx-light)
command -v curl >/dev/null 2>&1 || missing+=(curl)
command -v aria2c >/dev/null 2>&1 || missing+=(aria2)
{ [[ -x $GNU_TIME ]] && "$GNU_TIME" -f '%M' -o /dev/null true 2>/dev/null; } || missing+=(time)
command -v cmp >/dev/null 2>&1 || missing+=(diffutils)
if ((${#missing[@]})); then
  die "missing tools; install them with: apt-get install -y ${missing[*]}"
fi
command -v nginx >/dev/null 2>&1 || PATH=$PATH:/usr/sbin
[[ -x $LECDL ]] || die "no executable at LECDL=$LECDL (build it: cmake -S . -B build -G Ninja && cmake --build build --target lecdl)"
LECDL=$(cd -- "$(dirname -- "$LECDL")" && pwd)/$(basename -- "$LECDL")
if [[ -n $LECDL_BASE ]]; then
  [[ -x $LECDL_BASE ]] || die "no executable at LECDL_BASE=$LECDL_BASE"
  LECDL_BASE=$(cd -- "$(dirname -- "$LECDL_BASE")" && pwd)/$(basename -- "$LECDL_BASE")
fi

# --------------------------------------------------------------- temp dir --
umask 022
PARENT=${BENCH_PARENT:-${TMPDIR:-/tmp}}
TMP=$(mktemp -d "$PARENT/lecdl-bench.XXXXXX") || die "cannot make a temp dir under $PARENT"
chmod 755 "$TMP"   # nginx workers may run as another user
NGINX_PID=
stop_nginx() {
  [[ -n $NGINX_PID ]] || return 0
  kill -TERM "$NGINX_PID" 2>/dev/null
  for _ in $(seq 50); do kill -0 "$NGINX_PID" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$NGINX_PID" 2>/dev/null && kill -KILL "$NGINX_PID" 2>/dev/null
  wait "$NGINX_PID" 2>/dev/null
  NGINX_PID=
}
cleanup() {
  local rc=$?
  trap - EXIT INT TERM
  stop_nginx
  [[ -n ${TMP:-} && -d $TMP ]] && rm -rf -- "$TMP"
  exit "$rc"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

FSTYPE=$(df -PT "$TMP" | awk 'NR==2{print $2}')
[[ $FSTYPE == tmpfs ]] && log "WARNING: $PARENT is a tmpfs: this measures memory, not the disk (set BENCH_PARENT)"
mkdir -p "$TMP"/{www,out,logs,nginx-tmp}

SIZES=("$SIZE_MB")
((SIZE2_MB > 0 && SIZE2_MB != SIZE_MB)) && SIZES+=("$SIZE2_MB")
FILES=("${SIZES[@]}")
((CAPPED_MB > 0)) && [[ " ${SIZES[*]} " != *" $CAPPED_MB "* ]] && FILES+=("$CAPPED_MB")
for s in "${FILES[@]}"; do
  log "making $s MiB of random bytes"
  head -c $((s * 1048576)) /dev/urandom >"$TMP/www/f$s.bin" || die "cannot write the $s MiB file"
done
TOKEN=$RANDOM$RANDOM$RANDOM
echo "$TOKEN" >"$TMP/www/ok.txt"
sync

# ------------------------------------------------------------------ nginx --
write_conf() {
  local v; v=$(nginx -V 2>&1)
  {
    echo "worker_processes 1;"
    echo "pid $TMP/logs/nginx.pid;"
    echo "error_log $TMP/logs/error.log warn;"
    echo "events { worker_connections 64; }"
    echo "http {"
    echo "  client_body_temp_path $TMP/nginx-tmp/body;"
    [[ $v == *--without-http_proxy_module* ]]   || echo "  proxy_temp_path $TMP/nginx-tmp/proxy;"
    [[ $v == *--without-http_fastcgi_module* ]] || echo "  fastcgi_temp_path $TMP/nginx-tmp/fastcgi;"
    [[ $v == *--without-http_uwsgi_module* ]]   || echo "  uwsgi_temp_path $TMP/nginx-tmp/uwsgi;"
    [[ $v == *--without-http_scgi_module* ]]    || echo "  scgi_temp_path $TMP/nginx-tmp/scgi;"
    cat <<EOF
  default_type application/octet-stream;
  access_log $TMP/logs/access.log;
  sendfile on;
  tcp_nopush on;
  server {
    listen 127.0.0.1:$PORT;
    root $TMP/www;
    location /capped/ {
      alias $TMP/www/;
      limit_rate $RATE;
    }
  }
}
EOF
  } >"$TMP/nginx.conf"
}
port_busy() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
start_nginx() {
  for _ in $(seq 20); do
    PORT=$((20000 + RANDOM % 40000))
    port_busy "$PORT" && continue
    write_conf
    nginx -e "$TMP/logs/error.log" -p "$TMP/" -c "$TMP/nginx.conf" -g 'daemon off;' \
      </dev/null >>"$TMP/logs/nginx.out" 2>&1 &
    NGINX_PID=$!
    for _ in $(seq 50); do
      [[ $(curl -fsS --max-time 1 "http://127.0.0.1:$PORT/ok.txt" 2>/dev/null) == "$TOKEN" ]] && return 0
      kill -0 "$NGINX_PID" 2>/dev/null || break
      sleep 0.1
    done
    stop_nginx
  done
  cat "$TMP/logs/error.log" "$TMP/logs/nginx.out" >&2 2>/dev/null
  die "could not start nginx on a free port (is $PARENT readable by the nginx workers?)"
}
start_nginx
BASE=http://127.0.0.1:$PORT
log "nginx pid $NGINX_PID on $BASE (temp dir $TMP, $FSTYPE)"

# ---------------------------------------------------------------- harness --
O=$TMP/out
OUT=$O/out.bin
TOOLS=(curl cursync aria1 aria4 lecdl1 lecdl4)
[[ -n $LECDL_BASE ]] && TOOLS+=(base1 base4)
[[ -n $ROWS ]] && read -r -a TOOLS <<<"$ROWS"
CAPPED_TOOLS=("${TOOLS[@]}")
declare -A LABEL=([curl]="curl -s -o" [cursync]="curl + sync -d" [aria1]="aria2c -x1 -s1"
  [aria4]="aria2c -x4 -s4" [lecdl1]="lecdl get" [lecdl4]="lecdl get --connections 4"
  [base1]="base get" [base4]="base get --connections 4")
ARIA=(aria2c -q --allow-overwrite=true --auto-file-renaming=false --file-allocation=falloc -d "$O" -o out.bin)
tool_cmd() { # tool url -> argv in CMD
  case $1 in
    curl)  CMD=(curl -s -o "$OUT" "$2") ;;
    # lecdl flushes a file before it calls it complete; this row shows what that costs curl.
    cursync) CMD=(sh -c 'curl -s -o "$1" "$2" && sync -d "$1"' sh "$OUT" "$2") ;;
    aria1) CMD=("${ARIA[@]}" -x1 -s1 "$2") ;;
    aria4) CMD=("${ARIA[@]}" -x4 -s4 -k1M "$2") ;;
    lecdl1) CMD=("$LECDL" get "$2" -o "$OUT") ;;
    lecdl4) CMD=("$LECDL" get --connections 4 "$2" -o "$OUT") ;;
    base1) CMD=("$LECDL_BASE" get "$2" -o "$OUT") ;;
    base4) CMD=("$LECDL_BASE" get --connections 4 "$2" -o "$OUT") ;;
  esac
}
clear_out() { rm -f -- "$OUT" "$OUT.lecdl-part" "$OUT.lecdl-part.tmp" "$OUT.aria2"; sync; }

declare -A WALL=() CPU=() RSS=() OK=()
FAILS=0
run_one() { # tool case path size-MiB
  local tool=$1 c=$2 path=$3 s=$4 src=$TMP/www/f$4.bin t0 t1 rc e u sy m ok=1 key=$1/$2
  tool_cmd "$tool" "$BASE$path"
  clear_out
  ((SETTLE > 0)) && sleep "$SETTLE"
  t0=$(date +%s%N)
  timeout -k 5 $((60 + s)) "$GNU_TIME" -f '%e %U %S %M' -o "$TMP/time.out" "${CMD[@]}" \
    </dev/null >"$TMP/logs/run.out" 2>&1
  rc=$?
  t1=$(date +%s%N)
  if ((rc != 0)); then
    ok=0; log "FAILED: ${LABEL[$tool]} $c: exit $rc"; tail -n 5 "$TMP/logs/run.out" >&2
  elif ! cmp -s -- "$OUT" "$src"; then
    ok=0; log "FAILED: ${LABEL[$tool]} $c: output differs from the served file"
  elif [[ $tool == lecdl* || $tool == base* ]] && [[ -e $OUT.lecdl-part ]]; then
    ok=0; log "FAILED: ${LABEL[$tool]} $c: control file left beside a complete file"
  fi
  read -r e u sy m < <(grep -E '^[0-9.]+ [0-9.]+ [0-9.]+ [0-9]+$' "$TMP/time.out" | tail -n1) || { e=0; u=0; sy=0; m=0; }
  ((ok)) || FAILS=$((FAILS + 1))
  WALL[$key]+="$(awk -v a="$t0" -v b="$t1" 'BEGIN{printf "%.4f", (b-a)/1e9}') "
  CPU[$key]+="$(awk -v u="$u" -v s="$sy" 'BEGIN{printf "%.2f", u+s}') "
  RSS[$key]+="$m "
  OK[$key]+="$ok "
  clear_out   # no dirty pages carried into the next run
}
med() { tr ' ' '\n' | awk 'NF' | sort -g | awk '{a[NR]=$1} END{if (!NR) {print "nan"; exit}; if (NR%2) print a[(NR+1)/2]; else print (a[NR/2]+a[NR/2+1])/2}'; }

# Cases: "name|url path|size MiB|rounds|tools..."
CASES=()
for s in "${SIZES[@]}"; do CASES+=("$s MiB|/f$s.bin|$s|$RUNS|${TOOLS[*]}"); done
((CAPPED_MB > 0)) && CASES+=("$CAPPED_MB MiB capped|/capped/f$CAPPED_MB.bin|$CAPPED_MB|$CAPPED_RUNS|${CAPPED_TOOLS[*]}")

# ------------------------------------------------------------------ header --
echo "download.sh  $(date '+%F %H:%M %Z')  $(uname -sr)  $(nproc) cores  $(awk '/MemTotal/{printf "%.0f GiB", $2/1048576}' /proc/meminfo)  temp dir on $FSTYPE"
echo "tools: $(curl --version | head -n1 | cut -d' ' -f1-2); $(aria2c --version | head -n1); $(nginx -v 2>&1 | cut -d' ' -f3); lecdl $("$LECDL" --version 2>&1 | head -n1)"
echo "cases: ${SIZES[*]} MiB uncapped ($RUNS rounds), $CAPPED_MB MiB at limit_rate $RATE per connection ($CAPPED_RUNS rounds); round-robin; ${SETTLE}s settle before each run; aria2c with --file-allocation=falloc"
echo

for entry in "${CASES[@]}"; do
  IFS='|' read -r c path s rounds tools <<<"$entry"
  read -r -a list <<<"$tools"
  n=${#list[@]}
  for ((r = 0; r < rounds; r++)); do
    for ((k = 0; k < n; k++)); do
      t=${list[(k + r) % n]}
      log "$c, round $((r + 1))/$rounds: ${LABEL[$t]}"
      run_one "$t" "$c" "$path" "$s"
    done
  done
done

# ------------------------------------------------------------------- table --
mbps() { awk -v b="$(($1 * 1048576))" -v w="$2" 'BEGIN{printf "%.0f", b/1e6/w}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN{if (a == "nan" || b == "nan" || b == 0) print "nan"; else printf "%.2f", a/b}'; }
printf '%-27s %-18s %9s %8s %10s %8s %9s %10s %s\n' tool case "wall s" "MB/s" "cpu s/GiB" "RSS MB" "vs curl" "vs aria2" ok
declare -A MW=() MRSS=() MCPU=()
for entry in "${CASES[@]}"; do
  IFS='|' read -r c path s rounds tools <<<"$entry"
  read -r -a list <<<"$tools"
  for t in "${list[@]}"; do
    key=$t/$c
    MW[$key]=$(med <<<"${WALL[$key]}")
    MRSS[$key]=$(awk -v k="$(med <<<"${RSS[$key]}")" 'BEGIN{printf "%.1f", k*1024/1e6}')
    MCPU[$key]=$(awk -v c="$(med <<<"${CPU[$key]}")" -v s="$s" 'BEGIN{printf "%.2f", c*1024/s}')
  done
  for t in "${list[@]}"; do
    key=$t/$c
    okc=$(tr ' ' '\n' <<<"${OK[$key]}" | awk '$1==1{g++} NF{t++} END{printf "%d/%d", g, t}')
    vc=-; va=-
    if [[ $t == lecdl1 ]]; then vc=$(ratio "${MW[curl/$c]}" "${MW[$key]}"); va=$(ratio "${MW[aria1/$c]}" "${MW[$key]}"); fi
    if [[ $t == lecdl4 ]]; then vc=$(ratio "${MW[curl/$c]}" "${MW[$key]}"); va=$(ratio "${MW[aria4/$c]}" "${MW[$key]}"); fi
    printf '%-27s %-18s %9.3f %8s %10s %8s %9s %10s %s\n' "${LABEL[$t]}" "$c" "${MW[$key]}" \
      "$(mbps "$s" "${MW[$key]}")" "${MCPU[$key]}" "${MRSS[$key]}" "$vc" "$va" "$okc"
  done
done
echo "(vs aria2: lecdl get against aria2c -x1, lecdl get --connections 4 against aria2c -x4)"
echo
verdict() { if awk "BEGIN{exit !($1)}"; then echo met; else echo MISSED; fi; }
have() { local k; for k; do [[ -n ${MW[$k]:-} && ${MW[$k]} != nan ]] || return 1; done; }
u="$SIZE_MB MiB"
if have "curl/$u" "lecdl1/$u"; then
  r=$(ratio "${MW[curl/$u]}" "${MW[lecdl1/$u]}")
  echo "target: uncapped, lecdl throughput >= 0.95 x curl's:            $r x  -> $(verdict "$r >= 0.95")"
  echo "target: uncapped, lecdl CPU per GiB <= curl's:                  ${MCPU[lecdl1/$u]} vs ${MCPU[curl/$u]} s  -> $(verdict "${MCPU[lecdl1/$u]} <= ${MCPU[curl/$u]}")"
fi
if have "cursync/$u" "lecdl1/$u"; then
  echo "target: uncapped, lecdl CPU per GiB <= curl + sync -d:          ${MCPU[lecdl1/$u]} vs ${MCPU[cursync/$u]} s  -> $(verdict "${MCPU[lecdl1/$u]} <= ${MCPU[cursync/$u]}")"
fi
k="$CAPPED_MB MiB capped"
if ((CAPPED_MB > 0)); then
  if have "lecdl1/$k" "lecdl4/$k"; then
    r4=$(ratio "${MW[lecdl1/$k]}" "${MW[lecdl4/$k]}")
    echo "target: capped, lecdl 4 connections >= 3.5 x lecdl 1:          $r4 x  -> $(verdict "$r4 >= 3.5")"
  fi
  if have "aria4/$k" "lecdl4/$k"; then
    ra=$(ratio "${MW[aria4/$k]}" "${MW[lecdl4/$k]}")
    echo "target: capped, lecdl 4 connections >= 0.95 x aria2c -x4:      $ra x  -> $(verdict "$ra >= 0.95")"
  fi
  if have "cursync/$k" "lecdl1/$k"; then
    echo "target: capped, lecdl CPU per GiB <= curl + sync -d:            ${MCPU[lecdl1/$k]} vs ${MCPU[cursync/$k]} s  -> $(verdict "${MCPU[lecdl1/$k]} <= ${MCPU[cursync/$k]}")"
  fi
fi
# Against the earlier build: throughput within noise (0.95) and CPU per GiB no more than 5 % above.
for entry in "${CASES[@]}"; do
  IFS='|' read -r c _ <<<"$entry"
  for n in 1 4; do
    have "base$n/$c" "lecdl$n/$c" || continue
    rb=$(ratio "${MW[base$n/$c]}" "${MW[lecdl$n/$c]}")
    printf 'vs base: %-18s %s connection(s): throughput %s x, CPU per GiB %s vs %s s  -> %s\n' "$c" "$n" "$rb" \
      "${MCPU[lecdl$n/$c]}" "${MCPU[base$n/$c]}" "$(verdict "$rb >= 0.95 && ${MCPU[lecdl$n/$c]} <= 1.05 * ${MCPU[base$n/$c]}")"
  done
done
worst=0
for key in "${!MRSS[@]}"; do [[ $key == lecdl* ]] && worst=$(awk -v a="$worst" -v b="${MRSS[$key]}" 'BEGIN{print (b > a) ? b : a}'); done
echo "target: lecdl peak RSS < 30 MB in every case:                   $worst MB  -> $(verdict "$worst < 30")"
echo "(medians; MB = 10^6 bytes; ratios are of throughput, above 1 = lecdl faster)"
((FAILS == 0)) || { log "done, with $FAILS failed runs (see FAILED above)"; exit 1; }
log "done"
