#!/usr/bin/env bash
# Cross-compiles pixmora.exe with MinGW-w64 for one architecture and checks
# the result with the binutils tools: a PE GUI executable whose imports come
# only from Windows' own DLLs, with menu 102 and icon group 101 (three
# images) in Japanese.
#
# usage: check.sh x86_64|i686 SOURCE_DIR BUILD_DIR
set -euo pipefail
arch=$1 source=$2 build=$3
prefix=$arch-w64-mingw32
if ! command -v "$prefix-g++" >/dev/null; then
  echo "no $prefix-g++: run tools/install-deps.sh"
  exit 1
fi

cmake -S "$source" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$source/cmake/mingw-w64-$arch.cmake" \
  -DCMAKE_BUILD_TYPE=Release >"$build.configure.log" 2>&1 || { cat "$build.configure.log"; exit 1; }
cmake --build "$build" -j"$(nproc)" 2>&1 | tail -n 20
exe=$build/pixmora.exe
[[ -f $exe ]] || { echo "FAIL: $exe was not built"; exit 1; }

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Our Linux declarations and the real headers lay out the API's records alike.
case $arch in
  x86_64) layout=record_layout_64.cpp ;;
  i686) layout=record_layout_32.cpp ;;
esac
"$prefix-g++" -std=c++17 -fsyntax-only "$source/tests/windows/$layout" || fail "the real headers disagree with $layout"

headers=$("$prefix-objdump" -p "$exe")
case $arch in
  x86_64) grep -q 'file format pei-x86-64' <<<"$headers" || fail "not a PE32+ x86-64 image" ;;
  i686) grep -q 'file format pei-i386' <<<"$headers" || fail "not a PE32 i386 image" ;;
esac
grep -Eq '^Subsystem[[:space:]]+0+2[[:space:]]+\(Windows GUI\)' <<<"$headers" || fail "subsystem is not Windows GUI"

# The import table, as "DLL symbol" lines.
imports=$(awk '
  /DLL Name:/ { dll = toupper($3); next }
  /^[[:space:]]*$/ { dll = "" }
  dll != "" && /^[[:space:]]+[0-9a-f]+[[:space:]]+[0-9]+[[:space:]]+[A-Za-z_]/ { print dll, $3 }
' <<<"$headers")
foreign=$("$source/tests/windows/system_imports.sh" "$prefix-objdump" "$exe") || fail "$foreign"
for pair in USER32.DLL:CreateWindowExA COMDLG32.DLL:GetOpenFileNameA USER32.DLL:MessageBoxA \
            GDI32.DLL:CreateDIBSection KERNEL32.DLL:CreateFileA; do
  dll=${pair%%:*} symbol=${pair#*:}
  grep -qx "$dll $symbol" <<<"$imports" || fail "$symbol is not imported from $dll"
done

# The resources, read back from the executable.
rc=$("$prefix-windres" -i "$exe" -O rc 2>&1) || fail "windres cannot read the resources back: $rc"
grep -Eq '^102 MENU' <<<"$rc" || fail "no menu 102"
for id in 40001 40002 40003 40004 40008 40009 40010 40011 40012; do
  grep -Eq "MENUITEM .*, $id(,|$)" <<<"$rc" || fail "menu 102 has no item $id"
done
icons=$(grep -Ec '^[0-9]+ 3 /\* RT_ICON' <<<"$rc" || true)
[[ $icons -eq 3 ]] || fail "expected 3 icon images, found $icons"
grep -Eq '^101 14 /\* RT_GROUP_ICON' <<<"$rc" || fail "no icon group 101"
grep -q 'Has 3 elements' <<<"$rc" || fail "icon group 101 does not hold 3 images"
languages=$(grep -E '^LANGUAGE' <<<"$rc" | sort -u)
[[ $languages == "LANGUAGE 17, 1" ]] || fail "resource languages are not all 0x0411: $languages"

if [[ $failures -gt 0 ]]; then
  echo "$failures check(s) failed for $exe"
  exit 1
fi
echo "$exe: Windows GUI executable, system imports only, menu 102 and icon group 101 in Japanese"
