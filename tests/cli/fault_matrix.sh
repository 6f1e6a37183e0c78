#!/usr/bin/env bash
# The fault matrix through the lecdl program: what a user sees (exit status, messages) and what
# is on disk (byte-exact, or still marked incomplete) after refusals, missing files, a full disk
# and a kill in the middle of a download.
# Usage: fault_matrix.sh BIN_DIR
set -uo pipefail
bin=$1
work=$(mktemp -d)
site_pid=""
get_pid=""
host_pids=()
cleanup() {
  [ -n "$get_pid" ] && kill -9 "$get_pid" 2>/dev/null
  for p in "${host_pids[@]}"; do kill "$p" 2>/dev/null; done
  [ -n "$site_pid" ] && kill "$site_pid" 2>/dev/null && wait "$site_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

source "$(dirname "$0")/check.sh"
source "$(dirname "$0")/../../scripts/serve-local.sh"

# Episode 3 of 400004700 is missing; episode 1 of 400050557 trickles the first time it is asked.
# The catalogue's first series answer as hostile servers do, one way an episode.
serve_local "$work/site.out" "$bin/lecdl-demo-site" --port 0 --fault status:404@400004700_3 \
  --fault slow:400000,times=1@400050557_1 \
  --fault claim:1000000000000000@400300001_1 --fault bad-length@400300001_2 \
  --fault empty@400300002_1 --fault empty:200@400300002_2 \
  --fault gzip@400300003_1 --fault no-location@400300003_2
site_pid=$served_pid
host=$served_at
[ -n "$host" ] || { echo "demo site did not start"; cat "$work/site.out"; exit 1; }
hosts_ini "$host" >"$work/ini.ini"

run() {  # run ARGS...: sets status, err
  "$bin/lecdl" --config "$work/ini.ini" "$@" >"$work/out" 2>"$work/err"
  status=$?
  err=$(cat "$work/err")
}
done_bytes() { sed -n 's/^done=//p' "$1.lecdl-part" 2>/dev/null; }

# Refused connection.
run get "http://127.0.0.1:1/v/x.flv" -o "$work/refused.flv"
check "refused: exit 1" test "$status" -eq 1
check "refused: no file" test ! -e "$work/refused.flv"

# A series with a missing episode: the others are complete, the missing one is named.
mkdir -p "$work/save"
run download "http://$host/serie_400004700.shtml" -o "$work/save"
check "404 row: exit 1" test "$status" -eq 1
check "404 row: named with its cause" grep -q "failed: .*: HTTP status 404" "$work/err"
check "404 row: no file for it, the four others there" bash -c "ls '$work/save'/*/ | grep -c flv$ | grep -qx 4"
curl -s "http://$host/v/400004700_1.flv" -o "$work/expected1.flv"
course=$(ls "$work/save")
first=$(ls "$work/save/$course" | sort | head -1)
check "404 row: the others byte-exact" cmp -s "$work/expected1.flv" "$work/save/$course/$first"

# A full disk (a file-size limit of 1 MiB): the run fails, the file stays marked incomplete, and
# the next run without the limit completes it.
(ulimit -f 1024; "$bin/lecdl" --config "$work/ini.ini" get "http://$host/v/400050557_2.flv" -o "$work/full.flv" \
  >"$work/out" 2>"$work/err")
status=$?
check "full disk: exit 1" test "$status" -eq 1
check "full disk: marked incomplete" test -e "$work/full.flv.lecdl-part"
run get "http://$host/v/400050557_2.flv" -o "$work/full.flv"
curl -s "http://$host/v/400050557_2.flv" -o "$work/expected2.flv"
check "full disk, then room: exit 0" test "$status" -eq 0
check "full disk, then room: byte-exact" cmp -s "$work/expected2.flv" "$work/full.flv"
check "full disk, then room: marker gone" test ! -e "$work/full.flv.lecdl-part"

# Killed (SIGKILL) half-way: the next run resumes from what was flushed and ends byte-exact.
"$bin/lecdl" --config "$work/ini.ini" get "http://$host/v/400050557_1.flv" -o "$work/killed.flv" \
  >/dev/null 2>&1 &
get_pid=$!
for _ in $(seq 200); do [ "$(done_bytes "$work/killed.flv")" -gt 0 ] 2>/dev/null && break; sleep 0.05; done
kill -9 "$get_pid" 2>/dev/null; wait "$get_pid" 2>/dev/null; get_pid=""
flushed=$(done_bytes "$work/killed.flv")
check "killed: marked incomplete with bytes flushed" test "${flushed:-0}" -gt 0
run get "http://$host/v/400050557_1.flv" -o "$work/killed.flv"
curl -s "http://$host/v/400050557_1.flv" -o "$work/expected3.flv"
check "killed, run again: exit 0" test "$status" -eq 0
check "killed, run again: byte-exact" cmp -s "$work/expected3.flv" "$work/killed.flv"
check "killed, run again: marker gone" test ! -e "$work/killed.flv.lecdl-part"

# Answers that are no video: each fails with its cause named, and leaves nothing behind.
while IFS='|' read -r id cause; do
  run get "http://$host/v/$id.flv" -o "$work/$id.flv" --retries 0
  check "$id: exit 1" test "$status" -eq 1
  check "$id: says \"$cause\"" grep -qF "$cause" "$work/err"
  check "$id: no file, no control file" test ! -e "$work/$id.flv" -a ! -e "$work/$id.flv.lecdl-part"
done <<'CASES'
400300001_1|are free
400300001_2|Content-Length that is no size
400300002_1|the server sent no video
400300002_2|the server sent no video
400300003_1|the server sent the video compressed (gzip)
400300003_2|without a usable Location
CASES

# Hosts that are no web servers: one header line a second, and a line that is not HTTP.
while IFS='|' read -r mode cause; do
  serve_local "$work/$mode.out" "$bin/lecdl-test-host" "$mode"
  host_pids+=("$served_pid")
  start=$SECONDS
  run get "http://$served_at/v/x.flv" -o "$work/$mode.flv" --timeout 5 --retries 0
  check "$mode: exit 1" test "$status" -eq 1
  check "$mode: ends within its bounds" test $((SECONDS - start)) -lt 30
  check "$mode: says \"$cause\"" grep -qF "$cause" "$work/err"
  check "$mode: no file" test ! -e "$work/$mode.flv"
done <<'CASES'
slow-headers|the header block took longer than 5000 ms
not-http|the server's answer is not HTTP
CASES

# A control file that cannot be read: named, and the file beside it is not replaced.
printf 'mine' >"$work/unreadable.flv"
printf 'garbage\n' >"$work/unreadable.flv.lecdl-part"
run get "http://$host/v/400050557_3.flv" -o "$work/unreadable.flv"
check "unreadable control file: exit 1" test "$status" -eq 1
check "unreadable control file: named" grep -q "control file .*unreadable.flv.lecdl-part cannot be read" "$work/err"
check "unreadable control file: the file kept" test "$(cat "$work/unreadable.flv")" = mine

echo "$failures failed"
[ "$failures" -eq 0 ]
