#!/usr/bin/env bash
# Several episodes at once, end to end: `download` and `batch` with --parallel save every file
# byte for byte with its own outcome and record entry, under the same names and numbers as one
# at a time; Ctrl-C ends every episode under way and the same command resumes them; four runs
# into one folder at once share it without a file twice; more than 16 connections in all are
# refused before anything is made.
# The video host caps each answer (--rate-limit), so episodes overlap and an interrupt finds
# them under way; the second episode of 400050557 answers 404.
# Usage: parallel_e2e.sh BIN_DIR
set -uo pipefail
bin=$(cd "$1" && pwd)
demo_site_args=(--rate-limit 4000000 --fault status:404@400050557_2)
source "$(dirname "$0")/demo_site.sh"
hosts_ini "$host" >"$work/ini.ini"

run() {  # run ARGS...: status in $status, standard output in $work/out, errors in $work/err
  "$bin/lecdl" --config "$work/ini.ini" "$@" </dev/null >"$work/out" 2>"$work/err"
  status=$?
}
# field LINE NAME: the value of a string or number field of that output line.
field() { sed -n "${1}p" "$work/out" | grep -oE "\"$2\":(\"([^\"\\\\]|\\\\.)*\"|[^,}]*)" | head -1 | cut -d: -f2- | sed 's/^"//; s/"$//'; }
# byte_exact FOLDER: every saved file of the run's JSON lines is what the video host serves.
byte_exact() {
  local n path address
  for n in $(seq "$(wc -l <"$work/out")"); do
    [ "$(field "$n" state)" = saved ] || continue
    path=$(field "$n" path) address=$(field "$n" address)
    curl -s "$address" -o "$work/expected.flv" && cmp -s "$work/expected.flv" "$path" || return 1
  done
}
# recorded_complete FOLDER COUNT: the folder's record holds COUNT video files, every one complete
# at its size on disk, and no control file is left.
recorded_complete() {
  local folder=$1 count=$2 size name
  [ "$(grep -c '^file	.*\.flv$' "$folder/.lecdl-index")" -eq "$count" ] || return 1
  while IFS=$'\t' read -r _ size _ _ name; do
    [ "$size" -ge 0 ] && [ "$(stat -c %s "$folder/$name")" -eq "$size" ] || return 1
  done < <(grep '^file	.*\.flv$' "$folder/.lecdl-index")
  [ -z "$(find "$folder" -name '*.lecdl-part*')" ]
}

# One at a time and four at once: the same files under the same numbered names.
run download 400004700 --number -o "$work/one" --json
check "download: exit 0 (got $status)" test "$status" -eq 0
run download 400004700 --number --parallel 4 -o "$work/four" --json
check "download --parallel 4: exit 0 (got $status)" test "$status" -eq 0
check "download --parallel 4: one JSON line per episode, each saved" \
  test "$(grep -c '"state":"saved"' "$work/out")" -eq 5
check "download --parallel 4: byte-exact" byte_exact
folder=$(dirname "$(field 1 path)")
check "download --parallel 4: the same names and numbers as one at a time" \
  diff <(ls "$work/one/中国古代史专题") <(ls "$folder")
check "download --parallel 4: every file recorded complete" recorded_complete "$folder" 5
check "download --parallel 4: off a terminal, one line per finished episode" \
  test "$(grep -cE '^\[[0-9]/5\] .*  done$' "$work/err")" -eq 5
run download 400004700 --number --parallel 4 -o "$work/four" --json
check "download --parallel 4 again: every episode complete, nothing fetched" \
  test "$(grep -c '"state":"complete"' "$work/out")" -eq 5

# A dry run plans in page order whatever --parallel says.
run download 400012000 --range 1-12 --dry-run -o "$work/plan"
cp "$work/out" "$work/plan.one"
run download 400012000 --range 1-12 --dry-run --parallel 4 -o "$work/plan"
check "download --dry-run --parallel 4: the plan of one at a time, in page order" cmp -s "$work/out" "$work/plan.one"

# Each episode has its own outcome: one fails, the others are saved.
run download 400050557 --parallel 3 -o "$work/mixed" --json
check "download --parallel 3, one 404: exit 1 (got $status)" test "$status" -eq 1
check "download --parallel 3, one 404: that one failed, by position" \
  test "$(grep '"state":"failed"' "$work/out" | grep -c '"index":2,')" -eq 1
check "download --parallel 3, one 404: the others saved" \
  test "$(grep -c '"state":"saved"' "$work/out")" -eq "$(($(wc -l <"$work/out") - 1))"
check "download --parallel 3, one 404: byte-exact" byte_exact

# batch takes it too, with the details file.
run batch 400004700 --parallel 2 -o "$work/batch" --json
check "batch --parallel 2: exit 0 (got $status)" test "$status" -eq 0
check "batch --parallel 2: byte-exact" byte_exact
check "batch --parallel 2: every file recorded complete (and the details file)" \
  recorded_complete "$work/batch/中国古代史专题" 5
check "batch --parallel 2: the details file" test -s "$work/batch/中国古代史专题/简介.txt"

# Ctrl-C with four under way: every one stops, and the same command finishes them. A slower host,
# so that they are still under way whatever the machine's load.
serve_local "$work/slow.out" "$bin/lecdl-demo-site" --port 0 --rate-limit 1000000 || { echo "slow site did not start"; exit 1; }
slow_pid=$served_pid
hosts_ini "$served_at" >"$work/slow.ini"
"$bin/lecdl" --config "$work/slow.ini" download 400004700 --parallel 4 -o "$work/cut" --json \
  </dev/null >"$work/out" 2>"$work/err" &
pid=$!
for _ in $(seq 200); do [ -n "$(find "$work/cut" -name '*.lecdl-part' 2>/dev/null)" ] && break; sleep 0.05; done
sleep 0.3
sent=$(date +%s%3N)
kill -INT "$pid"
for _ in $(seq 500); do kill -0 "$pid" 2>/dev/null || break; sleep 0.02; done
ms=$(($(date +%s%3N) - sent))
kill -KILL "$pid" 2>/dev/null
wait "$pid"
status=$?
echo "     (Ctrl-C with four under way: ended ${ms} ms after the signal)"
check "Ctrl-C: exit 130 (got $status)" test "$status" -eq 130
check "Ctrl-C: ends long before the downloads would" test "$ms" -lt 15000
check "Ctrl-C: episodes left to resume" test -n "$(find "$work/cut" -name '*.lecdl-part')"
"$bin/lecdl" --config "$work/slow.ini" download 400004700 --parallel 4 -o "$work/cut" --json </dev/null >"$work/out" 2>"$work/err"
status=$?
check "after Ctrl-C, the same command: exit 0 (got $status)" test "$status" -eq 0
check "after Ctrl-C, the same command: byte-exact" byte_exact
check "after Ctrl-C, the same command: every file recorded complete" recorded_complete "$work/cut/中国古代史专题" 5
kill "$slow_pid"; wait "$slow_pid" 2>/dev/null

# Four runs of four at once into one folder: each file once, whole, and recorded once.
for n in 1 2 3 4; do
  "$bin/lecdl" --config "$work/ini.ini" download 400012000 --range 1-12 --parallel 4 -o "$work/shared" --json \
    </dev/null >"$work/out$n" 2>"$work/err$n" &
  pids[n]=$!
done
for n in 1 2 3 4; do
  wait "${pids[n]}"
  status=$?
  check "four runs at once: run $n exit 0 (got $status)" test "$status" -eq 0
done
statuses=$(for n in 1 2 3 4; do grep -c '"state":"\(saved\|complete\)"' "$work/out$n"; done | sort -u)
check "four runs at once: every run saw its 12 episodes saved or complete" test "$statuses" = 12
course=$(find "$work/shared" -mindepth 1 -maxdepth 1 -type d)
check "four runs at once: one course folder" test "$(echo "$course" | wc -l)" -eq 1
check "four runs at once: 12 files, none twice as \"(2)\"" \
  test "$(find "$course" -name '*.flv' | wc -l)" -eq 12 -a -z "$(find "$course" -name '*(2)*')"
check "four runs at once: the record whole, every file complete" recorded_complete "$course" 12
cat "$work/out1" >"$work/out"
check "four runs at once: byte-exact" byte_exact

# More than 16 connections in all: refused before anything is read or made.
run download 400004700 --parallel 4 --connections 5 -o "$work/refused"
check "--parallel 4 --connections 5: exit 2 (got $status)" test "$status" -eq 2
check "--parallel 4 --connections 5: says why" grep -q "^lecdl: .*20 connections; at most 16 in all" "$work/err"
check "--parallel 4 --connections 5: nothing made" test ! -e "$work/refused"
run batch 400004700 --parallel 8 --connections 3 -o "$work/refused"
check "batch --parallel 8 --connections 3: exit 2 (got $status)" test "$status" -eq 2
run download 400004700 --parallel 9 -o "$work/refused"
check "--parallel 9: exit 2 (got $status)" test "$status" -eq 2
# The settings file's parallel= counts as --parallel would; the command line wins.
{ cat "$work/ini.ini"; printf '[DOWNLOAD]\r\nparallel=8\r\nconnections=4\r\n'; } >"$work/eight.ini"
"$bin/lecdl" --config "$work/eight.ini" download 400004700 -o "$work/refused" </dev/null >"$work/out" 2>"$work/err"
status=$?
check "parallel=8 connections=4 in the settings: refused with exit 2 (got $status)" test "$status" -eq 2
check "parallel=8 connections=4 in the settings: nothing made" test ! -e "$work/refused"
"$bin/lecdl" --config "$work/eight.ini" download 400004700 --parallel 2 --only 1 -o "$work/settings" --json \
  </dev/null >"$work/out" 2>"$work/err"
status=$?
check "settings parallel=8, --parallel 2 wins: exit 0 (got $status)" test "$status" -eq 0
"$bin/lecdl" --config "$work/eight.ini" get "http://$host/v/400004700_1.flv" -o "$work/get.flv" </dev/null >/dev/null 2>&1
status=$?
check "settings parallel=8: get downloads one file, not refused (got $status)" test "$status" -eq 0
env -u LC_ALL LANG=C.UTF-8 LANGUAGE=zh_CN "$bin/lecdl" --config "$work/ini.ini" download 400004700 --parallel 4 \
  --connections 5 </dev/null >/dev/null 2>"$work/err"
check "the refusal in Chinese" grep -q "^lecdl: .*合计最多 16 个" "$work/err"

if ((failures > 0)); then echo "$failures check(s) failed"; exit 1; fi
echo "all parallel checks passed"
