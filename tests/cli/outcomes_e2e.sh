#!/usr/bin/env bash
# End to end: what lecdl reports and what it leaves on disk when things go wrong, and that no
# file is ever written over, against lecdl-demo-site.
# Usage: outcomes_e2e.sh BIN_DIR
set -uo pipefail
bin=$1
work=$(mktemp -d)
site_pid=""
stop_site() {
  if [ -n "$site_pid" ]; then
    kill "$site_pid" 2>/dev/null
    wait "$site_pid" 2>/dev/null
  fi
  site_pid=""
}
cleanup() {
  stop_site
  chmod -R u+w "$work" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

source "$(dirname "$0")/check.sh"
source "$(dirname "$0")/../../scripts/serve-local.sh"

start_site() {  # start_site PORT [ARGS...]: sets host
  local port=$1; shift
  for _ in 1 2 3 4 5; do
    serve_local "$work/site.out" "$bin/lecdl-demo-site" --port "$port" "$@"
    site_pid=$served_pid
    host=$served_at
    [ -n "$host" ] && return 0
    stop_site
    sleep 0.5  # the port of a site just stopped may take a moment to come free
  done
  echo "demo site did not start"; cat "$work/site.out"; exit 1
}

start_site 0
hosts_ini "$host" >"$work/ini.ini"
# Nothing listens on port 1: the site is down.
hosts_ini 127.0.0.1:1 >"$work/down.ini"

# A sanitizer's report ends a run with the same status as a failure: looked for on its own.
clean() {  # clean STDERR_FILE WHAT
  if grep -qE "Sanitizer|runtime error:" "$1"; then
    echo "FAIL sanitizer report: $2"; cat "$1"; failures=$((failures + 1))
  fi
}
run() {  # run ARGS...: sets status; output in $work/out and $work/err
  "$bin/lecdl" --config "$work/ini.ini" "$@" </dev/null >"$work/out" 2>"$work/err"
  status=$?
  clean "$work/err" "lecdl $*"
}
series() { echo "http://$host/serie_$1.shtml"; }
video() {  # video PLAYID: the bytes the video host serves, kept in a file
  [ -f "$work/expect/$1.flv" ] || curl -sf "http://$host/v/$1.flv" -o "$work/expect/$1.flv"
  echo "$work/expect/$1.flv"
}
mkdir -p "$work/expect"
no_files_under() { [ -z "$(find "$1" -type f 2>/dev/null)" ]; }
said() { grep -qF -- "$1" "$work/err"; }
count_flv() { find "$1" -name '*.flv' -type f | wc -l; }
stats_of() { find "$1" -type f -printf '%P %i %s %T@\n' | sort; }

# A series that cannot be read: no rows, no file, exit 1 with the cause. A closed port behaves
# the same as a page the site does not have.
while IFS='|' read -r label config cause target args; do
  read -ra argv <<<"$args"
  "$bin/lecdl" --config "$work/$config" "${argv[@]}" </dev/null >"$work/out" 2>"$work/err"
  status=$?
  clean "$work/err" "$label"
  check "$label: exit 1" test "$status" -eq 1
  check "$label: the cause" grep -qE "$cause" "$work/err"
  check "$label: no rows" test ! -s "$work/out"
  check "$label: nothing written" no_files_under "$target"
  check "$label: no success claimed" bash -c "! grep -qE '导出完成|下载结束|Export finished|Downloaded' '$work/err'"
done <<EOF
list 404|ini.ini|HTTP status 404|$work/none|list $(series 999999999)
download 404|ini.ini|HTTP status 404|$work/d404|download $(series 999999999) -o $work/d404
export 404|ini.ini|HTTP status 404|$work/t404.txt|export $(series 999999999) --titles $work/t404.txt
export addresses 404|ini.ini|HTTP status 404|$work/a404.txt|export $(series 999999999) --addresses $work/a404.txt
batch 404|ini.ini|HTTP status 404|$work/b404|batch 999999999 -o $work/b404
list site down|down.ini|could not be read|$work/none|list http://127.0.0.1:1/serie_400050557.shtml
download site down|down.ini|could not be read|$work/ddown|download http://127.0.0.1:1/serie_400050557.shtml -o $work/ddown
export site down|down.ini|could not be read|$work/tdown.txt|export http://127.0.0.1:1/serie_400050557.shtml --titles $work/tdown.txt
batch site down|down.ini|could not be read|$work/bdown|batch 400050557 -o $work/bdown
list portal|ini.ini|no series page|$work/none|list $(series 400099001)
download portal|ini.ini|no series page|$work/dportal|download $(series 400099001) -o $work/dportal
export portal|ini.ini|no series page|$work/tportal.txt|export 400099001 --titles $work/tportal.txt
export addresses portal|ini.ini|no series page|$work/aportal.txt|export 400099001 --addresses $work/aportal.txt
batch portal|ini.ini|no series page|$work/bportal|batch 400099001 -o $work/bportal
EOF

# An export that cannot be written fails with its cause; a series read fine with no episodes
# gives an empty list.
run export "$(series 400004700)" --titles "$work/missing/titles.txt"
check "export unwritable: exit 1" test "$status" -eq 1
check "export unwritable: the cause, once" test "$(grep -cE "cannot write .*No such file or directory" "$work/err")" -eq 1
check "export unwritable: no success claimed" bash -c "! grep -q 导出完成 '$work/err'"
run export "$(series 400078901)" --titles "$work/empty.txt"
check "export of no episodes: exit 0" test "$status" -eq 0
check "export of no episodes: an empty file" test -f "$work/empty.txt" -a ! -s "$work/empty.txt"

# batch takes series ids and series addresses, nothing else.
run batch abc -o "$work/babc"
check "batch abc: exit 2" test "$status" -eq 2
check "batch abc: named" said "abc"
check "batch abc: no folder made" test ! -e "$work/babc"
run batch 400004700 "http://elsewhere/serie_400004700.shtml" -o "$work/babc"
check "batch with a foreign address: exit 2" test "$status" -eq 2
check "batch with a foreign address: nothing written" test ! -e "$work/babc"
run batch "$(series 400050557)" -o "$work/burl"
check "batch ADDRESS: exit 0" test "$status" -eq 0
check "batch ADDRESS: the series, not an id made of the address" \
  grep -q "原链接：http://$host/serie_400050557.shtml" <(iconv -f GBK -t UTF-8 "$work/burl/数据结构与算法分析/简介.txt")
check "batch ADDRESS: every episode" test "$(count_flv "$work/burl")" -eq 6
check "batch ADDRESS: byte-exact" cmp -s "$(video 400050557_6)" "$work/burl/数据结构与算法分析/第6讲 排序.flv"

# An episode whose video is a web page, or whose address page names none, fails; nothing that
# looks like its video is left, and the next run tries it again rather than taking it as done.
while IFS='|' read -r id course title cause; do
  for attempt in first second; do
    run download "$(series "$id")" -o "$work/web"
    check "$title ($attempt run): exit 1" test "$status" -eq 1
    check "$title ($attempt run): failed with the cause" said "failed: $title: $cause"
    check "$title ($attempt run): no file" test -z "$(find "$work/web" -name "$title*")"
  done
  check "$title: the rest of $course complete" bash -c "grep -q 'already complete' '$work/err'"
done <<EOF
400056789|缺失地址测试课程|页面无地址|no video address on the episode page
400056789|缺失地址测试课程|页面过短|no video address on the episode page
400091234|网页地址测试课程|网页视频|the server answered with a web page, not a video
EOF
check "web page: the good ones byte-exact" cmp -s "$(video 400091234_3)" "$work/web/网页地址测试课程/又一正常视频.flv"
run batch 400091234 400056789 -o "$work/webbatch"
check "batch with bad episodes: exit 1" test "$status" -eq 1
check "batch with bad episodes: the web page named" said "failed: 网页视频: the server answered with a web page"
check "batch with bad episodes: the short page named" said "skipped: 页面过短:"
check "batch with bad episodes: the page without a video named" said "页面无地址"
check "batch with bad episodes: none saved" \
  test -z "$(find "$work/webbatch" -name '网页视频*' -o -name '页面无地址*' -o -name '页面过短*' -o -name '文件不存在*')"
check "batch with bad episodes: the others saved" test "$(count_flv "$work/webbatch")" -eq 4

# Two series with one course title: two folders, nothing written over.
for attempt in first second; do
  run batch 400300004 400300016 -o "$work/same"
  check "same title ($attempt run): exit 0" test "$status" -eq 0
  check "same title ($attempt run): two folders" \
    test "$(find "$work/same" -mindepth 1 -maxdepth 1 -type d | wc -l)" -eq 2
done
check "same title: the second run fetched nothing" said "4 already complete"
for pair in "有机化学导论|400300004" "有机化学导论 (2)|400300016"; do
  folder=$work/same/${pair%|*} id=${pair#*|}
  check "same title: $id in its folder, episode 1" cmp -s "$(video "${id}_1")" "$folder/有机化学 第1讲.flv"
  check "same title: $id in its folder, episode 2" cmp -s "$(video "${id}_2")" "$folder/有机化学 第2讲.flv"
  check "same title: $id has its own details file" \
    grep -q "原链接：http://$host/serie_$id.shtml" <(iconv -f GBK -t UTF-8 "$folder/简介.txt")
done

# Equal episode titles keep their own files whatever range is downloaded first.
for order in "12-13 13-13" "13-13 12-13" "13-13 12-12"; do
  dir=$work/range-${order// /_}
  for range in $order; do
    run download "$(series 400090123)" --range "$range" -o "$dir"
    check "ranges $order: --range $range exit 0" test "$status" -eq 0
  done
  check "ranges $order: two files" test "$(count_flv "$dir")" -eq 2
  check "ranges $order: episode 12" cmp -s "$(video 400090123_12)" "$dir/有机合成习题精讲/习题课.flv"
  check "ranges $order: episode 13" cmp -s "$(video 400090123_13)" "$dir/有机合成习题精讲/习题课 (2).flv"
done

# A file of the user's own at the episode's name is kept; the episode takes the next name.
mkdir -p "$work/mine/中国古代史专题"
printf 'my own notes, not a video\n' >"$work/mine.txt"
cp "$work/mine.txt" "$work/mine/中国古代史专题/先秦时期.flv"
for attempt in first second; do
  run download "$(series 400004700)" --only 1 -o "$work/mine"
  check "user's file ($attempt run): exit 0" test "$status" -eq 0
  check "user's file ($attempt run): kept" cmp -s "$work/mine.txt" "$work/mine/中国古代史专题/先秦时期.flv"
  check "user's file ($attempt run): the episode beside it" \
    cmp -s "$(video 400004700_1)" "$work/mine/中国古代史专题/先秦时期 (2).flv"
  [ "$attempt" = first ] && check "user's file: said" said "先秦时期 (2).flv"
  check "user's file ($attempt run): no third name" test "$(count_flv "$work/mine")" -eq 2
done

# -o: made when missing; refused before anything is read when it cannot be made or written
# (an unknown series would end in exit 1 if it were read first).
run download "$(series 400004700)" --only 2 -o "$work/new/a/b"
check "-o missing: exit 0" test "$status" -eq 0
check "-o missing: made and used" cmp -s "$(video 400004700_2)" "$work/new/a/b/中国古代史专题/秦汉帝国.flv"
printf 'x' >"$work/regular"
mkdir -p "$work/ro"
chmod 555 "$work/ro"
bad_folders=("$work/regular/sub" "$work/regular")
if [ "$(id -u)" -ne 0 ]; then bad_folders+=("$work/ro/sub" "$work/ro"); else echo "skip -o in a read-only folder: root writes anywhere"; fi
for folder in "${bad_folders[@]}"; do
  for command in download batch; do
    target=$(series 999999999)
    [ "$command" = batch ] && target=999999999
    run "$command" "$target" -o "$folder"
    check "-o $folder ($command): exit 2" test "$status" -eq 2
    check "-o $folder ($command): the OS error" grep -qE "Not a directory|not a folder|Permission denied|File exists" "$work/err"
    check "-o $folder ($command): the series not read" bash -c "! grep -q 404 '$work/err'"
  done
done
check "-o under a file: the file untouched" test "$(cat "$work/regular")" = x
chmod 755 "$work/ro"

# Bad usage is found before anything is made or read: exit 2 leaves no folder behind.
while IFS='|' read -r label args; do
  read -ra argv <<<"$args"
  rm -rf "$work/x"
  run "${argv[@]}" -v
  check "$label: exit 2" test "$status" -eq 2
  check "$label: no folder made" test ! -e "$work/x"
  check "$label: nothing fetched" bash -c "! grep -q '> GET' '$work/err'"
done <<EOF
download of a negative id|download -400050557 -o $work/x/y/z
download --only 0|download 400050557 --only 0 -o $work/x/y/z
download --only 2,0|download 400050557 --only 2,0 -o $work/x/y/z
download of a foreign address|download http://elsewhere/serie_1.shtml -o $work/x/y/z
EOF
# A position the series does not have is known only once the series is read; the folder is made
# after that check, so it is not left behind either.
rm -rf "$work/x"
run download 400004700 --only 2,99 -o "$work/x/y/z"
check "--only beyond the series: exit 2" test "$status" -eq 2
check "--only beyond the series: named" said "no episode at position 99"
check "--only beyond the series: no folder made" test ! -e "$work/x"
for command in "download 400004700" "batch 400004700" "get http://$host/v/400004700_1.flv"; do
  read -ra argv <<<"$command"
  run "${argv[@]}" -o "" -v
  check "$command -o '': bad usage" test "$status" -eq 2
  check "$command -o '': said" said "an empty name names no file or folder"
  check "$command -o '': nothing fetched" bash -c "! grep -q '> GET' '$work/err'"
done

# Four runs of one series into one folder at once, over one connection and over several: all
# succeed, every file whole.
pids=()
for n in 1 2 3 4; do
  "$bin/lecdl" --config "$work/ini.ini" download "$(series 400050557)" -o "$work/together" \
    --connections $((n % 2 ? 1 : 4)) </dev/null >"$work/together.$n.out" 2>"$work/together.$n.err" &
  pids+=($!)
done
for n in 1 2 3 4; do
  wait "${pids[$((n - 1))]}"
  check "four at once: run $n exit 0" test "$?" -eq 0
  clean "$work/together.$n.err" "four at once, run $n"
done
for n in 1 2 3 4 5 6; do
  name=$(sed -n "${n}p" <(printf '%s\n' 第1讲\ 绪论 第2讲\ 线性表 第3讲\ 栈与队列 第4讲\ 树与二叉树 第5讲\ 图 第6讲\ 排序))
  check "four at once: $name byte-exact" cmp -s "$(video "400050557_$n")" "$work/together/数据结构与算法分析/$name.flv"
done
check "four at once: nothing else left" test "$(find "$work/together" -type f | wc -l)" -eq 7

# Two batches of the series with one course title at once, in either order: each series gets
# a folder of its own and nothing else.
"$bin/lecdl" --config "$work/ini.ini" batch 400300004 400300016 -o "$work/both" </dev/null >/dev/null 2>"$work/both.1.err" &
first=$!
"$bin/lecdl" --config "$work/ini.ini" batch 400300016 400300004 -o "$work/both" </dev/null >/dev/null 2>"$work/both.2.err" &
second=$!
wait "$first"; check "two batches at once: the first exit 0" test "$?" -eq 0
wait "$second"; check "two batches at once: the second exit 0" test "$?" -eq 0
clean "$work/both.1.err" "two batches at once"
clean "$work/both.2.err" "two batches at once"
check "two batches at once: two folders" test "$(find "$work/both" -mindepth 1 -maxdepth 1 -type d | wc -l)" -eq 2
held=""
for folder in "$work/both/"*; do
  id=$(iconv -f GBK -t UTF-8 "$folder/简介.txt" | sed -n 's/.*serie_\([0-9]*\)\.shtml.*/\1/p')
  held="$held $id"
  check "two batches at once: ${folder##*/} holds $id, episode 1" cmp -s "$(video "${id}_1")" "$folder/有机化学 第1讲.flv"
  check "two batches at once: ${folder##*/} holds $id, episode 2" cmp -s "$(video "${id}_2")" "$folder/有机化学 第2讲.flv"
  check "two batches at once: ${folder##*/} nothing else" test "$(find "$folder" -type f | wc -l)" -eq 4
done
check "two batches at once: one folder each" test "$(tr ' ' '\n' <<<"$held" | sort -u | xargs)" = "400300004 400300016"

# Finished folders copied elsewhere (cp -r keeps no extended attributes), or stripped of them,
# are taken as complete: exit 0, and nothing is fetched again. The site comes back on the same
# port with every video answered 404, so a single fetch would fail the run.
run download "$(series 400004700)" -o "$work/done"
check "finished series: exit 0" test "$status" -eq 0
mkdir -p "$work/copy" "$work/copybatch"
cp -r "$work/done/中国古代史专题" "$work/copy/"
cp -r "$work/same/." "$work/copybatch/"
stripped=no
for file in "$work/done/中国古代史专题/"*.flv; do
  if command -v setfattr >/dev/null; then
    setfattr -x user.xdg.origin.url "$file" && stripped=yes
  elif command -v python3 >/dev/null; then
    python3 -c 'import os, sys; os.removexattr(sys.argv[1], "user.xdg.origin.url")' "$file" && stripped=yes
  fi
done
before_copy=$(stats_of "$work/copy") before_done=$(stats_of "$work/done")
port=${host##*:}
stop_site
start_site "$port" --fault 'status:404@*'

run download "$(series 400004700)" -o "$work/copy"
check "copied folder: exit 0" test "$status" -eq 0
check "copied folder: already complete" said "5 already complete"
check "copied folder: files untouched" test "$(stats_of "$work/copy")" = "$before_copy"
if [ "$stripped" = yes ]; then
  run download "$(series 400004700)" -o "$work/done"
  check "no origin attributes: exit 0" test "$status" -eq 0
  check "no origin attributes: already complete" said "5 already complete"
  check "no origin attributes: files untouched" test "$(stats_of "$work/done")" = "$before_done"
else
  echo "skip removing origin attributes: no setfattr here, or no attributes to remove"
fi
run batch 400300004 400300016 -o "$work/copybatch"
check "copied batch folders: exit 0" test "$status" -eq 0
check "copied batch folders: already complete" said "4 already complete"
check "copied batch folders: no third folder" test "$(find "$work/copybatch" -mindepth 1 -maxdepth 1 -type d | wc -l)" -eq 2
run download "$(series 400004700)" -o "$work/fresh"
check "the check itself: a fetch now fails" test "$status" -eq 1

# The same on file systems without user attributes (vfat, ramfs), where the machine lets us
# mount one: in a mount namespace of its own, so the mount goes when the run ends.
for kind in vfat ramfs; do
  mnt=$work/mnt-$kind
  mkdir -p "$mnt"
  rm -f "$work/mnt.status" "$work/mnt.files"
  unshare -m --propagation private bash -c '
    case $9 in
      vfat) command -v mkfs.vfat >/dev/null || exit 77
            mkfs.vfat -C "${1%/*}/vfat.img" 32768 >/dev/null 2>&1 || exit 77
            mount -o loop,utf8 "${1%/*}/vfat.img" "$1" 2>/dev/null || exit 77 ;;
      ramfs) mount -t ramfs ramfs "$1" 2>/dev/null || exit 77 ;;
    esac
    cp -r "$2" "$1/" && "$3/lecdl" --config "$4" download "$5" -o "$1" </dev/null >/dev/null 2>"$6"
    echo $? >"$7"
    find "$1" -type f -printf "%P %s\n" | sort >"$8"' \
    _ "$mnt" "$work/done/中国古代史专题" "$bin" "$work/ini.ini" "$(series 400004700)" \
    "$work/err" "$work/mnt.status" "$work/mnt.files" "$kind" 2>/dev/null
  if [ -s "$work/mnt.status" ]; then
    clean "$work/err" "a folder on $kind"
    check "folder on $kind: exit 0" test "$(cat "$work/mnt.status")" -eq 0
    check "folder on $kind: already complete" said "5 already complete"
    check "folder on $kind: no new file" test "$(wc -l <"$work/mnt.files")" -eq 6
  else
    echo "skip a folder on $kind: cannot mount one here"
  fi
done

# Records that never reach their file are no success: a full disk (/dev/full fails every write).
if [ -w /dev/full ]; then
  for command in "list 400050557" "search 数据"; do
    read -ra argv <<<"$command"
    "$bin/lecdl" --config "$work/ini.ini" "${argv[@]}" </dev/null >/dev/full 2>"$work/err"
    status=$?
    clean "$work/err" "$command > /dev/full"
    check "$command > /dev/full: exit 1" test "$status" -eq 1
    check "$command > /dev/full: said" said "lecdl: cannot write standard output: No space left on device"
  done
else
  echo "skip standard output on a full disk: no /dev/full here"
fi

echo "$failures failed"
[ "$failures" -eq 0 ]
