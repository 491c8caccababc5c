#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: first the
# tests under AddressSanitizer and UndefinedBehaviorSanitizer in build-asan/,
# then the whole suite in build/, ending with CTest's summary.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh

jobs=$(nproc)

cmake -S . -B build-asan -DPIXMORA_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
cmake --build build-asan -j"$jobs"
ctest --test-dir build-asan --output-on-failure -j"$jobs" -LE 'desktop|slow'

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"
