#!/usr/bin/env bash
# The closing words the program prints are the ones the README and the man page quote: each
# command is run against the demo site, and every phrase of its last lines (numbers and paths
# aside) must stand in both documents. The man page names every proxy variable the README does.
# Usage: docs_e2e.sh BIN_DIR SOURCE_DIR
set -uo pipefail
bin=$(realpath "$1")
src=$(realpath "$2")
source "$(dirname "$0")/demo_site.sh"
hosts_ini "$host" >"$work/ini.ini"
cd "$work" || exit 1

# The documents as running text: the man page without its font and dash escapes and its quotes,
# both with their lines joined, so a phrase wrapped over two lines is still found.
sed -E 's/\\f[BIRP]//g; s/\\-/-/g; s/\\\(lq|\\\(rq/"/g; s/^\.[A-Z]+ ?//' "$src/dist/lecdl.1.in" | tr '\n' ' ' >"$work/man.txt"
tr '\n' ' ' <"$src/README.md" >"$work/readme.txt"

run() {  # run ARGS...: the standard error of lecdl in $work/err
  "$bin/lecdl" --config "$work/ini.ini" "$@" >/dev/null 2>"$work/err"
}
# documented LABEL PATH PHRASE: PHRASE, with PATH in it standing for any path and its numbers
# for any number, stands in both documents.
documented() {
  local label=$1 path=$2 phrase=$3 pattern
  [ -n "$path" ] && phrase=${phrase//"$path"/@PATH@}
  pattern=$(printf '%s' "$phrase" |
    perl -pe 's/([][.*^$()+?{}|\\])/\\$1/g; s/[0-9]+(\\\.[0-9]+)?/[0-9]+(\\.[0-9]+)?/g; s/\@PATH\@/[^ ]+/g')
  [ -n "$pattern" ] || { check "$label: a phrase to look for" false; return; }
  check "$label: the man page quotes '$phrase'" grep -qE -- "$pattern" "$work/man.txt"
  check "$label: the README quotes '$phrase'" grep -qE -- "$pattern" "$work/readme.txt"
}
# summary LABEL PATH: each part of the last line of $work/err (parts separated by ", " or "; ").
summary() {
  local part
  while read -r part; do
    [ -n "$part" ] && documented "$1" "$2" "$part"
  done < <(tail -1 "$work/err" | sed 's/; /\n/g; s/, /\n/g')
}

run list 400050557
check "list: ends with the count read, then the summary" test "$(tail -2 "$work/err" | wc -l)" -eq 2
documented list "" "$(tail -2 "$work/err" | head -1)"
summary list ""

run export 400050557 --titles titles.txt
documented export "" "$(tail -2 "$work/err" | head -1)"
summary export ""
run export 400056789 --addresses addresses.txt
summary "export with unresolved episodes" ""

run download 400056789 -o d
documented "download with failures" "" "$(grep -F 'run the same command again' "$work/err")"
summary "download with failures" "d/缺失地址测试课程"
run download 400056789 -o d
summary "download again" "d/缺失地址测试课程"

run search 导论
summary search ""

run get "http://$host/v/400004700_2.flv" -o one.flv
summary get one.flv
run get "http://$host/v/400004700_2.flv" -o one.flv
summary "get again" one.flv

# Every proxy variable the README names is in the man page's ENVIRONMENT.
mapfile -t variables < <(grep -oE '`[A-Za-z]+_(proxy|PROXY)`' "$src/README.md" | tr -d '`' | sort -u)
check "the README names proxy variables" test "${#variables[@]}" -ge 4
sed -n '/^\.SH ENVIRONMENT/,/^\.SH FILES/p' "$src/dist/lecdl.1.in" >"$work/environment.txt"
for variable in "${variables[@]}"; do
  check "the man page's ENVIRONMENT names $variable" grep -qw -- "$variable" "$work/environment.txt"
done

[ "$failures" -eq 0 ] || { echo "$failures failed"; exit 1; }
echo "all passed"
