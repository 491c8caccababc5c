#!/usr/bin/env bash
# Press-to-screen latency of the editor against mtPaint doing the same work,
# beside the floor under both: all four programs are driven alternately
# under one Xvfb without a window manager, a few rounds each, by the same
# XTest probe (bench/press_latency.c), which presses the left button on a
# fresh point and reads the pixel under it until it changes.
#
# Every press paints one 15 by 15 block:
# - the editor, on cells of its grid, after a right press has made colour 1
#   current;
# - mtPaint, with its paint tool (F4) and its 1-pixel brush, on a 16 by 16
#   indexed picture at 1600 %, whose pixels are 15 by 15 blocks inside its
#   grid;
# - the plain GTK 3 window of bench/floor_window.c, which fills the block
#   of the cell pressed through GTK's drawing;
# - a bare Xlib window (bench/xlib_window.c), which fills it with one
#   request, the least any program can do.
# Prints the median of every press of each program, the editor's ratio to
# each of the others, and the machine's load.
#
# Single presses scatter widely (on a shared virtual machine the middle 80 %
# of them spread over about 0.7 ms), and the host drifts from minute to
# minute, so the ratio is only steady with many alternating rounds.
#
# With --scale S the programs run with GDK_SCALE=S, as GNOME sets it on a
# HiDPI screen, on a screen S times larger each way; the editor's client
# area, the GTK window's and the Xlib window are then 640 by 480 blocks of
# S by S screen pixels. mtPaint is a GTK 2 program, which ignores GDK_SCALE:
# its blocks stay 15 by 15 screen pixels.
#
# With --before OTHER_BUILD_DIR the editor of that build folder runs in the
# same alternation as well, printed as "before", so that a change is
# measured against what it changed under the same load.
#
# usage: bench/latency.sh [--scale S] [--before OTHER_BUILD_DIR] [BUILD_DIR] [ROUNDS] [PRESSES]
#        (defaults: 1, none, build, 12, 10)
set -euo pipefail
scale=1
before=
while [[ ${1:-} == --scale || ${1:-} == --before ]]; do
  if [[ $1 == --scale ]]; then
    scale=${2:?--scale needs a whole number}
  else
    before=$(cd "${2:?--before needs a build folder}" && pwd)/pixmora
    [[ -x $before ]] || { echo "no $before" >&2; exit 1; }
  fi
  shift 2
done
[[ $scale =~ ^[1-9][0-9]*$ ]] || { echo "--scale takes a whole number from 1, not $scale" >&2; exit 2; }
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
rounds=${2:-12}
presses=${3:-10}
editor=$build/pixmora
[[ -x $editor ]] || { echo "no $editor: build it first (cmake --build $build --target pixmora)" >&2; exit 1; }
[[ -x $build/pixmora-convert ]] || { echo "no $build/pixmora-convert: build it first" >&2; exit 1; }
command -v xdotool >/dev/null || { echo "xdotool is missing: run tools/install-deps.sh" >&2; exit 1; }

work=$(mktemp -d)
source "$root/bench/peer_env.sh"
PEER_SCREEN=$((1024 * scale))x$((768 * scale))
peer_setup
export GDK_SCALE=$scale
cc -O2 -o "$work/press_latency" "$root/bench/press_latency.c" -lX11 -lXtst
cc -O2 -o "$work/find_colour" "$root/bench/find_colour.c" -lX11
cc -O2 -o "$work/xlib_window" "$root/bench/xlib_window.c" -lX11
# shellcheck disable=SC2046
cc -O2 -o "$work/floor_window" "$root/bench/floor_window.c" $(pkg-config --cflags --libs gtk+-3.0)
# mtPaint's picture: 16 by 16 black cells, an indexed PNG whose colour 1,
# which mtPaint makes its colour A, is not black.
"$build/pixmora-convert" "$root/fuzz/corpus/startup.s" "$work/picture.png"

program=
stop_program() {
  if [[ -n $program ]]; then
    kill "$program" 2>/dev/null || true
    wait "$program" 2>/dev/null || true
    program=
  fi
}
trap 'stop_program; peer_cleanup' EXIT

# The geometry of the first visible window whose name matches, as
# "X Y WIDTH HEIGHT", waiting up to ten seconds for it.
window_geometry() {
  local id
  for _ in $(seq 100); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1 || true)
    if [[ -n $id ]]; then
      eval "$(xdotool getwindowgeometry --shell "$id")"
      echo "$X $Y $WIDTH $HEIGHT"
      return 0
    fi
    sleep 0.1
  done
  echo "no window named $1 appeared" >&2
  return 1
}

# Presses cells 16 blocks of S screen pixels apart, from the centre
# (X, Y), 16 to a row: press_cells X Y S OUTPUT.
press_cells() {
  "$work/press_latency" "$presses" "$1" "$2" $((16 * $3)) 16 $((16 * $3)) 100 >>"$4"
}

# The editor and the GTK window lay a 640 by 480 area out at the bottom of
# their windows, below the menu bar; cell centres of the editor's grid lie
# 16 client pixels apart from (58, 58), inside cells of the GTK window too.
run_pixmora() {  # [EDITOR OUTPUT]
  local program_path=${1:-$editor} output=${2:-pixmora}
  (cd "$work/run" && exec "$program_path") 2>/dev/null &
  program=$!
  local x y w h s=$scale
  read -r x y w h < <(window_geometry '^Pixmora$')
  sleep 1
  local cx=$x cy=$((y + h - 480 * s))
  xdotool mousemove $((cx + 400 * s)) $((cy + 400 * s)) click 3
  sleep 0.3
  press_cells $((cx + 58 * s)) $((cy + 58 * s)) "$s" "$work/$output"
  stop_program
}

run_floor() {
  (cd "$work/run" && exec "$work/floor_window") 2>/dev/null &
  program=$!
  local x y w h s=$scale
  read -r x y w h < <(window_geometry '^Pixmora$')
  sleep 1
  press_cells $((x + 58 * s)) $((y + h - 480 * s + 58 * s)) "$s" "$work/gtk"
  stop_program
}

run_xlib() {
  (cd "$work/run" && exec "$work/xlib_window") 2>/dev/null &
  program=$!
  local x y w h s=$scale
  read -r x y w h < <(window_geometry '^Xlib floor$')
  sleep 1
  press_cells $((x + 58 * s)) $((y + 58 * s)) "$s" "$work/xlib"
  stop_program
}

# mtPaint's canvas lies right of its palette and below its tool bars, about
# 92 by 98 pixels in from its window's corner; the picture is the black
# there, the grey around it and the grid lines being other colours.
run_mtpaint() {
  (cd "$work/run" && exec "${PEER_ENV[@]}" mtpaint "$work/picture.png") 2>/dev/null &
  program=$!
  local x y w h
  read -r x y w h < <(window_geometry '^mtPaint')
  sleep 1
  xdotool mousemove $((x + w / 2)) $((y + h / 2)) key 8 key F4
  local left top right bottom
  for _ in $(seq 50); do
    if read -r left top right bottom < <("$work/find_colour" 0 $((x + 92)) $((y + 98)) $((w - 92)) $((h - 120))) &&
      ((right - left == 255 && bottom - top == 255)); then
      break
    fi
    left=
    sleep 0.1
  done
  [[ -n $left ]] || { echo "mtPaint did not show its picture at 1600 %" >&2; exit 1; }
  press_cells $((left + 7)) $((top + 7)) 1 "$work/mtpaint"
  stop_program
}

names=(pixmora mtpaint gtk xlib)
[[ -z $before ]] || names+=(before)
for name in "${names[@]}"; do : >"$work/$name"; done
for _ in $(seq "$rounds"); do
  run_pixmora
  [[ -z $before ]] || run_pixmora "$before" before
  run_mtpaint
  run_floor
  run_xlib
done

echo "scale $scale, presses each: $(for n in "${names[@]}"; do printf '%s %s  ' "$(wc -l <"$work/$n")" "$n"; done)"
declare -A med
for name in "${names[@]}"; do
  med[$name]=$(median 1 "$work/$name")
  printf '%-8s %8.3f ms median press to screen\n' "$name" "${med[$name]}"
done
for name in "${names[@]:1}"; do
  printf 'ratio pixmora/%s: %.2f\n' "$name" "$(awk -v a="${med[pixmora]}" -v b="${med[$name]}" 'BEGIN { print a / b }')"
done
echo "load: $(uptime)"
