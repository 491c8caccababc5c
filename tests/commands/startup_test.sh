#!/usr/bin/env bash
# bench/startup.sh as the README runs it, with a build folder relative to the
# folder it is run from. mtPaint's place is taken by the editor itself, so
# nothing is installed; the script starts its own Xvfb.
#
# usage: startup_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source=$1 build=$2
work=$(mktemp -d)
bench=
cleanup() {
  # The script and all it started form one process group.
  if [[ -n $bench ]]; then
    kill -- -"$bench" 2>/dev/null || true
    wait "$bench" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/bin" "$work/elsewhere" "$work/home"
ln -s "$build/pixmora" "$work/bin/mtpaint"
ln -s "$build" "$work/elsewhere/relative-build"
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
export XDG_CACHE_HOME=$work/home/.cache XDG_RUNTIME_DIR=$work/runtime TMPDIR=$work
mkdir -m 0700 "$XDG_RUNTIME_DIR"

cd "$work/elsewhere"
PATH=$work/bin:$PATH setsid "$source/bench/startup.sh" relative-build 1 >"$work/out" 2>&1 &
bench=$!
status=0
wait "$bench" || status=$?
bench=
cat "$work/out"
[[ $status -eq 0 ]] || { echo "FAIL: startup.sh relative-build 1 exited with $status"; exit 1; }
grep -Eq '^pixmora +[0-9.]+ ms +[0-9.]+ MB$' "$work/out" || { echo "FAIL: no start-up time of the editor"; exit 1; }
