#!/usr/bin/env bash
# The loader module loads no C++ run-time library: gdk-pixbuf-thumbnailer
# and the other C programs that load it would otherwise load
# libstdc++.so.6 for each thumbnail, which costs more than the thumbnail.
#
# usage: loader_libraries_check.sh MODULE
set -euo pipefail
module=${1:?usage: loader_libraries_check.sh MODULE}
libraries=$(ldd "$module")
# ldd did list the module's libraries: gdk-pixbuf's own is always one.
grep -q 'libgdk_pixbuf-2\.0\.so' <<<"$libraries" || { echo "ldd listed no libraries of $module:"; echo "$libraries"; exit 1; }
if grep -E 'libstdc\+\+|libgcc_s' <<<"$libraries"; then
  echo "$module loads the C++ run-time library (above)"
  exit 1
fi
echo "$module loads no C++ run-time library"
