# What every test of this folder starts with, sourced before anything else:
#   . "$(dirname "$0")/common.sh"
# The test stops at the first command that fails, works in a folder of its
# own, $work, which goes on every way out together with the processes it
# named in ends_group and ends_process, and counts the checks that fail.
set -euo pipefail
work=$(mktemp -d)

# Processes started and not yet waited for: leaders of a process group of
# their own (setsid), ended with all they started, and lone processes.
groups_to_end=()
processes_to_end=()
ends_group() { groups_to_end+=("$1"); }
ends_process() { processes_to_end+=("$1"); }

# Waits for the named process $1 and returns its exit status; the way out
# then leaves it, and whatever comes to hold its pid, alone.
wait_for() {
  local status=0 pid kept=()
  wait "$1" || status=$?
  for pid in ${groups_to_end[@]+"${groups_to_end[@]}"}; do [[ $pid == "$1" ]] || kept+=("$pid"); done
  groups_to_end=(${kept[@]+"${kept[@]}"})
  kept=()
  for pid in ${processes_to_end[@]+"${processes_to_end[@]}"}; do [[ $pid == "$1" ]] || kept+=("$pid"); done
  processes_to_end=(${kept[@]+"${kept[@]}"})
  return "$status"
}

end_the_test() {
  local pid
  for pid in ${groups_to_end[@]+"${groups_to_end[@]}"}; do
    kill -- -"$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  for pid in ${processes_to_end[@]+"${processes_to_end[@]}"}; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap end_the_test EXIT

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# Exits 1, saying how many, when a check failed.
finish() {
  if [[ $failures -gt 0 ]]; then
    echo "$failures check(s) failed"
    exit 1
  fi
}

# A home of the test's own below $work, so that nothing the programs write
# lands in the home of whoever runs the tests, and temporary files in $work.
private_home() {
  export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
  export XDG_CACHE_HOME=$work/home/.cache TMPDIR=$work
  mkdir -p "$HOME"
}
