#!/usr/bin/env bash
# End to end: --dry-run of download and batch names the files the run would write, with "(2)"
# where a file is not ours, and what is complete already; it makes no folder, writes no file and
# fetches no video (its video host here is a port where nothing listens).
# Usage: dry_run_e2e.sh BIN_DIR
set -uo pipefail
bin=$(cd "$1" && pwd)
source "$(dirname "$0")/demo_site.sh"
hosts_ini "$host" >"$work/ini.ini"
hosts_ini "$host" video=127.0.0.1:1 >"$work/dead-videos.ini"

run() {  # run INI ARGS...: status in $status, standard output in $work/out, errors in $work/err
  local ini=$1
  shift
  "$bin/lecdl" --config "$ini" "$@" </dev/null >"$work/out" 2>"$work/err"
  status=$?
}
tree() { find "$work/save" "$work/batch" 2>/dev/null | sort; }
course=$work/save/数据结构与算法分析

run "$work/dead-videos.ini" download 400050557 --range 1-3 -o "$work/save" --dry-run
check "download --dry-run of a new folder: exit 0, no video fetched" test "$status" -eq 0
check "download --dry-run: one record per episode, the path it would write" \
  test "$(cat "$work/out")" = "$(printf 'would_save\t%s\n' "$course/第1讲 绪论.flv" "$course/第2讲 线性表.flv" "$course/第3讲 栈与队列.flv")"
check "download --dry-run: no folder made" test ! -e "$work/save"
check "download --dry-run: says what it would do" grep -q "3 to save" "$work/err"

# Two episodes saved, and a file of the user's where the third would go.
run "$work/ini.ini" download 400050557 --range 1-2 -o "$work/save" -q
echo "mine" >"$course/第3讲 栈与队列.flv"
before=$(tree; find "$work/save" -type f -exec sha256sum {} +)
# The same video host as the run that saved them: the record knows those addresses.
run "$work/ini.ini" download 400050557 --range 1-4 -o "$work/save" --dry-run
check "download --dry-run again: exit 0" test "$status" -eq 0
check "download --dry-run: what is complete" grep -qxF "$(printf 'complete\t%s' "$course/第1讲 绪论.flv")" "$work/out"
check "download --dry-run: (2) beside a file not ours" \
  grep -qxF "$(printf 'would_save\t%s' "$course/第3讲 栈与队列 (2).flv")" "$work/out"
check "download --dry-run: nothing written, not even the folder record" \
  test "$before" = "$(tree; find "$work/save" -type f -exec sha256sum {} +)"

run "$work/ini.ini" download 400050557 --range 1-4 -o "$work/save" --dry-run --json
check "download --dry-run --json: states by name" \
  test "$(grep -o '"state":"[a-z_]*"' "$work/out" | tr '\n' ' ')" = '"state":"complete" "state":"complete" "state":"would_save" "state":"would_save" '

run "$work/dead-videos.ini" batch 400050557 -o "$work/batch" --dry-run
check "batch --dry-run: exit 0" test "$status" -eq 0
check "batch --dry-run: the details file is among the files" \
  grep -qxF "$(printf 'would_save\t%s' "$work/batch/数据结构与算法分析/简介.txt")" "$work/out"
check "batch --dry-run: every episode" test "$(grep -c '\.flv$' "$work/out")" -eq 6
check "batch --dry-run: no folder made" test ! -e "$work/batch"

[ "$failures" -eq 0 ] || { echo "$failures failed"; exit 1; }
echo "all passed"
