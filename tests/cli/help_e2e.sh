#!/usr/bin/env bash
# --help of the program and of each command: wrapped between words to the width asked (COLUMNS,
# else 80 off a terminal), values named as a user reads them, the options of every command under
# each command, and in Chinese nothing of the parser's English.
# Usage: help_e2e.sh BIN_DIR
set -uo pipefail
bin=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/check.sh"

pages=("" list search download batch export get config "config set" "config get")

help_of() {  # help_of ENV... -- WORDS...: the page on $work/page
  local env=()
  while [ "$1" != "--" ]; do env+=("$1"); shift; done
  shift
  env -u LANG -u LANGUAGE -u LC_ALL -u COLUMNS "${env[@]}" "$bin/lecdl" "$@" --help >"$work/page" 2>"$work/err"
}

# The words of a page, one a line; a word broken after a slash is joined again.
words() { tr -s ' \n' '\n\n' <"$1" | sed -e ':a' -e '/\/$/N; s/\/\n/\//; ta'; }

# The widest line in display columns (a Chinese character takes two).
widest() { LC_ALL=C.UTF-8 wc -L <"$1"; }

for page in "${pages[@]}"; do
  name="lecdl${page:+ $page} --help"
  # shellcheck disable=SC2086
  help_of LANG=C.UTF-8 -- $page
  check "$name: exit 0, nothing on standard error" test $? -eq 0 -a ! -s "$work/err"
  check "$name: 80 columns off a terminal" test "$(widest "$work/page")" -le 80
  check "$name: no type names of the parser" bash -c '! grep -qwE "TEXT|INT|FLOAT|UINT|VALUE|REQUIRED|Positionals|SUBCOMMANDS?" "$0"' "$work/page"
  for option in --config -q --quiet -v --verbose --limit-rate --retries --timeout --proxy --no-proxy; do
    grep -qE -- "(^| )$option([ ,]|\$)" "$work/page" || { echo "  $name lacks $option"; failures=$((failures + 1)); }
  done
  cp "$work/page" "$work/wide"
  for columns in 60 40; do
    # shellcheck disable=SC2086
    help_of LANG=C.UTF-8 COLUMNS=$columns -- $page
    check "$name at $columns columns: fits" test "$(widest "$work/page")" -le "$columns"
    # Broken only between words (or after a slash of a word wider than the line): the same words
    # in the same order at any width.
    check "$name at $columns columns: no word cut" cmp -s <(words "$work/wide") <(words "$work/page")
  done
  for env in LANG=zh_CN.UTF-8 "LANG=C.UTF-8 LANGUAGE=zh_CN"; do
    for columns in 80 60; do
      # shellcheck disable=SC2086
      help_of $env COLUMNS=$columns -- $page
      check "$name [$env] at $columns: fits by display width" test "$(widest "$work/page")" -le "$columns"
      check "$name [$env]: the parser's words in Chinese" \
        bash -c '! grep -qE "Usage|Options|Subcommands|Positionals|REQUIRED|OPTIONS|COMMAND|Print this" "$0"' "$work/page"
      check "$name [$env]: Chinese headings" grep -q "^用法：lecdl" "$work/page"
    done
  done
done

# The values by the names a user reads, row by row: page | line the page must hold.
while IFS='|' read -r page line; do
  # shellcheck disable=SC2086
  help_of LANG=C.UTF-8 COLUMNS=200 -- $page
  check "lecdl $page --help: \"$line\"" grep -qF -- "$line" "$work/page"
done <<'CASES'
download|Usage: lecdl download [OPTIONS] URL|ID
download|  -o DIR 
download|      --range RANGE 
download|      --only N[,N...] 
download|      --connections N 
download|      --limit-rate RATE 
download|      --timeout SECONDS 
download|      --config FILE 
download|      --proxy URL 
batch|Usage: lecdl batch [OPTIONS] ID|URL...
get|Usage: lecdl get [OPTIONS] ADDRESS
get|  -o FILE|- 
export|Usage: lecdl export [OPTIONS] URL|ID FILE|-
export|(default: gbk)
list|      --jobs N 
search|      --field FIELD 
config set|Usage: lecdl config set [OPTIONS] KEY DIR|N|HOST
config|Usage: lecdl config [OPTIONS] COMMAND
|Usage: lecdl [OPTIONS] COMMAND
|Commands:
CASES

# A long text goes under its option, aligned with the others, where the column beside is narrow.
help_of LANG=C.UTF-8 COLUMNS=30 -- download
check "download --help at 30 columns: fits" test "$(widest "$work/page")" -le 30
check "download --help at 30 columns: texts under their options" grep -qE "^ {8}Save directory" "$work/page"

[ "$failures" -eq 0 ] || { echo "$failures failed"; exit 1; }
echo "all passed"
