#!/usr/bin/env bash
# Packs a Windows cross-build (made by check.sh) into its zip with CPack,
# unpacks it and checks what a Windows user gets: one folder holding the
# executable, standalone (only Windows' own DLLs imported), a read-me in
# Japanese and English and the licence, both UTF-8 with a byte order mark
# and CRLF line ends.
#
# usage: zip_check.sh x86_64|i686 SOURCE_DIR BUILD_DIR WORK_DIR VERSION
set -euo pipefail
arch=$1 source=$2 build=$3 work=$4 version=$5
rm -rf "$work"
mkdir -p "$work/unpacked"

cpack --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; exit 1; }
name=pixmora-$version-windows-$arch
zip=$work/$name.zip
[[ -f $zip ]] || { echo "FAIL: no $name.zip; CPack made: $(ls "$work")"; exit 1; }

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# CMake's tar, where no UTF-8 locale is set, finds nothing in an absolute
# path beyond ASCII and still exits 0: it gets the zip by a relative name.
listing=$(cd "$work" && cmake -E tar tf "$name.zip") || { echo "FAIL: cmake -E tar cannot list $zip"; exit 1; }
[[ -n $listing ]] || { echo "FAIL: cmake -E tar lists nothing in $zip"; exit 1; }
entries=$(grep -v '/$' <<<"$listing" | LC_ALL=C sort | tr '\n' ' ' || true)
[[ $entries == "$name/LICENSE.txt $name/README.txt $name/pixmora.exe " ]] || fail "the zip holds $entries"
(cd "$work/unpacked" && cmake -E tar xf "../$name.zip") || { echo "FAIL: cmake -E tar cannot unpack $zip"; exit 1; }
folder=$work/unpacked/$name
[[ -d $folder ]] || { echo "FAIL: unpacking $zip made no folder $name: $(ls -A "$work/unpacked")"; exit 1; }

exe=$folder/pixmora.exe
cmp -s "$exe" "$build/pixmora.exe" || fail "the zip's pixmora.exe is not the build's"
case $arch in
  x86_64) format=pei-x86-64 ;;
  i686) format=pei-i386 ;;
esac
headers=$("$arch-w64-mingw32-objdump" -p "$exe" 2>&1 || true)
grep -q "file format $format" <<<"$headers" || fail "pixmora.exe is not a $format image"
foreign=$("$source/tests/windows/system_imports.sh" "$arch-w64-mingw32-objdump" "$exe") || fail "$foreign"
# What a release carries: no symbols and no debug information, and no time
# of its link, so that the same sources make the same file.
symbols=$("$arch-w64-mingw32-nm" "$exe" 2>&1 || true)
[[ $symbols == *"no symbols"* ]] || fail "pixmora.exe carries $(wc -l <<<"$symbols") symbols"
debug=$("$arch-w64-mingw32-objdump" -h "$exe" | awk '$2 ~ /^\.debug/ { print $2 }' | tr '\n' ' ')
[[ -z $debug ]] || fail "pixmora.exe carries debug sections: $debug"
stamp=$(sed -n 's/^Time\/Date[[:space:]]*//p' <<<"$headers")
[[ $stamp == "Thu Jan  1 00:00:00 1970" ]] || fail "pixmora.exe's header has the link time $stamp"

# A text as Notepad reads it: UTF-8 with a byte order mark, CRLF line ends.
check_text() {
  local file=$1
  [[ $(head -c3 "$file" | od -An -tx1 | tr -d ' ') == efbbbf ]] || fail "$file does not start with a byte order mark"
  iconv -f UTF-8 -t UTF-8 "$file" >/dev/null 2>&1 || fail "$file is not UTF-8"
  local lines bare
  lines=$(wc -l <"$file")
  bare=$(grep -c $'[^\r]$\|^$' "$file" || true)
  [[ $lines -gt 0 && $bare -eq 0 ]] || fail "$file has $bare of $lines lines without CRLF"
}
check_text "$folder/README.txt"
check_text "$folder/LICENSE.txt"
readme=$(tail -c +4 "$folder/README.txt" | tr -d '\r')
grep -q "^Pixmora $version " <<<"$readme" || fail "the read-me does not name version $version"
grep -q 'pixmora.exe を実行してください' <<<"$readme" || fail "the read-me has no Japanese instructions"
grep -q 'Run pixmora.exe' <<<"$readme" || fail "the read-me has no English instructions"
[[ $(tail -c +4 "$folder/LICENSE.txt" | tr -d '\r') == "$(cat "$source/LICENSE")" ]] || fail "LICENSE.txt is not the project's licence"

if [[ $failures -gt 0 ]]; then
  echo "$failures check(s) failed for $zip"
  exit 1
fi
echo "$name.zip: pixmora.exe (system DLLs only), README.txt and LICENSE.txt"
