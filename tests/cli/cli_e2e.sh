#!/usr/bin/env bash
# End to end: the lecdl program against lecdl-demo-site, as a user runs them.
# Usage: cli_e2e.sh BIN_DIR
set -uo pipefail
bin=$1
source "$(dirname "$0")/demo_site.sh"
hosts_ini "$host" >"$work/ini.ini"

run() {  # run ARGS...: sets out, err, status
  "$bin/lecdl" --config "$work/ini.ini" "$@" >"$work/out" 2>"$work/err"
  status=$?
  out=$(cat "$work/out")
  err=$(cat "$work/err")
}

run list "http://$host/serie_400050557.shtml"
check "list: exit 0" test "$status" -eq 0
check "list: six episodes" test "$(wc -l <"$work/out")" -eq 6
check "list: title tab address" grep -qP "^第1讲 绪论\thttp://$host/v/400050557_1\.flv$" "$work/out"
check "list: closing message" grep -q "All video addresses are read: 6 in all" "$work/err"

run list "http://$host/serie_400050557.shtml" --range 3-5
check "list --range: three episodes" test "$(wc -l <"$work/out")" -eq 3
check "list --range: starts at the third" grep -q "^第3讲" <<<"$(head -1 "$work/out")"

run list "http://elsewhere/serie_1.shtml"
check "list bad address: exit 2" test "$status" -eq 2
check "list bad address: message" grep -q "The address is not a series address. For example: http://$host/serie_400004700.shtml" "$work/err"
check "list bad address: nothing on stdout" test -z "$out"

run list "http://$host/serie_400050557.shtml" --range 3
check "list bad range: exit 2" test "$status" -eq 2

run list "http://$host/serie_400056789.shtml"
check "list unresolved episode: exit 1" test "$status" -eq 1

run search 王 --field teacher
check "search: exit 0" test "$status" -eq 0
check "search: rows" test "$(wc -l <"$work/out")" -ge 20
check "search: id, course, teacher, school" grep -qP "^\d+\t[^\t]+\t王[^\t]*\t[^\t]+$" <<<"$(head -1 "$work/out")"
check "search: closing message" grep -q "Search finished! [0-9]* series found" "$work/err"
check "search: the count said once" test "$(grep -c "series found" "$work/err")" -eq 1

# Results that fit on one page: a pager without a last-page link, and one result with no pager.
run search 量子
check "search on one page: exit 0" test "$status" -eq 0
check "search on one page: rows" test "$(wc -l <"$work/out")" -ge 2
check "search on one page: the rows counted" grep -q "Search finished! $(wc -l <"$work/out") series found" "$work/err"
run search 危险 --field all
check "search of one result: exit 0" test "$status" -eq 0
check "search of one result: its row" grep -qP "^400045678\t" "$work/out"
check "search of one result: one row" test "$(wc -l <"$work/out")" -eq 1
check "search of one result: counted" grep -q "Search finished! 1 series found" "$work/err"

run search ""
check "search empty keyword: exit 2" test "$status" -eq 2
check "search empty keyword: message" grep -q "Enter a keyword!" "$work/err"

# A series id stands for its address; ranges to the end and from the first; odd ranges refused.
run list 400050557 --range 5-
check "list by id, range to the end: exit 0" test "$status" -eq 0
check "list by id, range to the end: episodes 5 and 6" test "$(cut -f1 "$work/out" | tr '\n' ' ')" = "第5讲 图 第6讲 排序 "
run list 400050557 --range -2
check "list, range from the first: two episodes" test "$(wc -l <"$work/out")" -eq 2
check "list: its summary counts rows listed" grep -qx "2 listed" "$work/err"
for bad in - 5-3 0-2 3 x-y; do
  run list 400050557 --range "$bad"
  check "list --range $bad: exit 2, the forms said, nothing listed" \
    bash -c "[ $status -eq 2 ] && grep -q 'A- (to the end)' '$work/err' && [ ! -s '$work/out' ]"
done

# JSON Lines, and fields that stay one record per line whatever the titles hold.
run list 400050557 --range 2-3 --json
check "list --json: positions in the series" \
  test "$(head -1 "$work/out")" = "{\"index\":2,\"title\":\"第2讲 线性表\",\"address\":\"http://$host/v/400050557_2.flv\"}"
run list 400045678
check "list of unsafe titles: one line per episode" grep -q "All video addresses are read: $(wc -l <"$work/out") in all" "$work/err"
check "list of unsafe titles: two fields a line" bash -c "awk -F'\t' 'NF != 2 { bad = 1 } END { exit bad }' '$work/out'"
run search 王 --field teacher --json
check "search --json: an object a line" bash -c "grep -vc '^{\"id\":\"[0-9]*\",\"course\":' '$work/out' | grep -qx 0"

# --config is an option of every command, and a named file must exist.
"$bin/lecdl" list 400050557 --range 1-1 --config "$work/ini.ini" >"$work/out" 2>"$work/err"
check "--config after the command" test "$(wc -l <"$work/out")" -eq 1
# (Given once: a second --config is bad usage of its own.)
while IFS='|' read -r name config said; do
  "$bin/lecdl" list 400050557 --config "$config" >"$work/out" 2>"$work/err"
  status=$?
  check "--config $name: exit 2, says \"$said\"" bash -c "[ $status -eq 2 ] && grep -q '$said' '$work/err'"
done <<EOF
of a missing file|$work/missing.ini|no such file
of a folder|$work|a folder, not a file
EOF

run search x --field nonsense
check "search bad field: exit 2" test "$status" -eq 2

# Downloads land under the save folder, byte for byte what the video host serves.
save="$work/save"
mkdir -p "$save"
run download "http://$host/serie_400004700.shtml" --only 1,3 -o "$save"
check "download --only: exit 0" test "$status" -eq 0
check "download --only: two files" test "$(find "$save" -type f -name "*.flv" | wc -l)" -eq 2
curl -s "http://$host/v/400004700_3.flv" -o "$work/expected.flv"
check "download: byte-exact" cmp -s "$work/expected.flv" "$save/中国古代史专题/魏晋南北朝.flv"
# Off a terminal: one plain line per finished row, then the summary with the folder.
check "download: one line per finished row" \
  test "$(grep -cE "^\[[12]/2\] (先秦时期|魏晋南北朝)  done$" "$work/err")" -eq 2
check "download: no carriage return" bash -c "! grep -q $'\r' '$work/err'"
check "download: summary with the folder" grep -qx "2 saved; files in $save/中国古代史专题" "$work/err"
check "download without a failure: no advice to run again" bash -c "! grep -q 'run the same command again' '$work/err'"

# --only reads the series page and the address pages of the positions asked for, nothing more.
run -v download 400004700 --only 4 -o "$work/only4"
check "download --only 4: exit 0" test "$status" -eq 0
check "download --only 4: one address page read" test "$(grep -c '^> GET .*/videourl_' "$work/err")" -eq 1
check "download --only 4: its own" grep -q '^> GET .*/videourl_400004700_4\.shtml' "$work/err"
check "download --only 4: one count" test "$(grep -c '^> GET .*/count\.php' "$work/err")" -eq 1
run -v download 400004700 --only 2,9 -o "$work/only4"
check "download --only past the page: exit 2" test "$status" -eq 2
check "download --only past the page: said" grep -q "no episode at position 9 on the series page" "$work/err"
check "download --only past the page: no address page read" bash -c "! grep -q '/videourl_' '$work/err'"

# -q, before or after the command: errors and the summary only.
while IFS='|' read -r args said; do
  read -ra argv <<<"$args"
  run "${argv[@]}" -o "$work/quiet"
  check "$args: exit 0" test "$status" -eq 0
  check "$args: the summary alone" test "$err" = "$said; files in $work/quiet/中国古代史专题"
done <<EOF
-q download 400004700 --only 1,2|2 saved
download 400004700 --only 1,2 --quiet|2 already complete
EOF
run -q download 400056789 -o "$work/quiet"
check "-q with failures: exit 1" test "$status" -eq 1
check "-q with failures: each failure and the summary" test "$err" = "$(printf '%s\n' \
  "failed: 页面无地址: no video address on the episode page" \
  "failed: 页面过短: no video address on the episode page" \
  "failed: 文件不存在: HTTP status 404" \
  "2 saved, 3 failed; files in $work/quiet/缺失地址测试课程")"

run download "http://$host/serie_400004700.shtml" --only 9 -o "$save"
check "download --only beyond the list: exit 2" test "$status" -eq 2

# --only counts positions in the series, whatever the range.
run download 400004700 --range 2-4 --only 3 -o "$work/only"
check "download --range 2-4 --only 3: the third episode" test -f "$work/only/中国古代史专题/魏晋南北朝.flv"
check "download --range 2-4 --only 3: no other" test "$(find "$work/only" -name "*.flv" | wc -l)" -eq 1

run download "http://$host/serie_400004700.shtml"
check "download without a folder: exit 2" test "$status" -eq 2

run download "http://$host/serie_400056789.shtml" -o "$save"
check "download with a missing file: exit 1" test "$status" -eq 1
check "download with a missing file: named" grep -q "failed: 文件不存在: HTTP status 404" "$work/err"

run batch 400067890 -o "$save"
check "batch: exit 0" test "$status" -eq 0
check "batch: details file" test -s "$save/大小写标记课程/简介.txt"
check "batch: details name the course" grep -q "标题：大小写标记课程--" <(iconv -f GBK -t UTF-8 "$save/大小写标记课程/简介.txt")

run export "http://$host/serie_400004700.shtml" --addresses "$work/addresses.txt" --range 1-2
check "export: exit 0" test "$status" -eq 0
printf 'http://%s/v/400004700_1.flv\r\nhttp://%s/v/400004700_2.flv\r\n' "$host" "$host" >"$work/expected.txt"
check "export --addresses: exact" cmp -s "$work/expected.txt" "$work/addresses.txt"

# The title list in each file form, against the list the same series gives on standard output:
# GBK with CRLF unless asked otherwise.
run list 400004700 --range 1-2
sed 's/\t/----/' "$work/out" >"$work/titles.lf"
sed 's/$/\r/' "$work/titles.lf" >"$work/titles.crlf"
iconv -f UTF-8 -t GBK "$work/titles.crlf" >"$work/titles.gbk.crlf"
iconv -f UTF-8 -t GBK "$work/titles.lf" >"$work/titles.gbk.lf"
while IFS='|' read -r name expected options; do
  rm -f "$work/titles.txt"
  # shellcheck disable=SC2086  # the options are words
  run export 400004700 --titles "$work/titles.txt" --range 1-2 $options
  check "export $name: exit 0" test "$status" -eq 0
  check "export $name: exact" cmp -s "$work/$expected" "$work/titles.txt"
done <<'CASES'
default|titles.gbk.crlf|
--encoding gbk|titles.gbk.crlf|--encoding gbk
--encoding utf-8|titles.crlf|--encoding utf-8
--unix|titles.gbk.lf|--unix
--encoding utf-8 --unix|titles.lf|--encoding utf-8 --unix
CASES
check "export: the GBK list reads back with iconv" cmp -s "$work/titles.crlf" <(iconv -f GBK -t UTF-8 "$work/titles.gbk.crlf")
rm -f "$work/titles.txt"
run export 400004700 --titles "$work/titles.txt" --encoding utf8
check "export --encoding utf8 (no such name): exit 2" test "$status" -eq 2
check "export --encoding utf8: no file" test ! -e "$work/titles.txt"

run export "http://$host/serie_400004700.shtml" --titles --addresses "$work/x.txt"
check "export with both forms: exit 2" test "$status" -eq 2

run get "http://$host/v/400004700_2.flv" -o "$work/one.flv"
check "get: exit 0" test "$status" -eq 0
check "get: says what it saved" grep -qxE "saved $work/one.flv \([0-9.]+ MB\)" "$work/err"
curl -s "http://$host/v/400004700_2.flv" -o "$work/expected2.flv"
check "get: byte-exact" cmp -s "$work/expected2.flv" "$work/one.flv"

echo "my notes" >"$work/mine.txt"
run get "http://$host/v/400004700_2.flv" -o "$work/mine.txt"
check "get onto a file of the user's: exit 1, kept, said" \
  bash -c "[ $status -eq 1 ] && [ \"\$(cat '$work/mine.txt')\" = 'my notes' ] && grep -q 'not replaced' '$work/err'"
run get "http://$host/v/400004700_2.flv" -o "$work/one.flv"
check "get again onto its own complete file: exit 0" test "$status" -eq 0
check "get again onto its own complete file: says so" grep -qxE "already complete: $work/one.flv \([0-9.]+ MB\)" "$work/err"

run get "http://$host/v/gone/none.flv" -o "$work/none.flv"
check "get a missing file: exit 1" test "$status" -eq 1

run get "http://$host/v/400004700_2.flv" -o "$work/four.flv" --connections 4
check "get --connections 4: exit 0" test "$status" -eq 0
check "get --connections 4: byte-exact" cmp -s "$work/expected2.flv" "$work/four.flv"
run get "http://$host/v/400004700_2.flv" -o "$work/bad.flv" --connections 17
check "get --connections 17: exit 2" test "$status" -eq 2

run --version
check "version" test "$out" = "1.90"

echo "$failures failed"
[ "$failures" -eq 0 ]
