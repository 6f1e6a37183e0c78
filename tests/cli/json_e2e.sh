#!/usr/bin/env bash
# End to end: --json of download, batch and get: one JSON line per episode as it ends, with the
# path written, the state, the size and the cause's stable name, so a script knows which files
# were saved and why the others were not. Against lecdl-demo-site, whose second episode of
# 400050557 answers 404.
# Usage: json_e2e.sh BIN_DIR
set -uo pipefail
bin=$(cd "$1" && pwd)
demo_site_args=(--fault status:404@400050557_2)
source "$(dirname "$0")/demo_site.sh"
hosts_ini "$host" >"$work/ini.ini"

run() {  # run ARGS...: status in $status, standard output in $work/out, errors in $work/err
  "$bin/lecdl" --config "$work/ini.ini" "$@" </dev/null >"$work/out" 2>"$work/err"
  status=$?
}
line() { sed -n "${1}p" "$work/out"; }
# field LINE NAME: the value of a string or number field of that output line.
field() { line "$1" | grep -oE "\"$2\":(\"([^\"\\\\]|\\\\.)*\"|[^,}]*)" | head -1 | cut -d: -f2- | sed 's/^"//; s/"$//'; }

run download 400050557 --range 1-3 -o "$work/save" --json
check "download --json: exit 1 (one episode failed)" test "$status" -eq 1
check "download --json: one line per episode" test "$(wc -l <"$work/out")" -eq 3
check "download --json: every line is one object" bash -c "! grep -vxE '\\{.*\\}' '$work/out'"
check "download --json: saved, with its series and position" \
  test "$(field 1 state) $(field 1 series) $(field 1 index)" = "saved 400050557 1"
first=$(field 1 path)
check "download --json: the path written is the file" test -f "$first"
check "download --json: bytes are the file's size" test "$(field 1 bytes)" -eq "$(stat -c %s "$first")"
check "download --json: no cause when saved" bash -c "sed -n 1p '$work/out' | grep -q '\"cause\":null'"
check "download --json: the failed episode" test "$(field 2 state) $(field 2 index)" = "failed 2"
check "download --json: its cause by name, the 404 at its root" test "$(field 2 root_cause)" = "http_status"
check "download --json: its file was not written" test ! -s "$(field 2 path)"

run download 400050557 --range 1-1 -o "$work/save" --json
check "download --json again: complete" test "$(field 1 state) $(field 1 path)" = "complete $first"

run batch 999 -o "$work/batch" --json
check "batch --json: a series that cannot be read is a failed line" \
  test "$(field 1 series) $(field 1 state) $(field 1 cause)" = "999 failed series_page_unread"
check "batch --json: exit 1" test "$status" -eq 1

echo "not a video" >"$work/taken.flv"
run get "http://$host/v/400050557_1.flv" -o "$work/taken.flv" --json
check "get --json: a file not ours is failed, named" test "$(field 1 state) $(field 1 cause)" = "failed file_not_ours"
check "get --json: exit 1" test "$status" -eq 1
check "get --json: the file is kept" test "$(cat "$work/taken.flv")" = "not a video"
run get "http://$host/v/400050557_1.flv" -o "$work/got.flv" --json
check "get --json: saved" test "$(field 1 state) $(field 1 bytes)" = "saved $(stat -c %s "$work/got.flv")"
run get "http://$host/v/400050557_1.flv" -o - --json
check "get -o - --json: bad usage" test "$status" -eq 2

[ "$failures" -eq 0 ] || { echo "$failures failed"; exit 1; }
echo "all passed"
