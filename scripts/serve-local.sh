# Sourced by the scripts that start one of our loopback servers (lecdl-demo-site,
# lecdl-test-host) and need its address, and a settings file that sends the programs there.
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

# hosts_ini HOST [KEY=VALUE...]: the HOSTS section of a settings file, CRLF lines as a Windows
# editor leaves them, with every host the programs reach (site, video, stats, status, update) at
# HOST; each KEY=VALUE puts that one elsewhere. Usage: hosts_ini "$host" >"$work/ini.ini"
hosts_ini() {
  local -A at=([site]=$1 [video]=$1 [stats]=$1 [status]=$1 [update]=$1)
  shift
  local pair key
  for pair in "$@"; do
    key=${pair%%=*}
    [[ -v at[$key] ]] || { echo "hosts_ini: no host key $key" >&2; return 1; }
    at[$key]=${pair#*=}
  done
  printf '[HOSTS]\r\n'
  for key in site video stats status update; do printf '%s=%s\r\n' "$key" "${at[$key]}"; done
}
