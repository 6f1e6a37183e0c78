# Sourced by the end-to-end scripts: `check NAME CONDITION...` runs the condition, prints "ok" or
# "FAIL" with the name, and counts the failures in $failures. The programs run with English
# messages, which the scripts check (language_e2e.sh chooses its locales for each run).
export LC_ALL=C.UTF-8
unset LANGUAGE
failures=0
check() {
  local name=$1; shift
  if "$@"; then echo "ok   $name"; else echo "FAIL $name"; failures=$((failures + 1)); fi
}
