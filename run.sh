#!/usr/bin/env bash
# Installs what building and running the editor needs when it is missing,
# builds the editor in the repository's build/ with everything that
# `cmake --install build` installs beside it, and starts it in the folder
# this was run from, where File > Save writes test.s.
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
exec "$root/build/pixmora"
