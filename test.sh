#!/usr/bin/env bash
# Installs what is missing (every set of tools/install-deps.sh), builds
# everything and runs every test: first the tests under AddressSanitizer and
# UndefinedBehaviorSanitizer in build-asan/, then the whole suite in build/
# with the web page's tests and the packages' (the Debian package's runs as
# root only), ending with CTest's summary.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh

jobs=$(nproc)

cmake -S . -B build-asan -DPIXMORA_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug -DBUILD_TESTING=ON
cmake --build build-asan -j"$jobs"
ctest --test-dir build-asan --output-on-failure -j"$jobs" -LE 'desktop|slow|package'

# The web page, built with emscripten into build-web/; the web tests of build/
# (label web) drive it in headless Chromium.
emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release
cmake --build build-web -j"$jobs"

# ./run.sh may have configured build/ without the tests.
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON -DPIXMORA_WEB_BUILD="$PWD/build-web"
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"
