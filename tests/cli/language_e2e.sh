#!/usr/bin/env bash
# The command line's messages in one language per run: Chinese under a Chinese locale (whether or
# not that locale is installed), English otherwise, and no window advice in either.
# Usage: language_e2e.sh BIN_DIR
set -uo pipefail
bin=$1
source "$(dirname "$0")/demo_site.sh"
hosts_ini "$host" >"$work/ini.ini"

run() {  # run ENV-ASSIGNMENT... -- ARGS...: the program under exactly that locale; sets err, status
  local env=()
  while [ "$1" != "--" ]; do env+=("$1"); shift; done
  shift
  env -u LANG -u LANGUAGE -u LC_ALL -u LC_MESSAGES -u LC_CTYPE "${env[@]}" "$bin/lecdl" --config "$work/ini.ini" "$@" \
    >"$work/out" 2>"$work/err"
  status=$?
  err=$(cat "$work/err")
}

# name | environment | a word of the run's language that each case's output must hold
# LANGUAGE counts as gettext counts it: under any locale but plain C/POSIX (C.UTF-8 is none).
chinese=("LANG=zh_CN.UTF-8" "LC_ALL=zh_CN.UTF-8" "LANG=en_US.UTF-8 LANGUAGE=zh_CN" "LANG=C.UTF-8 LANGUAGE=zh_CN"
  "LC_ALL=C.UTF-8 LANGUAGE=fr:zh_CN")
english=("LANG=C.UTF-8" "LANG=en_US.UTF-8" "" "LANG=C LANGUAGE=zh_CN" "LC_ALL=POSIX LANGUAGE=zh_CN"
  "LANG=zh_CN.UTF-8 LANGUAGE=en")

# expect LANGUAGE-NAME ENV CASE-NAME EXPECTED-STATUS PATTERN ARGS...
expect() {
  local language=$1 env=$2 name=$3 want=$4 pattern=$5
  shift 5
  # shellcheck disable=SC2086
  run $env -- "$@"
  check "$language [$env] $name: exit $want" test "$status" -eq "$want"
  check "$language [$env] $name: says \"$pattern\"" grep -qF -- "$pattern" "$work/out" "$work/err"
}

for env in "${chinese[@]}"; do
  expect zh "$env" "error message" 2 "不是目录编号或目录地址：nonsense" batch nonsense
  expect zh "$env" "core message" 2 "输入的链接地址不是目录地址！举例：http://$host/serie_400004700.shtml" \
    list "http://elsewhere/serie_1.shtml"
  expect zh "$env" "core message with a fixed cause" 2 "请输入关键字！" search ""
  expect zh "$env" "usage error" 2 "多余的参数：extra" list 400050557 extra
  expect zh "$env" "usage error's advice" 2 "加上 --help 运行可查看更多说明。" list
  expect zh "$env" "--help" 0 "用法：lecdl [选项] 命令" --help
  check "zh [$env] --help: option texts" grep -qF "设置文件" "$work/out"
done

for env in "${english[@]}"; do
  expect en "$env" "error message" 2 "not a series id or series address: nonsense" batch nonsense
  expect en "$env" "core message" 2 "The address is not a series address. For example: http://$host/serie_400004700.shtml" \
    list "http://elsewhere/serie_1.shtml"
  expect en "$env" "core message with a fixed cause" 2 "Enter a keyword!" search ""
  expect en "$env" "usage error" 2 "The following argument was not expected: extra" list 400050557 extra
  expect en "$env" "usage error's advice" 2 "Run with --help for more information." list
  expect en "$env" "--help" 0 "Usage: lecdl [OPTIONS] COMMAND" --help
  check "en [$env] --help: nothing Chinese but the window's button names" \
    bash -c "! grep -P '[\x{4e00}-\x{9fff}]' '$work/out' | grep -v '区段获取'"
done

# A download's summary and closing message, with nothing of the window's right-click advice.
save="$work/save"
for env in "LANG=zh_CN.UTF-8" "LANG=C.UTF-8"; do
  rm -rf "$save"
  run $env -- download 400050557 --range 1-2 -o "$save"
  first=$err
  run $env -- download 400050557 --range 1-3 -o "$save"
  second=$err
  if [ "$env" = "LANG=zh_CN.UTF-8" ]; then
    check "zh download: summary" grep -q "^2 个已保存；文件位于 $save/" <<<"$first"
    check "zh download again: summary" grep -q "^1 个已保存，2 个早已完整；文件位于 $save/" <<<"$second"
    check "zh download: no run-again advice when nothing failed" bash -c "! grep -qF 再次运行同一 <<<\"\$0\"" "$first"
  else
    check "en download: summary" grep -q "^2 saved; files in $save/" <<<"$first"
    check "en download again: summary" grep -q "^1 saved, 2 already complete; files in $save/" <<<"$second"
    check "en download: no run-again advice when nothing failed" bash -c "! grep -qF 'run the same command again' <<<\"\$0\"" "$first"
  fi
  check "[$env] download: no window advice" bash -c "! grep -qiE '右键|表项|right-click' <<<\"\$0\"" "$first$second"
done

# A failed row's cause, translated where the core gives a fixed text.
run LANG=zh_CN.UTF-8 -- list 400056789
check "zh list with an unresolved episode: exit 1" test "$status" -eq 1
check "zh list with an unresolved episode: the row's cause in Chinese" grep -qF "失败：页面无地址：视频页面上没有视频地址" "$work/err"

# The HTTP library's failures in the run's language: a video cut short, a host that refuses.
serve_local "$work/cut.out" "$bin/lecdl-demo-site" --port 0 --fault cut@400050557_1
cut_pid=$served_pid
cut_host=$served_at
n=0
while IFS='|' read -r env address zh_words en_words; do
  n=$((n + 1))
  run $env -- get "$address" -o "$work/failed-$n.flv" --retries 0
  check "[$env] $address: exit 1" test "$status" -eq 1
  if [ "$env" = "LANG=zh_CN.UTF-8" ]; then
    check "[$env] $address: the cause in Chinese" grep -qF "$zh_words" "$work/err"
    check "[$env] $address: not in English" bash -c '! grep -qF "$0" "$1"' "$en_words" "$work/err"
  else
    check "[$env] $address: the cause in English" grep -qF "$en_words" "$work/err"
  fi
done <<CASES
LANG=zh_CN.UTF-8|http://$cut_host/v/400050557_1.flv|只传输了文件的一部分|Transferred a partial file
LANG=C.UTF-8|http://$cut_host/v/400050557_1.flv|只传输了文件的一部分|Transferred a partial file
LANG=zh_CN.UTF-8|http://127.0.0.1:1/v/x.flv|无法连接服务器|Couldn't connect to server
LANG=C.UTF-8|http://127.0.0.1:1/v/x.flv|无法连接服务器|Couldn't connect to server
CASES
kill "$cut_pid" 2>/dev/null && wait "$cut_pid" 2>/dev/null

# Messages in the terminal's code set, read from the locale's name where it is not installed;
# records on standard output UTF-8 whatever the locale.
# environment | code set the messages are in
run LANG=zh_CN.UTF-8 -- list 400050557 --range 1-2
cp "$work/out" "$work/records.utf8"
check "records of Chinese titles to compare" grep -qP '[\x{4e00}-\x{9fff}]' "$work/records.utf8"
while IFS='|' read -r env codeset; do
  # shellcheck disable=SC2086
  run $env -- batch nonsense
  check "[$env] message in $codeset" \
    bash -c 'iconv -f "$0" -t UTF-8 "$1" | grep -qF "不是目录编号或目录地址：nonsense"' "$codeset" "$work/err"
  if [ "$codeset" != UTF-8 ]; then
    check "[$env] message not in UTF-8" bash -c '! iconv -f UTF-8 -t UTF-8 "$0" >/dev/null 2>&1' "$work/err"
  fi
  # shellcheck disable=SC2086
  run $env -- --bogus
  check "[$env] parser message in $codeset" \
    bash -c 'iconv -f "$0" -t UTF-8 "$1" | grep -qF "未知的选项：--bogus"' "$codeset" "$work/err"
  # shellcheck disable=SC2086
  run $env -- --help
  check "[$env] --help in $codeset" bash -c 'iconv -f "$0" -t UTF-8 "$1" | grep -qF "用法：lecdl"' "$codeset" "$work/out"
  # shellcheck disable=SC2086
  run $env -- list 400050557 --range 1-2
  check "[$env] records stay UTF-8" cmp -s "$work/out" "$work/records.utf8"
done <<CASES
LANG=zh_CN.GBK|GBK
LC_ALL=zh_CN.gbk|GBK
LANG=zh_CN.GB2312|GBK
LANG=zh_CN.GB18030|GB18030
LANG=en_US.UTF-8 LC_CTYPE=zh_CN.GBK LANGUAGE=zh_CN|GBK
LANG=zh_CN.UTF-8|UTF-8
LC_ALL=C.UTF-8 LANGUAGE=zh_CN|UTF-8
CASES

[ "$failures" -eq 0 ] || { echo "$failures failed"; exit 1; }
echo "all passed"
