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
# usage: bench/startup.sh [BUILD_DIR] [RUNS]   (defaults: build, 15)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# The build folder is resolved before anything changes folder.
build=$(cd "${1:-$root/build}" && pwd)
runs=${2:-15}
editor=$build/pixmora
[[ -x $editor ]] || { echo "no $editor: build it first (cmake --build $build --target pixmora)" >&2; exit 1; }

work=$(mktemp -d)
source "$root/bench/peer_env.sh"
peer_setup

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
echo "runs each: $runs"
printf '%-8s %12s %14s\n' program "first view" "peak memory"
printf '%-8s %9.1f ms %11.1f MB\n' pixmora "$p_ms" "$(mb "$p_kb")"
printf '%-8s %9.1f ms %11.1f MB\n' mtpaint "$m_ms" "$(mb "$m_kb")"
printf '%-8s %9.1f ms %11.1f MB\n' floor "$f_ms" "$(mb "$f_kb")"
printf 'ratio pixmora/mtpaint: time %.2f, memory %.2f\n' "$(ratio "$p_ms" "$m_ms")" "$(ratio "$p_kb" "$m_kb")"
printf 'ratio pixmora/floor:   time %.2f, memory %.2f\n' "$(ratio "$p_ms" "$f_ms")" "$(ratio "$p_kb" "$f_kb")"
echo "load: $(uptime)"
