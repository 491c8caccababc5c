#!/usr/bin/env bash
# Installs what is missing, builds the web page into build-web/ and serves
# its files (build-web/page/, and nothing else of the build folder) at
# http://127.0.0.1:PORT/ (PORT 8000 unless given), reachable from this
# machine only, until interrupted.
set -euo pipefail
cd "$(dirname "$0")"
port=${1:-8000}
if ! [[ "$port" =~ ^[0-9]+$ ]] || (( port < 1 || port > 65535 )); then
  echo "usage: ./web.sh [PORT]" >&2
  exit 2
fi
# A port that cannot be listened on is told in one line before the build,
# not minutes later by the server.
check_port() {
  local refusal
  # A fresh machine has Python only once the web set is installed.
  [[ -x /usr/bin/python3 ]] || return 0
  refusal=$(/usr/bin/python3 - "$port" <<'PY'
import errno, socket, sys
port = sys.argv[1]
listener = socket.socket()
# As the server does, so that a port left in TIME_WAIT counts as free.
listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
try:
    listener.bind(('127.0.0.1', int(port)))
except OSError as error:
    if error.errno == errno.EADDRINUSE:
        print('port %s is in use: name another, ./web.sh PORT' % port)
    else:
        print('cannot listen on port %s: %s' % (port, error.strerror))
PY
)
  if [[ -n $refusal ]]; then
    echo "web.sh: $refusal" >&2
    exit 1
  fi
}
check_port
tools/install-deps.sh web
emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release
cmake --build build-web -j"$(nproc)"
exec /usr/bin/python3 tools/serve_page.py build-web/page "$port"
