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
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/serve-local.sh"

# A script may set demo_site_args (faults, latency) before sourcing this.
serve_local "$work/site.out" "$bin/lecdl-demo-site" --port 0 ${demo_site_args[@]+"${demo_site_args[@]}"} || { echo "demo site did not start"; cat "$work/site.out"; exit 1; }
site_pid=$served_pid
host=$served_at
