#!/usr/bin/env bash
# Builds the Debian package, checks it with lintian, and installs it into a
# fresh minimal Debian root made for the test from the package archive this
# machine's apt uses, as a person would with apt: there, with no variable
# set, in_root_check.sh checks that the programs, the file type, the loader's
# place in the cache, the manuals, the fonts and the desktop entry all work.
# Then the package is purged and nothing of it may be left. Last, in the same
# root, autopkgtest installs the package again and runs its tests
# (debian/tests: pictures converted, loaded through gdk-pixbuf and made into
# thumbnails).
#
# Everything runs in namespaces of its own (process ids, mounts, and for the
# window a network namespace, so its X display is private): when the test
# ends, on any path, their processes end with them and their mounts go away.
#
# usage: deb_check.sh SOURCE_DIR WORK_DIR PICTURE
set -euo pipefail
source=$1 work=$2 picture=$3
if [[ $(id -u) -ne 0 ]]; then
  echo "SKIPPED: making a Debian root and installing a package into it needs root"
  exit 77
fi
for tool in dpkg-buildpackage lintian mmdebstrap unshare; do
  command -v "$tool" >/dev/null || { echo "no $tool: run tools/install-deps.sh"; exit 1; }
done

rm -rf --one-file-system "$work"
mkdir -p "$work/tmp"
work=$(cd "$work" && pwd)
root=$work/root
export TMPDIR=$work/tmp

owned=
lintian_tmp=
# Runs a command in the background and waits for it, so that the exit trap
# can end it by its pid.
run_owned() {
  local status=0
  "$@" &
  owned=$!
  wait "$owned" || status=$?
  owned=
  return "$status"
}
cleanup() {
  if [[ -n $owned ]]; then
    kill "$owned" 2>/dev/null || true
    wait "$owned" 2>/dev/null || true
  fi
  rm -rf --one-file-system "$root"
  [[ -z $lintian_tmp ]] || rm -rf "$lintian_tmp"
  # Run by root in a user's build folder (sudo ctest), what the test leaves
  # there is that folder's owner's, who can then remove it.
  chown -R "$(stat -c %u:%g "$(dirname "$work")")" "$work" 2>/dev/null || true
}
trap cleanup EXIT
trap 'exit 1' INT TERM

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
step() { echo "== $* ($(date -u +%T))"; }

step "building the package"
run_owned unshare --pid --fork --kill-child --mount "$source/tools/build-deb.sh" "$source" "$work/deb" >"$work/deb.path"
deb=$(tail -n1 "$work/deb.path")
echo "$deb"
version=$(dpkg-deb -f "$deb" Version)

step "lintian"
# Lintian mistakes a path beyond ASCII for another, and then skips the
# package or its files saying little: it gets the package by its name in
# its own folder, and a folder of its own in /tmp for its work.
lintian_tmp=$(mktemp -d -p /tmp pixmora-lintian.XXXXXX)
lintian_status=0
(cd "$(dirname "$deb")" && TMPDIR=$lintian_tmp lintian --display-level '>=pedantic' --fail-on error \
  "$(basename "$deb")") >"$work/lintian.log" 2>&1 || lintian_status=$?
rm -rf "$lintian_tmp"
grep -v 'running with root privileges' "$work/lintian.log" || true
[[ $lintian_status -eq 0 ]] || fail "lintian reports errors (status $lintian_status)"
grep -Eq 'Skipping|No packages selected|Warning in processable|^E: ' "$work/lintian.log" &&
  fail "lintian did not check the whole package, or reports errors"
# What the system's triggers do, no script of the package does.
scripts=$(dpkg-deb --ctrl-tarfile "$deb" | tar -tf - | grep -E 'preinst|postinst|prerm|postrm' || true)
[[ -z $scripts ]] || fail "the package has maintainer scripts: $scripts"

step "making a Debian root"
mirrors=()
for list in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
  [[ -s $list ]] && mirrors+=("$list")
done
suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
# What the checks use besides the package: Xvfb, xdotool, gio, gtk-launch,
# fc-list and autopkgtest.
tools=xvfb,xdotool,libglib2.0-bin,libgtk-3-bin,fontconfig,autopkgtest
run_owned unshare --pid --fork --kill-child --mount mmdebstrap --mode=root --variant=apt --include="$tools" --skip=cleanup/apt/lists \
  "$suite" "$root" "${mirrors[@]}" >"$work/mmdebstrap.log" 2>&1 ||
  { tail -n 30 "$work/mmdebstrap.log"; exit 1; }

# in_root [--net] COMMAND...: COMMAND in the root, with /proc of its own and,
# with --net, no network but a loopback of its own.
in_root() {
  local net=()
  if [[ $1 == --net ]]; then net=(--net); shift; fi
  run_owned unshare --pid --fork --kill-child --mount "${net[@]}" -- \
    bash -c 'mount -t proc proc "$0/proc" && exec chroot "$0" "$@"' "$root" \
    env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root "$@"
}
# The files of the root, but for the package manager's own records, caches,
# logs and the test's folder.
files_of_root() {
  (cd "$root" && find . -xdev \( -path ./proc -o -path ./sys -o -path ./dev -o -path ./run -o -path ./tmp \
    -o -path ./var/tmp -o -path ./var/cache -o -path ./var/log -o -path ./var/lib/apt -o -path ./root \
    -o -path ./var/lib/dpkg \) -prune -o -print | LC_ALL=C sort)
}

here=$root/tmp/pixmora-test
mkdir -p "$here"
cp "$deb" "$here/"
cp "$picture" "$here/picture.bin"
cp "$source/tests/package/in_root_check.sh" "$here/"
deb_in_root=/tmp/pixmora-test/$(basename "$deb")
# The menu's characters beyond ASCII, as the font check takes them (od
# reads the UTF-32LE words in this machine's order, little-endian).
menu_characters=$(sed -n '/ MENU/,$p' "$source/app/pixmora.rc" | grep -o '"[^"]*"' | tr -d '"\n' |
  iconv -f UTF-8 -t UTF-32LE | od -An -tx4 -v | tr -s ' ' '\n' |
  sed -n 's/^0*\([1-9a-f][0-9a-f]\{2,\}\)$/\1/p; s/^0*\([89a-f][0-9a-f]\)$/\1/p' |
  LC_ALL=C sort -u | tr '\n' ' ')

step "installing what the package depends on and recommends"
relations="$(dpkg-deb -f "$deb" Depends), $(dpkg-deb -f "$deb" Recommends)"
in_root apt-get -q -y satisfy "$relations" >"$work/satisfy.log" 2>&1 || { tail -n 30 "$work/satisfy.log"; exit 1; }
files_of_root >"$work/files-before"

step "apt-get install $(basename "$deb")"
in_root apt-get -q -y install "$deb_in_root" >"$work/install.log" 2>&1 || { tail -n 30 "$work/install.log"; exit 1; }
newly=$(sed -n 's/^Setting up \([^: ]*\).*/\1/p' "$work/install.log" | tr '\n' ' ')
[[ $newly == "pixmora " ]] || fail "installing the package set up more than pixmora: $newly"

step "checking the installed package"
in_root --net bash /tmp/pixmora-test/in_root_check.sh installed "$version" "$menu_characters" || fail "the installed package"

step "apt-get purge pixmora"
in_root apt-get -q -y purge pixmora >"$work/purge.log" 2>&1 || { tail -n 30 "$work/purge.log"; exit 1; }
in_root bash /tmp/pixmora-test/in_root_check.sh purged "$version" "$menu_characters" || fail "after the purge"
files_of_root >"$work/files-after"
left=$(diff "$work/files-before" "$work/files-after" || true)
[[ -z $left ]] || fail "the purge left the root changed: $left"
ls "$root/var/lib/dpkg/info/pixmora."* >/dev/null 2>&1 && fail "dpkg keeps files of pixmora: $(ls "$root/var/lib/dpkg/info/pixmora."*)"

step "autopkgtest $(basename "$deb") -- null"
# The tests need only the package's debian/ folder, unbuilt, as their tree;
# autopkgtest installs the package and what its tests depend on.
mkdir -p "$here/source"
tar -C "$source" -cf - debian/control debian/changelog debian/copyright debian/rules debian/source debian/tests |
  tar -C "$here/source" -xf -
autopkgtest_status=0
in_root autopkgtest "$deb_in_root" /tmp/pixmora-test/source/ -- null >"$work/autopkgtest.log" 2>&1 ||
  autopkgtest_status=$?
awk '/@@@@ summary/ { on = 1; next } on && /^autopkgtest \[/ { exit } on' "$work/autopkgtest.log"
[[ $autopkgtest_status -eq 0 ]] ||
  { tail -n 40 "$work/autopkgtest.log"; fail "autopkgtest exited with $autopkgtest_status"; }

step "done"
if [[ $failures -gt 0 ]]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "$(basename "$deb"): lintian without errors; installed, it works with no variable set; purged, nothing is left; its autopkgtest passes"
