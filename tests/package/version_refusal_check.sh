#!/usr/bin/env bash
# The Debian package's build refuses two versions: with debian/changelog
# raised alone, or the project's version in CMakeLists.txt raised alone,
# dpkg-buildpackage (through tools/build-deb.sh) fails at the configuration
# and says which versions disagree. The build dependencies must be
# installed; no root is needed.
#
# usage: version_refusal_check.sh SOURCE_DIR WORK_DIR VERSION
set -euo pipefail
source=$1 work=$2 version=$3
rm -rf "$work"
mkdir -p "$work"
work=$(cd "$work" && pwd)
builder=
cleanup() {
  if [[ -n $builder ]]; then
    kill -- -"$builder" 2>/dev/null || true
    wait "$builder" 2>/dev/null || true
  fi
}
trap cleanup EXIT
trap 'exit 1' INT TERM

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
command -v dpkg-buildpackage >/dev/null || { echo "no dpkg-buildpackage: run tools/install-deps.sh"; exit 1; }

raised=$version.1
raise_changelog() {
  local entry
  entry=$(printf 'pixmora (%s) unstable; urgency=medium\n\n  * A new release.\n\n -- Pixmora developers <developers@pixmora.example>  Sun, 27 Dec 2026 09:00:00 +0000\n\n' "$raised")
  printf '%s\n\n%s\n' "$entry" "$(cat "$1/debian/changelog")" >"$1/debian/changelog"
}
raise_project() {
  sed -i "s/^project(pixmora VERSION $version /project(pixmora VERSION $raised /" "$1/CMakeLists.txt"
  grep -q "^project(pixmora VERSION $raised " "$1/CMakeLists.txt" || { echo "FAIL: no project() line to raise"; exit 1; }
}

# CASE : what is raised, and the versions the refusal names: the package's, then the project's.
for case in "changelog:$raised:$version" "project:$version:$raised"; do
  IFS=: read -r what package project <<<"$case"
  sources="$work/$what raised ソース"
  "$source/tests/package/copy_sources.sh" "$source" "$sources"
  "raise_$what" "$sources"
  status=0
  setsid "$source/tools/build-deb.sh" "$sources" "$work/$what-out" >"$work/$what.log" 2>&1 &
  builder=$!
  wait "$builder" || status=$?
  builder=
  if [[ $status -eq 0 ]]; then
    fail "with the $what raised alone, the package was built: $(tail -n1 "$work/$what.log")"
  elif ! grep -qF "The package's version is $package and the project's $project" "$work/$what-out/build.log"; then
    tail -n 20 "$work/$what-out/build.log"
    fail "with the $what raised alone, the build failed for another reason"
  fi
done

if [[ $failures -gt 0 ]]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "a package build whose changelog and project name two versions fails at its configuration"
