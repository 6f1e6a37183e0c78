# Sourced by the end-to-end scripts once `bin` is set: a scratch folder $work removed at exit, the
# check function, and lecdl-demo-site on a free loopback port with its host:port in $host.
work=$(mktemp -d)
site_pid=""
cleanup() {
  [ -n "$site_pid" ] && kill "$site_pid" 2>/dev/null && wait "$site_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

source "$(dirname "${BASH_SOURCE[0]}")/check.sh"

"$bin/lecdl-demo-site" --port 0 >"$work/site.out" 2>&1 &
site_pid=$!
for _ in $(seq 100); do grep -q listening "$work/site.out" && break; sleep 0.05; done
host=$(sed -n 's/.*listening on \([0-9.]*:[0-9]*\).*/\1/p' "$work/site.out")
[ -n "$host" ] || { echo "demo site did not start"; cat "$work/site.out"; exit 1; }
