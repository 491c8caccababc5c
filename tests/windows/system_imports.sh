#!/usr/bin/env bash
# Checks that a Windows executable imports only from Windows' own DLLs:
# prints each DLL beyond them and exits 1 when there is one.
#
# usage: system_imports.sh OBJDUMP EXE
set -euo pipefail
objdump=$1 exe=$2
headers=$("$objdump" -p "$exe") || { echo "$objdump cannot read $exe"; exit 1; }
allowed='^(KERNEL32|USER32|GDI32|COMDLG32|MSVCRT|ADVAPI32)\.DLL$'
dlls=$(grep -o 'DLL Name: .*' <<<"$headers" | awk '{print toupper($3)}' | sort -u)
[[ -n $dlls ]] || { echo "$exe imports from no DLL at all"; exit 1; }
status=0
while read -r dll; do
  [[ $dll =~ $allowed ]] || { echo "$exe imports from $dll, which is not one of Windows' own DLLs"; status=1; }
done <<<"$dlls"
exit "$status"
