#!/usr/bin/env bash
# The Windows lecdl.exe from the zip, in a new and empty Wine prefix, against lecdl-demo-site:
# every command's exit status, and the same output, files, names and bytes as the Linux lecdl
# gives for the same command.
# Usage: cli_wine.sh ZIP LINUX_BIN_DIR   (LINUX_BIN_DIR: lecdl and lecdl-demo-site of a Linux build)
set -uo pipefail
zip=$(realpath "$1")
bin=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../cli/demo_site.sh"
source "$here/wine_env.sh"

win() {  # win ARGS...: lecdl.exe under Wine; sets out, err, status
  wine "$app/lecdl.exe" --config "$ini" "$@" >"$work/out" 2>"$work/err"
  status=$?
  out=$(cat "$work/out")
  err=$(cat "$work/err")
}
linux() {  # linux ARGS...: the Linux lecdl; its stdout in $work/linux.out, its exit in lstatus
  "$bin/lecdl" --config "$ini" "$@" >"$work/linux.out" 2>"$work/linux.err"
  lstatus=$?
}
same_tree() {  # same names, same bytes; Windows locks a folder through a file of its own
  diff -r -x .lecdl-lock "$1" "$2" >"$work/diff" 2>&1 || { head -20 "$work/diff"; return 1; }
}

win --version
check "--version: exit 0" test "$status" -eq 0
check "--version: as on Linux" test "$out" = "$("$bin/lecdl" --version)"

# Reads and searches print what the Linux program prints, byte for byte.
while IFS='|' read -r name args; do
  read -ra argv <<<"$args"
  win "${argv[@]}"
  linux "${argv[@]}"
  check "$name: exit 0 as on Linux" test "$status$lstatus" = 00
  check "$name: stdout as on Linux" cmp -s "$work/out" "$work/linux.out"
done <<EOF2
list|list http://$host/serie_400050557.shtml
list --range --json|list 400050557 --range 2-4 --json
list of unsafe titles|list 400045678
search|search 王 --field teacher
EOF2
win list 400050557
check "list: six episodes" test "$(wc -l <"$work/out")" -eq 6
check "list: title tab address" grep -qP "^第1讲 绪论\thttp://$host/v/400050557_1\.flv$" "$work/out"
check "list: closing message" grep -q "All video addresses are read: 6 in all" "$work/err"

# On a console (Wine makes one of a terminal: `script` gives it a pseudo-terminal) the text goes
# out through the console's UTF-16 interface, and Wine's console shows it in the terminal's UTF-8:
# the Chinese titles whole, and the live line's erase read as an escape, never left as "[K".
LC_ALL=C.UTF-8 script -qec "wine '$app/lecdl.exe' --config '$ini' list 400004700" "$work/typescript" \
  >"$work/console.out" 2>&1
status=$?
check "on a console: exit 0" test "$status" -eq 0
check "on a console: the Chinese titles shown" grep -q "先秦时期" "$work/console.out"
check "on a console: no replacement characters" bash -c "! grep -q $'\xEF\xBF\xBD' '$work/console.out'"
check "on a console: no erase left as text" bash -c "! grep -qP '(?<!\x1b)\[K' '$work/console.out'"

# Bad usage and failures: the exit statuses of the contract.
while IFS='|' read -r name expected args; do
  read -ra argv <<<"$args"
  win "${argv[@]}"
  check "$name: exit $expected" test "$status" -eq "$expected"
done <<EOF2
list of a foreign address|2|list http://elsewhere/serie_1.shtml
list with a bad range|2|list 400050557 --range 5-3
list with an unresolved episode|1|list 400056789
download without a folder|2|download 400004700
download beyond the list|2|download 400004700 --only 9 -o $work/none
get with 17 connections|2|get http://$host/v/400004700_2.flv -o $work/bad.flv --connections 17
get of a missing file|1|get http://$host/v/gone/none.flv -o $work/none.flv
EOF2

win search ""
check "search without a keyword: exit 2" test "$status" -eq 2

# Downloads: the same folders, names and bytes as on Linux, Chinese names and all.
mkdir -p "$work/w" "$work/l"
win download "http://$host/serie_400004700.shtml" --only 1,3 -o "$work/w/only"
linux download "http://$host/serie_400004700.shtml" --only 1,3 -o "$work/l/only"
check "download --only: exit 0" test "$status" -eq 0
check "download --only: two files" test "$(find "$work/w/only" -type f -name '*.flv' | wc -l)" -eq 2
curl -s "http://$host/v/400004700_3.flv" -o "$work/expected3.flv"
check "download: byte-exact" cmp -s "$work/expected3.flv" "$work/w/only/中国古代史专题/魏晋南北朝.flv"
check "download: the tree as on Linux" same_tree "$work/w/only" "$work/l/only"
check "download: the course folder's lock file, empty" \
  bash -c "[ -f '$work/w/only/中国古代史专题/.lecdl-lock' ] && [ ! -s '$work/w/only/中国古代史专题/.lecdl-lock' ]"
check "download: one line per finished row" test "$(grep -cE '^\[[12]/2\] .*  done$' "$work/err")" -eq 2

win download 400004700 --only 1,3 -o "$work/w/only"
check "download again: exit 0, already complete" \
  bash -c "[ $status -eq 0 ] && grep -q '2 already complete' '$work/err'"

win download 400045678 -o "$work/w/unsafe"
linux download 400045678 -o "$work/l/unsafe"
check "download of unsafe titles: exit as on Linux" test "$status" -eq "$lstatus"
check "download of unsafe titles: the names as on Linux" same_tree "$work/w/unsafe" "$work/l/unsafe"

win download 400056789 -o "$work/w/missing"
check "download with a missing file: exit 1" test "$status" -eq 1
check "download with a missing file: named" grep -q "failed: 文件不存在: HTTP status 404" "$work/err"

win batch 400067890 -o "$work/w/batch"
linux batch 400067890 -o "$work/l/batch"
check "batch: exit 0" test "$status" -eq 0
check "batch: details file" test -s "$work/w/batch/大小写标记课程/简介.txt"
check "batch: the tree as on Linux" same_tree "$work/w/batch" "$work/l/batch"

# update: a numbered folder brought in step by renames on Windows' own rename (which must not
# replace) and the record rewritten hidden; the same tree as the Linux lecdl's from the same start.
linux download 400050557 --number -o "$work/l/upd"
cp -r "$work/l/upd" "$work/w/upd"
curl -sfG "http://$host/admin/edit" --data-urlencode series=400050557 --data-urlencode \
  $'episodes=1 第1讲 绪论\n7 第1.5讲 插入\n2 第2讲 线性表（修订）\n4 第4讲 树与二叉树\n5 第5讲 图\n6 第6讲 排序' >/dev/null
win update "$work/w/upd"
linux update "$work/l/upd"
check "update: exit 0, as on Linux" test "$status$lstatus" = 00
check "update: the tree as on Linux" same_tree "$work/w/upd" "$work/l/upd"
check "update: said" grep -q "1 new, 1 renamed, 1 gone from the site, 4 complete" "$work/err"
win update "$work/w/upd"
check "update again: in step" bash -c "[ $status -eq 0 ] && grep -q ': 1 gone from the site, 6 complete' '$work/err'"
curl -sfG "http://$host/admin/edit" --data-urlencode series=400050557 --data-urlencode \
  $'episodes=1 第1讲 绪论\n2 第2讲 线性表\n3 第3讲 栈与队列\n4 第4讲 树与二叉树\n5 第5讲 图\n6 第6讲 排序' >/dev/null

for form in --titles --addresses; do
  win export "http://$host/serie_400004700.shtml" "$form" "$work/w$form.txt"
  linux export "http://$host/serie_400004700.shtml" "$form" "$work/l$form.txt"
  check "export $form: exit 0" test "$status" -eq 0
  check "export $form: the file as on Linux" cmp -s "$work/w$form.txt" "$work/l$form.txt"
done
printf 'http://%s/v/400004700_1.flv\r\nhttp://%s/v/400004700_2.flv\r\n' "$host" "$host" >"$work/expected.txt"
win export 400004700 --addresses "$work/two.txt" --range 1-2
check "export --addresses --range: exact" cmp -s "$work/expected.txt" "$work/two.txt"

curl -s "http://$host/v/400004700_2.flv" -o "$work/expected2.flv"
win get "http://$host/v/400004700_2.flv" -o "$work/get1.flv" --connections 1
check "get --connections 1: exit 0" test "$status" -eq 0
check "get --connections 1: byte-exact" cmp -s "$work/expected2.flv" "$work/get1.flv"
# Several connections only pay past a size no episode of the site has: a file of 20 MiB, and the
# site's own account of the ranges it was asked for.
serve_local "$work/blob.out" "$bin/lecdl-demo-site" --port 0 --print-requests
blob_pid=$served_pid
blob=http://$served_at/blob/20971520.bin
curl -s "$blob" -o "$work/expected_blob.bin"
win get "$blob" -o "$work/get4.bin" --connections 4
kill "$blob_pid" 2>/dev/null
wait "$blob_pid" 2>/dev/null
check "get --connections 4: exit 0" test "$status" -eq 0
check "get --connections 4: byte-exact" cmp -s "$work/expected_blob.bin" "$work/get4.bin"
ranges=$(grep -c '^request GET /blob/20971520.bin bytes=[0-9]*-[0-9]' "$work/blob.out")
check "get --connections 4: several ranges asked for ($ranges)" test "$ranges" -ge 3
check "get --connections 4: one of them from the start" grep -q '^request GET /blob/20971520.bin bytes=0-[0-9]' "$work/blob.out"

# Paths past MAX_PATH (260): a folder of more than 300 characters, made on the Unix side (its
# names are short enough there), a series saved into it and a file fetched into it.
long=$work/long
while [ ${#long} -lt 300 ]; do long=$long/$(printf 'd%.0s' $(seq 60)); done
mkdir -p "$long"
win download 400004700 --only 3 -o "$long"
check "a save folder of ${#long} characters: exit 0" test "$status" -eq 0
check "a save folder of ${#long} characters: byte-exact" cmp -s "$work/expected3.flv" "$long/中国古代史专题/魏晋南北朝.flv"
check "a save folder of ${#long} characters: recorded, no control file left" \
  bash -c "[ -s '$long/中国古代史专题/.lecdl-index' ] && [ -z \"\$(find '$long' -name '*.lecdl-part')\" ]"
win get "http://$host/v/400004700_2.flv" -o "$long/got.flv" --connections 2
check "get into a path of more than 300 characters: exit 0" test "$status" -eq 0
check "get into a path of more than 300 characters: byte-exact" cmp -s "$work/expected2.flv" "$long/got.flv"
echo "my notes" >"$work/mine.txt"
win get "http://$host/v/400004700_2.flv" -o "$work/mine.txt"
check "get onto a file of the user's: exit 1, kept" \
  bash -c "[ $status -eq 1 ] && [ \"\$(cat '$work/mine.txt')\" = 'my notes' ]"
# Wine keeps no named streams, so a file there carries no origin mark (NTFS keeps it) and a
# complete file cannot be told from one of the user's: it is kept and the command says so (a
# series download knows its files from the folder record).
win get "http://$host/v/400004700_2.flv" -o "$work/get1.flv"
check "get again onto its own complete file: kept, exit 1" \
  bash -c "[ $status -eq 1 ] && cmp -s '$work/expected2.flv' '$work/get1.flv'"

# Ended at once half-way (as by the task manager or a crash): the next run resumes from the
# control file and ends byte-exact. The site sends the first GET slowly.
serve_local "$work/slow.out" "$bin/lecdl-demo-site" --port 0 --fault slow:400000,times=1@400050557_1
slow_pid=$served_pid
slow=$served_at
done_bytes() { sed -n 's/^done=//p' "$1.lecdl-part" 2>/dev/null; }
curl -s "http://$host/v/400050557_1.flv" -o "$work/expected_killed.flv"
wine "$app/lecdl.exe" --config "$ini" get "http://$slow/v/400050557_1.flv" -o "$work/killed.flv" \
  >/dev/null 2>&1 &
pid=$!
for _ in $(seq 400); do [ "$(done_bytes "$work/killed.flv")" -gt 0 ] 2>/dev/null && break; sleep 0.05; done
kill -KILL "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
check "killed: marked incomplete with bytes flushed" test "$(done_bytes "$work/killed.flv")" -gt 0
win get "http://$slow/v/400050557_1.flv" -o "$work/killed.flv"
kill "$slow_pid" 2>/dev/null
wait "$slow_pid" 2>/dev/null
check "killed, run again: exit 0" test "$status" -eq 0
check "killed, run again: byte-exact" cmp -s "$work/expected_killed.flv" "$work/killed.flv"
check "killed, run again: marker gone" test ! -e "$work/killed.flv.lecdl-part"

# Ctrl-C reaches lecdl.exe through the console's control handler: a read waiting on a host that
# never answers ends at once with 130 and says it was cancelled.
serve_local "$work/silent.out" "$bin/lecdl-demo-site" --port 0 --latency-ms 3600000
silent_pid=$served_pid
silent_ini=$work/silent.ini
hosts_ini "$served_at" >"$silent_ini"
wine "$app/lecdl.exe" --config "$silent_ini" list "http://$served_at/serie_400050557.shtml" \
  >"$work/out" 2>"$work/err" &
pid=$!
sleep 3  # Wine's start, then the request is waiting
kill -INT "$pid"
for _ in $(seq 200); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
kill -KILL "$pid" 2>/dev/null
wait "$pid"
status=$?
kill -KILL "$silent_pid" 2>/dev/null
wait "$silent_pid" 2>/dev/null
check "Ctrl-C: exit 130 within 10 s (got $status)" test "$status" -eq 130
check "Ctrl-C: says cancelled" bash -c "tail -1 '$work/err' | grep -q 'cancelled\$'"
[ "$status" -eq 130 ] || { echo "what it wrote to standard error:"; cat "$work/err"; }

# Messages follow the locale on Windows too: the Chinese ones need the catalogue of the zip.
LC_ALL=zh_CN.UTF-8 LANG=zh_CN.UTF-8 wine "$app/lecdl.exe" --config "$ini" list http://elsewhere/serie_1.shtml \
  >"$work/out" 2>"$work/err"
status=$?
check "a Chinese locale: exit 2, the message in Chinese" \
  bash -c "[ $status -eq 2 ] && grep -q '输入的链接地址不是目录地址' '$work/err'"

# The window's program loads its DLLs (Qt Core at least) from the unpacked folder.
wine "$app/lecdl-qt.exe" --version >"$work/out" 2>"$work/err"
status=$?
check "lecdl-qt.exe --version: exit 0" test "$status" -eq 0
# A window program, its output sent to a file: printed there, not in a message box.
check "lecdl-qt.exe --version: printed" grep -q "^lecdl-qt [0-9]" "$work/out"

echo "$failures failed"
[ "$failures" -eq 0 ]
