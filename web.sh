#!/usr/bin/env bash
# Installs what is missing, builds the web page into build-web/ and serves it
# at http://127.0.0.1:PORT/pixmora.html (PORT 8000 unless given), reachable
# from this machine only, until interrupted.
set -euo pipefail
cd "$(dirname "$0")"
port=${1:-8000}
if ! [[ "$port" =~ ^[0-9]+$ ]] || (( port < 1 || port > 65535 )); then
  echo "usage: ./web.sh [PORT]" >&2
  exit 2
fi
tools/install-deps.sh web
emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release
cmake --build build-web -j"$(nproc)"
echo "Pixmora: http://127.0.0.1:$port/pixmora.html (Ctrl+C stops the server)"
exec /usr/bin/python3 -m http.server "$port" --bind 127.0.0.1 --directory build-web
