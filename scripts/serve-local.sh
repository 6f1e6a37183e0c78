# Sourced by the scripts that start one of our loopback servers (lecdl-demo-site,
# lecdl-test-host) and need its address.
#
# serve_local LOG PROGRAM ARGS...: runs PROGRAM ARGS in the background (ARGS name the port,
# usually --port 0 for a free one), its output in LOG; sets served_pid, and served_at to the
# host:port it says it listens on. Returns 1 when it has not said so within 5 seconds.
serve_local() {
  local log=$1
  shift
  "$@" >"$log" 2>&1 &
  served_pid=$!
  for _ in $(seq 100); do grep -q listening "$log" && break; sleep 0.05; done
  served_at=$(sed -n 's/.*listening on \([0-9.]*:[0-9]*\).*/\1/p' "$log")
  [ -n "$served_at" ]
}
