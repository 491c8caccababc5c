#!/usr/bin/env bash
# Builds the fuzz targets with clang-14 in BUILD_DIR, against a libpng built
# there with their instrumentation (fuzz/libpng.sh), and runs one of them
# (fuzz_load_picture unless named) for a bounded time from its seed corpus.
# Any crash, leak or sanitizer report fails the run. Exits 77 (skipped) when
# clang-14 is not installed. Runs of different targets may share BUILD_DIR
# at the same time: the build is done under a lock, and each run has its own
# work corpus.
#
# usage: run.sh SOURCE_DIR BUILD_DIR [SECONDS [TARGET]]
set -euo pipefail
source=$1 build=$2 seconds=${3:-60} target=${4:-fuzz_load_picture}
if ! command -v clang++-14 >/dev/null; then
  echo "clang++-14 is not installed: skipping the fuzz run (tools/install-deps.sh installs it)"
  exit 77
fi

# The PNG and icon inputs read small files only: any single allocation
# beyond 64 MB is a fault there, found at once rather than at libFuzzer's 2 GB.
# A PNG input may be as long as the 256 KiB the converter reads
# (kMaxPngInputBytes), far past libFuzzer's 4096 bytes.
options=()
case $target in
  fuzz_png_input) seeds=$source/fuzz/png-corpus options=(-malloc_limit_mb=64 -max_len=262144) ;;  # PNG files after their signature
  fuzz_palette_input) seeds=$source/fuzz/palette-corpus ;;  # palette files of every format
  fuzz_icon_input) seeds=$source/fuzz/icon-corpus options=(-malloc_limit_mb=64) ;;  # icons of every kind of image
  *) seeds=$source/fuzz/corpus ;;
esac

mkdir -p "$build"
{
  flock 9
  libpng=$("$source/fuzz/libpng.sh" "$build") || { echo "FAIL: libpng for the fuzz targets was not built"; exit 1; }
  cmake -S "$source/fuzz" -B "$build" -DCMAKE_CXX_COMPILER=clang++-14 -DPIXMORA_FUZZ_LIBPNG="$libpng" \
    >"$build/configure.log" 2>&1 \
    || { cat "$build/configure.log"; exit 1; }
  cmake --build "$build" -j"$(nproc)" 2>&1 | tail -n 20
} 9>"$build.lock"
[[ -x $build/$target ]] || { echo "FAIL: the fuzz target $target was not built"; exit 1; }

# New inputs go to the target's work corpus in the build folder; the seeds in
# the source tree are only read.
mkdir -p "$build/corpus-$target" "$build/artifacts"
"$build/$target" -max_total_time="$seconds" -print_final_stats=1 "${options[@]}" \
  -artifact_prefix="$build/artifacts/$target-" "$build/corpus-$target" "$seeds"
