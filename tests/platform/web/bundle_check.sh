#!/usr/bin/env bash
# The web page as files to publish: pixmora-<version>-web.zip of a web build
# holds exactly the files of its staged page/ folder, the page, its script
# and its WebAssembly module among them, and the page served from the
# unpacked zip alone starts as it does from the build (page_test.py's
# start-up cases).
#
# usage: bundle_check.sh WEB_BUILD_DIR VERSION WORK_DIR HEADLESS_VIEWS
set -euo pipefail
web=$1 version=$2 work=$3 views=$4
rm -rf "$work"
mkdir -p "$work/unpacked"
zip=$web/pixmora-$version-web.zip
[[ -f $zip ]] || { echo "FAIL: no $zip: build the web build (cmake --build $web)"; exit 1; }

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# CMake's tar, where no UTF-8 locale is set, finds nothing in an absolute
# path beyond ASCII and still exits 0: it gets the zip by a relative name.
listing=$(cd "$web" && cmake -E tar tvf "$(basename "$zip")") || { echo "FAIL: cmake -E tar cannot list $zip"; exit 1; }
[[ -n $listing ]] || { echo "FAIL: cmake -E tar lists nothing in $zip"; exit 1; }
entries=$(awk '{ print $NF }' <<<"$listing" | LC_ALL=C sort | tr '\n' ' ')
# A server reads the files; none is executable.
modes=$(awk '$1 != "-rw-r--r--" { print $NF " " $1 }' <<<"$listing" | tr '\n' ' ')
[[ -z $modes ]] || fail "entries not of mode 644: $modes"
site=$(cd "$web/page" && find . -type f | sed 's|^\./||' | LC_ALL=C sort | tr '\n' ' ')
[[ $entries == "$site" ]] || fail "the zip holds '$entries', page/ holds '$site'"
for needed in pixmora.html pixmora.js pixmora.wasm; do
  [[ " $entries" == *" $needed "* ]] || fail "the zip has no $needed"
done
cp "$zip" "$work/page.zip"
(cd "$work/unpacked" && cmake -E tar xf ../page.zip) || { echo "FAIL: cmake -E tar cannot unpack $zip"; exit 1; }
for file in $site; do
  cmp -s "$work/unpacked/$file" "$web/page/$file" || fail "$file in the zip is not page/'s"
done
for file in pixmora.html pixmora.js pixmora.wasm; do
  cmp -s "$web/page/$file" "$web/$file" || fail "page/$file is not the build's $file"
done

if [[ $failures -eq 0 ]]; then
  /usr/bin/python3 "$(dirname "$0")/page_test.py" "$work/unpacked" "$views" StartUp || fail "the page from the zip does not start"
fi
if [[ $failures -gt 0 ]]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "$(basename "$zip"): $entries"
