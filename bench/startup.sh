#!/usr/bin/env bash
# Start-up of the editor against mtPaint, the leanest comparable editor, and
# against the floor: a minimal GTK 3 window with the editor's Japanese menu
# bar (bench/floor_window.c). All three are started alternately under one
# Xvfb without a window manager, several times each, and for each the
# median time from process start until its first complete view is on the
# screen and the median peak resident memory are printed, with the ratios
# of the editor to mtPaint and to the floor, and the machine's load.
#
# mtPaint shows its Japanese menu, as the editor does: it runs in ja_JP.UTF-8,
# a locale compiled privately for the run (bench/peer_env.sh).
#
# "First complete view" is measured the same way for all: the screen is
# watched until it has not changed for a second, and the time is that of the
# first moment it showed that final picture (bench/screen_settle.c).
#
# With --scale S the programs run with GDK_SCALE=S, as GNOME sets it on a
# HiDPI screen, on a screen S times larger each way (mtPaint, a GTK 2
# program, ignores it).
#
# usage: bench/startup.sh [--scale S] [BUILD_DIR] [RUNS]   (defaults: 1, build, 15)
set -euo pipefail
scale=1
if [[ ${1:-} == --scale ]]; then
  scale=${2:?--scale needs a whole number}
  shift 2
fi
[[ $scale =~ ^[1-9][0-9]*$ ]] || { echo "--scale takes a whole number from 1, not $scale" >&2; exit 2; }
root=$(cd "$(dirname "$0")/.." && pwd)
# The build folder is resolved before anything changes folder.
build=$(cd "${1:-$root/build}" && pwd)
runs=${2:-15}
editor=$build/pixmora
[[ -x $editor ]] || { echo "no $editor: build it first (cmake --build $build --target pixmora)" >&2; exit 1; }

work=$(mktemp -d)
source "$root/bench/peer_env.sh"
PEER_SCREEN=$((1024 * scale))x$((768 * scale))
peer_setup
export GDK_SCALE=$scale

cc -O2 -o "$work/screen_settle" "$root/bench/screen_settle.c" -lX11 -lXext
# shellcheck disable=SC2046
cc -O2 -o "$work/floor_window" "$root/bench/floor_window.c" $(pkg-config --cflags --libs gtk+-3.0)

measure() {  # name command... -> appends "ms kB" to $work/name
  local name=$1
  shift
  (cd "$work/run" && "$work/screen_settle" 1000 15000 "$@") >>"$work/$name"
}
for i in $(seq "$runs"); do
  measure pixmora "$editor"
  measure mtpaint "${PEER_ENV[@]}" mtpaint
  measure floor "$work/floor_window"
done

p_ms=$(median 1 "$work/pixmora") m_ms=$(median 1 "$work/mtpaint") f_ms=$(median 1 "$work/floor")
p_kb=$(median 2 "$work/pixmora") m_kb=$(median 2 "$work/mtpaint") f_kb=$(median 2 "$work/floor")
mb() { awk -v k="$1" 'BEGIN { print k / 1024 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { print a / b }'; }
echo "scale $scale, runs each: $runs"
printf '%-8s %12s %14s\n' program "first view" "peak memory"
printf '%-8s %9.1f ms %11.1f MB\n' pixmora "$p_ms" "$(mb "$p_kb")"
printf '%-8s %9.1f ms %11.1f MB\n' mtpaint "$m_ms" "$(mb "$m_kb")"
printf '%-8s %9.1f ms %11.1f MB\n' floor "$f_ms" "$(mb "$f_kb")"
printf 'ratio pixmora/mtpaint: time %.2f, memory %.2f\n' "$(ratio "$p_ms" "$m_ms")" "$(ratio "$p_kb" "$m_kb")"
printf 'ratio pixmora/floor:   time %.2f, memory %.2f\n' "$(ratio "$p_ms" "$f_ms")" "$(ratio "$p_kb" "$f_kb")"
echo "load: $(uptime)"
