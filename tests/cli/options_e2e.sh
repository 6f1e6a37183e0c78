#!/usr/bin/env bash
# End to end: the options that change how lecdl fetches (-v, --limit-rate, --retries, --timeout,
# --proxy and the proxy variables, --number), against lecdl-demo-site and lecdl-test-host.
# Usage: options_e2e.sh BIN_DIR
set -uo pipefail
bin=$1
# The proxy cases set their own variables; one from the caller would take every request elsewhere.
unset http_proxy https_proxy all_proxy no_proxy HTTPS_PROXY ALL_PROXY NO_PROXY
source "$(dirname "$0")/demo_site.sh"

pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done; cleanup' EXIT
start_host() {  # start_host NAME ARGS...: lecdl-test-host ARGS on a free port; its host:port in $NAME
  local name=$1; shift
  serve_local "$work/$name.out" "$bin/lecdl-test-host" "$@"
  pids+=("$served_pid")
  [ -n "$served_at" ] || { echo "lecdl-test-host $* did not start"; exit 1; }
  printf -v "$name" '%s' "$served_at"
}
start_host proxy proxy
start_host silent silent
start_host big bytes 4194304  # 4 MiB

hosts_ini "$host" >"$work/ini.ini"
hosts_ini "$silent" >"$work/silent.ini"
run() {  # run ARGS...: status in $status, output in $work/out and $work/err, seconds in $took
  local start=$SECONDS
  "$bin/lecdl" --config "$work/ini.ini" "$@" </dev/null >"$work/out" 2>"$work/err"
  status=$?
  took=$((SECONDS - start))
  # A sanitizer's report ends a run with the status of a failure: looked for on its own.
  if grep -qE "Sanitizer|runtime error:" "$work/err"; then
    echo "FAIL sanitizer report: lecdl $*"; cat "$work/err"; failures=$((failures + 1))
  fi
}
said() { grep -qF -- "$1" "$work/err"; }
proxied() { grep -c "$1" "$work/proxy.out"; }

# -v: every request and its answer, the options taken before or after the command; -v is not
# the version.
run -v list 400004700
check "-v: the series request" said "> GET http://$host/serie_400004700.shtml"
check "-v: its status" said "< 200 GET http://$host/serie_400004700.shtml"
check "-v: the address pages and the counter" bash -c "grep -q 'videourl_400004700_5' '$work/err' && grep -q 'usage/count.php' '$work/err'"
run list 999999999 --verbose
check "--verbose after the command: a 404 shown" said "< 404 GET http://$host/serie_999999999.shtml"
run get "http://$host/v/400004700_1.flv" -o "$work/one.flv" -v
check "-v: the engine's transfer" said "< 200 GET http://$host/v/400004700_1.flv"
run
check "lecdl alone: bad usage" test "$status" -eq 2
run -v
check "lecdl -v is no version: bad usage" test "$status" -eq 2
"$bin/lecdl" --version >"$work/out" 2>&1
check "--version still prints the version" grep -q '[0-9]' "$work/out"
run foo 400004700
check "an unknown command: exit 2" test "$status" -eq 2
check "an unknown command is named" said "unknown command: foo"

# A word the program does not know is named as typed, with the nearest one it has; every such
# message starts with "lecdl: " and the run is bad usage, before anything is read.
while IFS='|' read -r args message; do
  read -ra argv <<<"$args"
  run "${argv[@]}"
  check "$args: exit 2" test "$status" -eq 2
  check "$args: says \"$message\"" grep -qxF -- "$message" "$work/err"
  check "$args: nothing fetched" bash -c "! grep -q GET '$work/err'"
done <<EOF
--bogus list 400004700|lecdl: unknown option: --bogus
--verbos list 400004700|lecdl: unknown option: --verbos (did you mean --verbose?)
list 400004700 --rang 2-3|lecdl: unknown option: --rang (did you mean --range?)
downlaod 400004700|lecdl: unknown command: downlaod (did you mean download?)
list 400004700 -x|lecdl: unknown option: -x
get http://$host/v/400004700_1.flv -O f|lecdl: unknown option: -O (did you mean -o?)
list 400004700 --connections 2|lecdl: list takes no --connections (batch, download, get, update do)
list|lecdl: URL is required
EOF
run -v list 400004700 --range=2-3 --jobs 2
check "options with their values in one word or the next are known: exit 0" test "$status" -eq 0

# --limit-rate: bad forms are bad usage before anything is fetched; a good one holds a 4 MiB file
# to about 4 s at 1M.
while IFS='|' read -r rate; do
  run get "http://$big/f.bin" -o "$work/bad-rate.bin" --limit-rate "$rate"
  check "--limit-rate '$rate': exit 2" test "$status" -eq 2
  check "--limit-rate '$rate': says the forms" said "--limit-rate takes"
  check "--limit-rate '$rate': nothing written" test ! -e "$work/bad-rate.bin"
done <<'EOF'

0
1.5M
2MB
-1
k
M1
99999999999G
EOF
start=$(date +%s%N)
run --limit-rate 1M get "http://$big/f.bin" -o "$work/limited.bin"
ms=$((($(date +%s%N) - start) / 1000000))
check "--limit-rate 1M: exit 0" test "$status" -eq 0
check "--limit-rate 1M: the 4 MiB file complete" test "$(stat -c %s "$work/limited.bin" 2>/dev/null)" = 4194304
check "--limit-rate 1M: 4 MiB took ${ms} ms (at least 3500)" test "$ms" -ge 3500

# --proxy and the variables: the proxy sees every request, the engine's too; no_proxy bypasses it.
run download 400004700 --range 1-1 -o "$work/via" --proxy "http://$proxy"
check "--proxy: download done" test "$status" -eq 0
check "--proxy: series page through it" test "$(proxied "GET http://$host/serie_400004700.shtml")" -ge 1
check "--proxy: address page through it" test "$(proxied "videourl_400004700_1.shtml")" -ge 1
check "--proxy: counter through it" test "$(proxied "usage/count.php")" -ge 1
check "--proxy: the video through it" test "$(proxied "GET http://$host/v/400004700_1.flv")" -ge 1
while IFS='|' read -r label variables expect; do
  before=$(proxied "serie_400034567")
  env $variables "$bin/lecdl" --config "$work/ini.ini" list 400034567 </dev/null >"$work/out" 2>"$work/err"
  status=$?
  after=$(proxied "serie_400034567")
  check "$label: exit 0" test "$status" -eq 0
  check "$label: $expect request(s) through the proxy" test $((after - before)) -eq "$expect"
done <<EOF
http_proxy|http_proxy=http://$proxy|1
http_proxy with no_proxy|http_proxy=http://$proxy no_proxy=127.0.0.1|0
no variable|LECDL_NONE=1|0
EOF
run list 400034567 --proxy "http://127.0.0.1:1"
check "--proxy that is down: exit 1, not success" test "$status" -eq 1

# --no-proxy and --proxy "": no proxy at all, whatever the variables say; the engine's transfers
# too. The proxy's log must not grow.
nothing_proxied() {  # nothing_proxied LABEL VARIABLES ARGS...: runs lecdl; checks exit 0 and the proxy untouched
  local label=$1 variables=$2; shift 2
  local before after
  before=$(wc -l <"$work/proxy.out")
  env $variables "$bin/lecdl" --config "$work/ini.ini" "$@" </dev/null >"$work/out" 2>"$work/err"
  status=$?
  after=$(wc -l <"$work/proxy.out")
  check "$label: exit 0" test "$status" -eq 0
  check "$label: nothing through the proxy" test "$after" -eq "$before"
}
nothing_proxied "--no-proxy over http_proxy" "http_proxy=http://$proxy" --no-proxy list 400034567
nothing_proxied "--no-proxy after the command, over all_proxy" "all_proxy=http://$proxy ALL_PROXY=http://$proxy" \
  list 400034567 --no-proxy
nothing_proxied "--proxy \"\" over http_proxy" "http_proxy=http://$proxy" list 400034567 --proxy ""
nothing_proxied "--no-proxy: a download, the video included" "http_proxy=http://$proxy" \
  download 400004700 --range 2-2 -o "$work/direct" --no-proxy
check "--no-proxy: the video saved" test "$(find "$work/direct" -name '*.flv' -size +0 | wc -l)" -eq 1
before=$(wc -l <"$work/proxy.out")
env http_proxy="http://$proxy" "$bin/lecdl" --config "$work/ini.ini" list 400034567 </dev/null >/dev/null 2>&1
check "the same variable without --no-proxy: through the proxy" test "$(wc -l <"$work/proxy.out")" -gt "$before"
run list 400034567 --no-proxy --proxy "http://$proxy"
check "--no-proxy with --proxy: exit 2" test "$status" -eq 2
check "--no-proxy with --proxy: said" said "lecdl: --no-proxy and --proxy URL say opposite things: give one"
run list 400034567 --no-proxy --proxy ""
check "--no-proxy with --proxy \"\": they agree, exit 0" test "$status" -eq 0

# --number: positions of the series page, padded to its count; off, names stay as they are; a
# file saved before under its plain name is the episode's still (not fetched again).
run download 400090123 --range 9-10 -o "$work/num" --number
check "--number: exit 0" test "$status" -eq 0
check "--number: 09 and 10 of 13" test -f "$work/num/有机合成习题精讲/09 第9讲.flv" -a -f "$work/num/有机合成习题精讲/10 第10讲.flv"
run batch 400004700 -o "$work/bnum" --number
check "batch --number: 1 of 5, no padding" test -f "$work/bnum/中国古代史专题/1 先秦时期.flv" -a -f "$work/bnum/中国古代史专题/5 宋元明清.flv"
run download 400090123 --range 9-9 -o "$work/plain"
check "no --number: the plain name" test -f "$work/plain/有机合成习题精讲/第9讲.flv"
run download 400090123 --range 9-9 -o "$work/plain" --number
check "--number over a plain save: already complete" said "1 already complete"
check "--number over a plain save: no second copy" test "$(find "$work/plain" -name '*.flv' | wc -l)" -eq 1

# --timeout: a silent site ends a page fetch within it; the engine gives a silent host up after
# S without a byte, and --retries bounds how often it tries again.
start=$SECONDS
"$bin/lecdl" --config "$work/silent.ini" list 400004700 --timeout 1 </dev/null >"$work/out" 2>"$work/err"
status=$?
check "--timeout 1, silent site: exit 1" test "$status" -eq 1
check "--timeout 1, silent site: over within 5 s" test $((SECONDS - start)) -le 5
run -v get "http://$silent/v/x.flv" -o "$work/silent.flv" --timeout 1 --retries 1
check "--timeout 1 --retries 1, silent host: exit 1" test "$status" -eq 1
check "--timeout 1 --retries 1, silent host: two tries" test "$(grep -c '^> GET' "$work/err")" -eq 2
check "--timeout 1 --retries 1, silent host: over within 8 s" test "$took" -le 8

# --retries against answers of 503: one try too few fails, enough succeeds.
serve_local "$work/faulty.out" "$bin/lecdl-demo-site" --port 0 --fault status:503,times=2@400004700_2
pids+=("$served_pid")
faulty=$served_at
run get "http://$faulty/v/400004700_2.flv" -o "$work/r1.flv" --retries 1 -v
check "--retries 1, two 503s: exit 1" test "$status" -eq 1
check "--retries 1: the 503 shown" said "< 503 GET"
run get "http://$faulty/v/400004700_3.flv" -o "$work/r0.flv" --retries 0
check "--retries 0, no fault: done" test "$status" -eq 0
serve_local "$work/faulty2.out" "$bin/lecdl-demo-site" --port 0 --fault status:503,times=2@400004700_2
pids+=("$served_pid")
faulty=$served_at
run get "http://$faulty/v/400004700_2.flv" -o "$work/r2.flv" --retries 2
check "--retries 2, two 503s: done" test "$status" -eq 0

echo "$failures failure(s)"
[ "$failures" -eq 0 ]
