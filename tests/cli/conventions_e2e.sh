#!/usr/bin/env bash
# End to end: "-" as standard output (export, get -o -) and get without -o saving under the
# address's file name in the current folder, against lecdl-demo-site.
# Usage: conventions_e2e.sh BIN_DIR
set -uo pipefail
bin=$(cd "$1" && pwd)
source "$(dirname "$0")/demo_site.sh"
hosts_ini "$host" >"$work/ini.ini"
# get -o - downloads into a private folder under TMPDIR first: every run must leave it empty.
mkdir -p "$work/tmp"
export TMPDIR=$work/tmp

run() {  # run ARGS...: status in $status, standard output in $work/out, errors in $work/err
  "$bin/lecdl" --config "$work/ini.ini" "$@" </dev/null >"$work/out" 2>"$work/err"
  status=$?
}
said() { grep -qF -- "$1" "$work/err"; }
no_temporaries() { test -z "$(ls -A "$work/tmp")"; }
video=http://$host/v/400004700_2.flv
curl -s "$video" -o "$work/expected.flv"

# export ... -: the bytes the file gets (GBK, CRLF), on standard output.
for form in --titles --addresses; do
  run export 400004700 "$form" "$work/list$form.txt" --range 1-3
  run export 400004700 "$form" - --range 1-3
  check "export $form -: exit 0" test "$status" -eq 0
  check "export $form -: the file's bytes" cmp -s "$work/list$form.txt" "$work/out"
  check "export $form -: no file named -" test ! -e ./- -a ! -e "$work/-"
done
check "export --titles -: GBK with CRLF" bash -c \
  "iconv -f GBK -t UTF-8 '$work/out' >/dev/null && [ \"\$(head -c 200 '$work/list--titles.txt' | grep -c \$'\\r\$')\" -ge 1 ]"

# get -o -: the whole file on standard output, byte for byte, and nothing left behind.
run get "$video" -o -
check "get -o -: exit 0" test "$status" -eq 0
check "get -o -: byte-exact" cmp -s "$work/expected.flv" "$work/out"
check "get -o -: says where it went" grep -qxE "written to standard output \([0-9.]+ MB\)" "$work/err"
check "get -o -: no temporary left" no_temporaries
run get "$video" -o - --connections 4
check "get -o - --connections 4: byte-exact" cmp -s "$work/expected.flv" "$work/out"
run get "http://$host/v/gone/none.flv" -o -
check "get -o - of a missing file: exit 1" test "$status" -eq 1
check "get -o - of a missing file: nothing on standard output" test ! -s "$work/out"
check "get -o - of a missing file: named" said "not downloaded: http://$host/v/gone/none.flv"
check "get -o - of a missing file: no temporary left" no_temporaries

# A standard output that takes nothing (a full disk) is a failure, named as every command names it.
if [ -w /dev/full ] && [ -c /dev/full ]; then
  for command in "get $video -o -" "export 400004700 --titles -"; do
    read -ra argv <<<"$command"
    "$bin/lecdl" --config "$work/ini.ini" "${argv[@]}" </dev/null >/dev/full 2>"$work/err"
    status=$?
    check "$command > /dev/full: exit 1" test "$status" -eq 1
    check "$command > /dev/full: said" said "lecdl: cannot write standard output: No space left on device"
    check "$command > /dev/full: not called done" bash -c "! grep -qE 'written to standard output|Export finished' '$work/err'"
  done
  check "get -o - > /dev/full: no temporary left" no_temporaries
else
  echo "skip standard output on a full disk: no /dev/full here"
fi

# get without -o: the address's file name in the current folder, with the rule of -o: a file of
# the user's is never replaced, the download's own complete file is not fetched again.
mkdir -p "$work/here" "$work/user"
cd "$work/here" || exit 1
run get "$video"
check "get without -o: exit 0" test "$status" -eq 0
check "get without -o: saved under the address's name" cmp -s "$work/expected.flv" "$work/here/400004700_2.flv"
check "get without -o: says the name" grep -qxE "saved 400004700_2.flv \([0-9.]+ MB\)" "$work/err"
run get "$video"
check "get without -o again: already complete" grep -qxE "already complete: 400004700_2.flv \([0-9.]+ MB\)" "$work/err"
check "get without -o: nothing else written" test "$(ls -A "$work/here" | wc -l)" -eq 1
mkdir -p "$work/query" && cd "$work/query" || exit 1
run get "$video?session=1#t=5"
check "get without -o: the name leaves the query out" cmp -s "$work/expected.flv" "$work/query/400004700_2.flv"
cd "$work/user" || exit 1
echo "my notes" >400004700_2.flv
run get "$video"
check "get without -o onto a file of the user's: exit 1" test "$status" -eq 1
check "get without -o onto a file of the user's: kept" test "$(cat 400004700_2.flv)" = "my notes"
check "get without -o onto a file of the user's: said" said "400004700_2.flv exists and is no download of $video; it is not replaced"
cd "$work" || exit 1

echo "$failures failure(s)"
[ "$failures" -eq 0 ]
