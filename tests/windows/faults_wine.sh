#!/usr/bin/env bash
# The download engine of lecdl.exe under Wine against the faults lecdl-demo-site makes (bodies cut
# short, stalls, 503 with Retry-After, chunked bodies, ranges ignored, a file that grows, missing
# files): each case runs the Windows and the Linux lecdl, each against a site of its own with the
# same faults (a fault that passes after its first request counts each program's requests apart),
# and checks the same exit status, the same files and, where the download succeeds, the bytes.
# Usage: faults_wine.sh ZIP LINUX_BIN_DIR
set -uo pipefail
zip=$(realpath "$1")
bin=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../cli/demo_site.sh"
source "$here/wine_env.sh"

faults=(
  --fault cut,times=1@400050557_1
  --fault cut,times=1@400050557_2
  --fault stall:65536,secs=60,times=1@400050557_3
  --fault status:503,retry=1,times=1@400050557_4
  --fault chunked@400050557_5
  --fault ignore-range@400050557_6
  --fault grow:4096,times=1@400004700_1
  --fault status:404@400004700_2
  --fault cut@400004700_4
  --fault stall,secs=60@400004700_5
)
servers=()
stop_all() {
  for pid in "${servers[@]}"; do kill -KILL "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; done
  stop_wine
}
trap stop_all EXIT
site_ini() {  # site_ini NAME: a faulty site of its own; its settings file in $work/NAME.ini
  serve_local "$work/$1.out" "$bin/lecdl-demo-site" --port 0 "${faults[@]}" ||
    { echo "demo site did not start"; cat "$work/$1.out"; exit 1; }
  servers+=("$served_pid")
  hosts_ini "$served_at" >"$work/$1.ini"
  echo "$served_at" >"$work/$1.host"
}
site_ini windows
site_ini linux
windows_site=$(cat "$work/windows.host")
linux_site=$(cat "$work/linux.host")
mkdir -p "$work/w" "$work/l"

# name | play id | connections | exit expected | options
while IFS='|' read -r name id connections expected options; do
  read -ra extra <<<"$options"
  wine "$app/lecdl.exe" --config "$work/windows.ini" get "http://$windows_site/v/$id.flv" \
    -o "$work/w/$id.flv" --connections "$connections" "${extra[@]}" >"$work/out" 2>"$work/err"
  status=$?
  "$bin/lecdl" --config "$work/linux.ini" get "http://$linux_site/v/$id.flv" \
    -o "$work/l/$id.flv" --connections "$connections" "${extra[@]}" >/dev/null 2>&1
  lstatus=$?
  check "$name: exit $expected, as on Linux (Windows $status, Linux $lstatus)" \
    test "$status$lstatus" = "$expected$expected"
  check "$name: the same files as on Linux" diff <(ls "$work/w" | grep "^$id") <(ls "$work/l" | grep "^$id")
  if [ "$expected" -eq 0 ]; then
    check "$name: the bytes as on Linux" cmp -s "$work/w/$id.flv" "$work/l/$id.flv"
    [ "$id" = 400004700_1 ] ||  # it grew: the clean site has the old bytes
      check "$name: byte-exact" cmp -s "$work/w/$id.flv" <(curl -s "http://$host/v/$id.flv")
  fi
done <<EOF2
cut short once, one connection|400050557_1|1|0|
cut short once, four connections|400050557_2|4|0|
stalled once, one connection|400050557_3|1|0|--timeout 2
503 with Retry-After once|400050557_4|1|0|
chunked, four connections asked|400050557_5|4|0|
ranges ignored, four connections asked|400050557_6|4|0|
grown between requests, four connections|400004700_1|4|0|
missing|400004700_2|1|1|
cut short every time|400004700_4|1|1|--retries 1
stalled every time, four connections|400004700_5|4|1|--timeout 1 --retries 1
EOF2
check "cut short every time: kept and marked incomplete" test -e "$work/w/400004700_4.flv.lecdl-part"

echo "$failures failed"
[ "$failures" -eq 0 ]
