#!/usr/bin/env bash
# ./web.sh with stand-ins for the package installer, emscripten and CMake:
# on a port another program listens on it says so in one line and fails; on
# a free one it prints the page's address and serves the build's staged page
# there, and nothing else of the build folder.
#
# usage: web_sh_test.sh SOURCE_DIR
. "$(dirname "$0")/common.sh"
source=$1

repo=$work/repo
mkdir -p "$repo/tools" "$work/bin"
cp "$source/web.sh" "$repo/web.sh"
cp "$source/tools/serve_page.py" "$repo/tools/serve_page.py"
printf '#!/bin/sh\nexit 0\n' >"$repo/tools/install-deps.sh"
printf '#!/bin/sh\nexec "$@"\n' >"$work/bin/emcmake"
# CMake's stand-in: a build stages a page in the folder it is given, beside
# what a build folder holds.
cat >"$work/bin/cmake" <<'STUB'
#!/usr/bin/env bash
if [[ $1 == --build ]]; then
  mkdir -p "$2/page"
  echo '<title>stand-in page</title>' >"$2/page/pixmora.html"
  echo 'CMAKE_HOME_DIRECTORY:INTERNAL=/home/someone/pixmora' >"$2/CMakeCache.txt"
fi
STUB
chmod +x "$repo/web.sh" "$repo/tools/install-deps.sh" "$work/bin/"*

wait_for_line() {  # FILE -> its first line, once there (up to 20 s)
  local i
  for ((i = 0; i < 200; ++i)); do
    [[ -s $1 ]] && { head -n1 "$1"; return 0; }
    sleep 0.1
  done
  return 1
}

# A port another program listens on.
/usr/bin/python3 -c '
import socket, time
s = socket.socket()
s.bind(("127.0.0.1", 0))
s.listen()
print(s.getsockname()[1], flush=True)
time.sleep(600)
' >"$work/busy-port" 2>&1 </dev/null &
listener=$!
ends_process "$listener"
busy=$(wait_for_line "$work/busy-port") || { echo "FAIL: no listening port to test with"; exit 1; }

status=0
PATH=$work/bin:$PATH "$repo/web.sh" "$busy" >"$work/busy-out" 2>&1 </dev/null || status=$?
[[ $status -ne 0 ]] || fail "web.sh on a port in use exited with 0"
lines=$(wc -l <"$work/busy-out")
[[ $lines -eq 1 ]] || fail "web.sh on a port in use wrote $lines lines: $(cat "$work/busy-out")"
grep -q "port $busy is in use" "$work/busy-out" || fail "web.sh on a port in use did not say so: $(cat "$work/busy-out")"

# A free port: one the system just handed out and took back.
free=$(/usr/bin/python3 -c '
import socket
s = socket.socket()
s.bind(("127.0.0.1", 0))
print(s.getsockname()[1])
')
PATH=$work/bin:$PATH setsid "$repo/web.sh" "$free" >"$work/free-out" 2>&1 </dev/null &
# The server runs in a process group of its own, with what it started.
server=$!
ends_group "$server"
address=$(wait_for_line "$work/free-out") || address=
[[ $address == "Pixmora: http://127.0.0.1:$free/ "* ]] \
  || fail "web.sh on a free port did not print the page's address first: $(cat "$work/free-out")"
page=
for ((i = 0; i < 100; ++i)); do
  page=$(/usr/bin/python3 -c '
import sys, urllib.request
print(urllib.request.urlopen(sys.argv[1], timeout=5).read().decode())
' "http://127.0.0.1:$free/" 2>/dev/null) && break
  sleep 0.1
done
[[ $page == *"stand-in page"* ]] || fail "web.sh on a free port did not lead / to the page: $(cat "$work/free-out")"
cache=$(/usr/bin/python3 -c '
import sys, urllib.error, urllib.request
try:
    urllib.request.urlopen(sys.argv[1], timeout=5)
    print("served")
except urllib.error.HTTPError as error:
    print(error.code)
' "http://127.0.0.1:$free/CMakeCache.txt" 2>&1)
[[ $cache == 404 ]] || fail "web.sh served the build folder's CMakeCache.txt: $cache"

finish
echo "web.sh refuses a port in use in one line and serves the page on a free one"
