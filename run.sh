#!/usr/bin/env bash
# Installs what building and running the editor needs when it is missing,
# builds the editor in the repository's build/ with everything that
# `cmake --install build` installs beside it, and starts it in the folder
# this was run from, where File > Save writes test.s. With no display to
# open its window on, it says so in one line and exits 1.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/tools/install-deps.sh" editor
# A first configuration leaves out the tests and benchmarks, whose packages
# ./test.sh installs; a build folder that has them keeps them.
testing=()
[[ -f $root/build/CMakeCache.txt ]] || testing=(-DBUILD_TESTING=OFF)
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release "${testing[@]}"
# The converter and the loader module too, so that an install that follows
# finds every file it copies; the tests of a build folder that has them wait
# for ./test.sh.
cmake --build "$root/build" -j"$(nproc)" --target pixmora pixmora-convert pixbufloader-pixmora

# The editor, finding no display, says so and exits 0, as the program does
# whatever happens; a script that runs this learns it from the exit code.
# A display is a Wayland socket (WAYLAND_DISPLAY, a name in XDG_RUNTIME_DIR
# or a path) or an X server: a local one by its socket, a remote one by its
# TCP port.
has_display() {
  local wayland=${WAYLAND_DISPLAY:-} x=${DISPLAY:-}
  if [[ -n $wayland ]]; then
    [[ $wayland == /* ]] || wayland=${XDG_RUNTIME_DIR:-/nonexistent}/$wayland
    [[ -S $wayland ]] && return 0
  fi
  [[ $x =~ ^([^:]*):([0-9]+)(\.[0-9]+)?$ ]] || return 1
  local host=${BASH_REMATCH[1]} number=${BASH_REMATCH[2]}
  if [[ -z $host || $host == unix ]]; then
    [[ -S /tmp/.X11-unix/X$number ]]
  else
    timeout 5 bash -c 'exec 3<>"/dev/tcp/$0/$1"' "$host" $((6000 + number)) 2>/dev/null
  fi
}
if ! has_display; then
  echo "pixmora: no display could be opened" >&2
  exit 1
fi
exec "$root/build/pixmora"
