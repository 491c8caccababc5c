#!/usr/bin/env bash
# Start-up of the editor against mtPaint, the leanest comparable editor:
# both are started alternately under one Xvfb, several times each, and for
# each the median time from process start until its first complete view is
# on the screen and the median peak resident memory are printed, with the
# ratios of the editor to mtPaint.
#
# "First complete view" is measured the same way for both: the screen is
# watched until it has not changed for a second, and the time is that of the
# first moment it showed that final picture (bench/screen_settle.c).
#
# usage: bench/startup.sh [BUILD_DIR] [RUNS]   (defaults: build, 7)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
runs=${2:-7}
editor=$build/pixmora
[[ -x $editor ]] || { echo "no $editor: build it first (cmake --build $build --target pixmora)" >&2; exit 1; }

if ! command -v mtpaint >/dev/null; then
  sudo=()
  [[ $(id -u) -eq 0 ]] || sudo=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update
  "${sudo[@]}" apt-get install -y --no-install-recommends mtpaint
fi

work=$(mktemp -d)
xvfb=
cleanup() {
  if [[ -n $xvfb ]]; then
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

cc -O2 -o "$work/screen_settle" "$root/bench/screen_settle.c" -lX11 -lXext

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do
  [[ -s $work/display ]] && break
  sleep 0.1
done
[[ -s $work/display ]] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(head -n1 "$work/display")
# Both programs start from the same empty home and without a session bus.
export HOME=$work/home GSETTINGS_BACKEND=memory
mkdir -p "$HOME" "$work/run"
unset DBUS_SESSION_BUS_ADDRESS WAYLAND_DISPLAY

measure() {  # name command... -> appends "ms kB" to $work/name
  local name=$1
  shift
  (cd "$work/run" && "$work/screen_settle" 1000 15000 "$@") >>"$work/$name"
}
for i in $(seq "$runs"); do
  measure pixmora "$editor"
  measure mtpaint mtpaint
done

median() {  # column file
  sort -n -k"$1" "$2" | awk -v c="$1" '{ v[NR] = $c } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
p_ms=$(median 1 "$work/pixmora") m_ms=$(median 1 "$work/mtpaint")
p_kb=$(median 2 "$work/pixmora") m_kb=$(median 2 "$work/mtpaint")
echo "runs each: $runs"
printf '%-8s %12s %14s\n' program "first view" "peak memory"
printf '%-8s %9.1f ms %11.1f MB\n' pixmora "$p_ms" "$(awk -v k="$p_kb" 'BEGIN { print k / 1024 }')"
printf '%-8s %9.1f ms %11.1f MB\n' mtpaint "$m_ms" "$(awk -v k="$m_kb" 'BEGIN { print k / 1024 }')"
printf 'ratio pixmora/mtpaint: time %.2f, memory %.2f\n' \
  "$(awk -v a="$p_ms" -v b="$m_ms" 'BEGIN { print a / b }')" "$(awk -v a="$p_kb" -v b="$m_kb" 'BEGIN { print a / b }')"
