#!/usr/bin/env bash
# bench/startup.sh as the README runs it, with a build folder relative to the
# folder it is run from. mtPaint's place is taken by the editor itself, so
# nothing is installed; the script starts its own Xvfb.
#
# usage: startup_test.sh SOURCE_DIR BUILD_DIR
. "$(dirname "$0")/common.sh"
source=$1 build=$2

mkdir -p "$work/bin" "$work/elsewhere"
ln -s "$build/pixmora" "$work/bin/mtpaint"
ln -s "$build" "$work/elsewhere/relative-build"
private_home
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 0700 "$XDG_RUNTIME_DIR"

cd "$work/elsewhere"
PATH=$work/bin:$PATH setsid "$source/bench/startup.sh" relative-build 1 >"$work/out" 2>&1 &
# The script and all it started form one process group.
bench=$!
ends_group "$bench"
status=0
wait_for "$bench" || status=$?
cat "$work/out"
[[ $status -eq 0 ]] || { echo "FAIL: startup.sh relative-build 1 exited with $status"; exit 1; }
grep -Eq '^pixmora +[0-9.]+ ms +[0-9.]+ MB$' "$work/out" || { echo "FAIL: no start-up time of the editor"; exit 1; }
