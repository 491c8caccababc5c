#!/usr/bin/env bash
# tools/install-deps.sh with stand-ins for dpkg-query, apt-get, sudo and id:
# the editor's set holds nothing only the tests need, no set names a package
# twice, the lists are updated before anything is installed, both apt-get
# calls wait for a lock another install holds and get the front end that
# asks nothing, as root and through sudo, which drops the caller's
# environment, as a user, and nothing is run when every package is there.
#
# usage: install_deps_test.sh SOURCE_DIR
. "$(dirname "$0")/common.sh"
source=$1

mkdir "$work/bin"
# Every package is missing unless $work/all-installed exists.
cat >"$work/bin/dpkg-query" <<STUB
#!/usr/bin/env bash
[[ -e "$work/all-installed" ]] && printf 'install ok installed'
exit 0
STUB
cat >"$work/bin/apt-get" <<STUB
#!/usr/bin/env bash
echo "\$*" >>"$work/apt-calls"
echo "\${DEBIAN_FRONTEND:-unset} \$(id -u)" >>"$work/apt-frontends"
STUB
# sudo, as its env_reset does, keeps PATH and leaves the rest behind; it
# runs the command as root.
cat >"$work/bin/sudo" <<STUB
#!/usr/bin/env bash
echo "\$*" >>"$work/sudo-calls"
exec env -i PATH="\$PATH" PIXMORA_TEST_UID=0 "\$@"
STUB
# The user that runs the script when PIXMORA_TEST_UID says so.
cat >"$work/bin/id" <<'STUB'
#!/usr/bin/env bash
[[ $1 == -u && -n ${PIXMORA_TEST_UID:-} ]] && { echo "$PIXMORA_TEST_UID"; exit 0; }
exec /usr/bin/id "$@"
STUB
chmod +x "$work/bin/"*

install() {  # SET... -> the apt-get calls in $work/apt-calls; fails on a non-zero exit
  rm -f "$work/apt-calls" "$work/apt-frontends" "$work/sudo-calls"
  touch "$work/apt-calls" "$work/apt-frontends" "$work/sudo-calls"
  PATH=$work/bin:$PATH "$source/tools/install-deps.sh" "$@" >/dev/null || fail "install-deps.sh $* exited with $?"
}
installed() {  # the packages of the install call
  sed -n 's/.* install -y --no-install-recommends //p' "$work/apt-calls" | tr ' ' '\n'
}

lock='-o DPkg::Lock::Timeout=600'
install editor
[[ $(sed -n 1p "$work/apt-calls") == "$lock update" ]] || fail "the first call is not '$lock update': $(sed -n 1p "$work/apt-calls")"
[[ $(sed -n 2p "$work/apt-calls") == "$lock install -y --no-install-recommends "* ]] \
  || fail "the second call is not an install that waits for the lock: $(sed -n 2p "$work/apt-calls")"
[[ $(wc -l <"$work/apt-calls") -eq 2 ]] || fail "expected 2 apt-get calls, got: $(cat "$work/apt-calls")"
editor=$(installed)
for p in build-essential cmake pkg-config libgtk-3-dev fonts-vlgothic; do
  grep -qx "$p" <<<"$editor" || fail "the editor's set lacks $p"
done
for p in libgtest-dev libbenchmark-dev xvfb openbox imagemagick clang-14 g++-mingw-w64-x86-64 emscripten chromium; do
  grep -qx "$p" <<<"$editor" && fail "the editor's set installs $p, which only the tests or the web page need"
done

install
all=$(installed)
for p in $editor libgtest-dev xvfb clang-14 g++-mingw-w64-i686 emscripten chromium-driver; do
  grep -qx "$p" <<<"$all" || fail "everything lacks $p"
done
[[ -z $(sort <<<"$all" | uniq -d) ]] || fail "named twice: $(sort <<<"$all" | uniq -d | tr '\n' ' ')"

# Every apt-get call as root, whether the script runs as root or as a user,
# with the front end that asks nothing; sudo only for a user.
for uid in 0 1000; do
  PIXMORA_TEST_UID=$uid install editor
  frontends=$(sort -u "$work/apt-frontends")
  [[ $frontends == "noninteractive 0" ]] || fail "as user $uid, apt-get ran with DEBIAN_FRONTEND and user: $frontends"
  sudo_calls=$(wc -l <"$work/sudo-calls")
  expected=$((uid == 0 ? 0 : 2))
  [[ $sudo_calls -eq $expected ]] || fail "as user $uid, sudo ran $sudo_calls times, not $expected: $(cat "$work/sudo-calls")"
done

touch "$work/all-installed"
install editor web tests
[[ ! -s $work/apt-calls ]] || fail "ran apt-get with every package installed: $(cat "$work/apt-calls")"

PATH=$work/bin:$PATH "$source/tools/install-deps.sh" everything >/dev/null 2>&1 && fail "an unknown set was taken"

finish
echo "install-deps.sh installs each set's missing packages, updating the lists first"
