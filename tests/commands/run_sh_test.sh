#!/usr/bin/env bash
# ./run.sh from another folder, with stand-ins for the package installer,
# CMake and the editor: it installs only the editor's packages, configures
# and builds in the repository, and starts the editor in the folder it was
# run from, so File > Save writes test.s there and not into the repository.
# Where no display answers, it says so in one line and exits 1 without
# starting the editor; a Wayland socket, by name or path, or an X server's
# TCP port is a display.
#
# usage: run_sh_test.sh SOURCE_DIR
. "$(dirname "$0")/common.sh"
source=$1

repo=$work/repo
mkdir -p "$repo/tools" "$work/bin" "$work/elsewhere" "$work/runtime"
cp "$source/run.sh" "$repo/run.sh"
cat >"$repo/tools/install-deps.sh" <<STUB
#!/usr/bin/env bash
echo "\$*" >>"$work/installed"
STUB
# CMake's stand-in logs each call and makes the build folder it is given; a
# build writes an editor that tells the folder it was started in.
cat >"$work/bin/cmake" <<STUB
#!/usr/bin/env bash
echo "\$*" >>"$work/cmake-calls"
for ((i = 1; i < \$#; ++i)); do
  [[ \${!i} == -B ]] && { j=\$((i + 1)); mkdir -p "\${!j}"; }
done
if [[ \$1 == --build ]]; then
  mkdir -p "\$2"
  printf '#!/bin/sh\npwd >"%s"\n' "$work/editor-folder" >"\$2/pixmora"
  chmod +x "\$2/pixmora"
fi
STUB
chmod +x "$repo/run.sh" "$repo/tools/install-deps.sh" "$work/bin/cmake"

# A Wayland compositor's socket, which nothing needs to answer for the check.
/usr/bin/python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' "$work/runtime/wayland-test"
# An X server's TCP port on the loopback, 6000 + the display's number.
/usr/bin/python3 - "$work/x-display" <<'PY' &
import os, socket, sys, time
listener = socket.socket()
for number in range(300, 600):
    try:
        listener.bind(('127.0.0.1', 6000 + number))
        break
    except OSError:
        continue
listener.listen(8)
# A display number whose port nothing listens on: one that was free a moment
# ago, kept out of the range the listener takes.
probe = socket.socket()
for closed in range(700, 1000):
    try:
        probe.bind(('127.0.0.1', 6000 + closed))
        break
    except OSError:
        continue
probe.close()
with open(sys.argv[1] + '.new', 'w') as f:
    f.write('%d %d\n' % (number, closed))
os.rename(sys.argv[1] + '.new', sys.argv[1])
while True:
    connection, _ = listener.accept()
    connection.close()
PY
listener=$!
ends_process "$listener"
for _ in $(seq 200); do [[ -s $work/x-display ]] && break; sleep 0.05; done
[[ -s $work/x-display ]] || { echo "FAIL: the stand-in X server did not listen"; exit 1; }
read -r open_number closed_number <"$work/x-display"
tcp_display=127.0.0.1:$open_number
closed_display=127.0.0.1:$closed_number

status=0
run() {  # VARIABLE=VALUE... : runs ../repo/run.sh from the folder elsewhere with only these display variables
  rm -f "$work/installed" "$work/cmake-calls" "$work/editor-folder" "$work/stderr"
  status=0
  (cd "$work/elsewhere" && env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR PATH="$work/bin:$PATH" "$@" \
    ../repo/run.sh 2>"$work/stderr") || status=$?
}
wayland=(XDG_RUNTIME_DIR="$work/runtime" WAYLAND_DISPLAY=wayland-test)

run "${wayland[@]}"
[[ $status -eq 0 ]] || fail "run.sh exited with $status: $(cat "$work/stderr")"
[[ $(cat "$work/installed" 2>/dev/null) == editor ]] \
  || fail "installed the sets '$(cat "$work/installed" 2>/dev/null)', not only the editor's"
[[ -x $repo/build/pixmora ]] || fail "the editor was not built in the repository's build/"
[[ -z $(ls -A "$work/elsewhere") ]] || fail "left $(ls -A "$work/elsewhere") in the folder run.sh was run from"
first=$(head -n1 "$work/cmake-calls")
[[ $first == *-DBUILD_TESTING=OFF* ]] || fail "a first configuration took in the tests: '$first'"
[[ $(cat "$work/editor-folder" 2>/dev/null) == "$work/elsewhere" ]] \
  || fail "the editor started in '$(cat "$work/editor-folder" 2>/dev/null)', not in the folder run.sh was run from"

# A build folder that ./test.sh configured keeps its tests.
touch "$repo/build/CMakeCache.txt"
run "${wayland[@]}"
[[ $(head -n1 "$work/cmake-calls") != *BUILD_TESTING* ]] \
  || fail "reconfigured a build folder with its tests: $(head -n1 "$work/cmake-calls")"

# Displays the editor can open its window on.
for case in "WAYLAND_DISPLAY=$work/runtime/wayland-test" "DISPLAY=$tcp_display"; do
  run "$case"
  [[ $status -eq 0 && -s $work/editor-folder ]] || fail "with $case, run.sh exited with $status and the editor did not start"
done

# No display: one line, exit 1, no editor; the build still happens.
touch "$work/runtime/not-a-socket"
for case in "" "XDG_RUNTIME_DIR=$work/runtime WAYLAND_DISPLAY=wayland-none" \
  "XDG_RUNTIME_DIR=$work/runtime WAYLAND_DISPLAY=not-a-socket" "WAYLAND_DISPLAY=wayland-test" \
  "DISPLAY=:4711" "DISPLAY=unix:4711.0" "DISPLAY=$closed_display" "DISPLAY=nonsense"; do
  read -r -a variables <<<"$case"
  run "${variables[@]}"
  [[ $status -eq 1 ]] || fail "with '$case', run.sh exited with $status, not 1"
  [[ $(cat "$work/stderr") == "pixmora: no display could be opened" ]] \
    || fail "with '$case', run.sh said: $(cat "$work/stderr")"
  [[ ! -e $work/editor-folder ]] || fail "with '$case', run.sh started the editor"
  grep -q -- --build "$work/cmake-calls" || fail "with '$case', run.sh did not build"
done

finish
echo "run.sh builds in the repository, starts the editor where it was run, and exits 1 without a display"
