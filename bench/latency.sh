#!/usr/bin/env bash
# Press-to-screen latency of the editor against mtPaint: both are driven
# alternately under one Xvfb without a window manager, a few rounds each,
# by the same XTest probe (bench/press_latency.c), which presses the left
# button on a fresh point and reads the pixel under it until it changes.
# Prints the median of every press of each program, the ratio of the
# editor's to mtPaint's, and the machine's load.
#
# The editor is pressed on cells of its grid after a right press has made
# colour 1 current; mtPaint on points of its black canvas with its default
# brush, which paints red.
#
# Single presses scatter widely (on a shared virtual machine the middle 80 %
# of them spread over about 0.7 ms), and the host drifts from minute to
# minute, so the ratio is only steady with many alternating rounds.
#
# With --scale S both programs run with GDK_SCALE=S, as GNOME sets it on a
# HiDPI screen, on a screen S times larger each way; the editor's client
# area is then 640 by 480 blocks of S by S screen pixels.
#
# usage: bench/latency.sh [--scale S] [BUILD_DIR] [ROUNDS] [PRESSES]
#        (defaults: 1, build, 12, 10)
set -euo pipefail
scale=1
if [[ ${1:-} == --scale ]]; then
  scale=${2:?--scale needs a whole number}
  shift 2
fi
[[ $scale =~ ^[1-9][0-9]*$ ]] || { echo "--scale takes a whole number from 1, not $scale" >&2; exit 2; }
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
rounds=${2:-12}
presses=${3:-10}
editor=$build/pixmora
[[ -x $editor ]] || { echo "no $editor: build it first (cmake --build $build --target pixmora)" >&2; exit 1; }
command -v xdotool >/dev/null || { echo "xdotool is missing: run tools/install-deps.sh" >&2; exit 1; }

work=$(mktemp -d)
source "$root/bench/peer_env.sh"
PEER_SCREEN=$((1024 * scale))x$((768 * scale))
peer_setup
export GDK_SCALE=$scale
cc -O2 -o "$work/press_latency" "$root/bench/press_latency.c" -lX11 -lXtst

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

run_pixmora() {
  (cd "$work/run" && exec "$editor") 2>/dev/null &
  program=$!
  local x y w h
  read -r x y w h < <(window_geometry '^Pixmora$')
  sleep 1
  # The client area is the bottom 640 by 480 client pixels of the window.
  local s=$scale
  local cx=$x cy=$((y + h - 480 * s))
  xdotool mousemove $((cx + 400 * s)) $((cy + 400 * s)) click 3
  sleep 0.3
  # Cell centres lie 16 client pixels apart from (58, 58).
  "$work/press_latency" "$presses" $((cx + 58 * s)) $((cy + 58 * s)) $((16 * s)) 16 $((16 * s)) 100 >>"$work/pixmora"
  stop_program
}

run_mtpaint() {
  (cd "$work/run" && exec "${PEER_ENV[@]}" mtpaint) 2>/dev/null &
  program=$!
  local x y w h
  read -r x y w h < <(window_geometry '^mtPaint')
  sleep 1
  # Well inside the canvas, which starts about 100 pixels in from the
  # window's top-left corner, or that many times the scale if it follows
  # GDK_SCALE.
  local s=$scale
  "$work/press_latency" "$presses" $((x + 150 * s)) $((y + 150 * s)) $((12 * s)) 16 $((12 * s)) 100 >>"$work/mtpaint"
  stop_program
}

: >"$work/pixmora"
: >"$work/mtpaint"
for _ in $(seq "$rounds"); do
  run_pixmora
  run_mtpaint
done

p=$(median 1 "$work/pixmora")
m=$(median 1 "$work/mtpaint")
echo "scale $scale, presses each: $(wc -l <"$work/pixmora") pixmora, $(wc -l <"$work/mtpaint") mtpaint"
printf '%-8s %8.3f ms median press to screen\n' pixmora "$p"
printf '%-8s %8.3f ms median press to screen\n' mtpaint "$m"
printf 'ratio pixmora/mtpaint: %.2f\n' "$(awk -v a="$p" -v b="$m" 'BEGIN { print a / b }')"
echo "load: $(uptime)"
