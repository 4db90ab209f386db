# Shared by run.sh and test.sh: the repository root, the job count and the display.

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc 2>/dev/null || echo 2)

# Runs the command on the current display, or on a virtual one when there is none. Xvfb picks a
# free display number itself (-displayfd), so several runs on one machine never share a server;
# -noreset keeps it from resetting whenever the last client leaves, which would refuse the next.
with_display() {
  if [[ -n "${DISPLAY:-}" ]]; then
    "$@"
    return
  fi
  local number_file server status=0
  number_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$number_file" 2>/dev/null &
  server=$!
  # The server goes with us, also when we are interrupted.
  trap 'kill "$server" 2>/dev/null || true' EXIT
  trap 'exit 130' INT TERM
  for _ in $(seq 100); do
    [[ -s "$number_file" ]] && break
    sleep 0.1
  done
  if [[ ! -s "$number_file" ]]; then
    echo "Xvfb did not start" >&2
    trap - EXIT INT TERM
    kill "$server" 2>/dev/null || true
    rm -f "$number_file"
    return 1
  fi
  DISPLAY=":$(cat "$number_file")" "$@" || status=$?
  trap - EXIT INT TERM
  kill "$server" 2>/dev/null || true
  wait "$server" 2>/dev/null || true
  rm -f "$number_file"
  return "$status"
}
