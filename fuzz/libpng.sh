#!/usr/bin/env bash
# Builds libpng for the fuzz targets from Debian's own source package of the
# version installed, with the fuzzer's instrumentation and the sanitizers,
# so that libFuzzer sees the edges inside libpng too; prints the prefix it
# is installed in (PREFIX/lib/libpng16.a, PREFIX/include). The source comes
# through apt-get with a configuration of this build folder's own, whose
# deb-src lines name the suites the host's own lines name (bookworm,
# bookworm-updates, bookworm-security): the system's sources.list and apt's
# state are left as they are. Built once per installed version.
#
# usage: libpng.sh BUILD_DIR
set -euo pipefail
build=$1
version=$(dpkg-query -W -f='${Version}' libpng-dev)
prefix=$build/libpng-$version
if [[ -f $prefix/lib/libpng16.a ]]; then
  echo "$prefix"
  exit 0
fi

apt=$build/apt
mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/parts" "$apt/preferences.d"
# Each URI and suite of the host's deb lines, as deb-src.
{
  for sources in /etc/apt/sources.list.d/*.sources; do
    [[ -f $sources ]] || continue
    awk 'BEGIN { RS = ""; FS = "\n" }
      /(^|\n)Types:[^\n]*deb/ && !/Enabled: *no/ {
        print; print "" }' "$sources" | sed -e 's/^Types:.*/Types: deb-src/'
  done
  if [[ -f /etc/apt/sources.list ]]; then
    grep -E '^deb ' /etc/apt/sources.list | sed -e 's/^deb /deb-src /' | while read -r line; do
      echo "# $line"
    done
  fi
} >"$apt/debian.sources"
# One-line entries of an old sources.list become one file of their own.
grep -E '^# deb-src ' "$apt/debian.sources" | sed -e 's/^# //' >"$apt/sources.list" || true
options=(
  -o "Dir::Etc::SourceList=$apt/sources.list"
  -o "Dir::Etc::SourceParts=$apt/parts"
  -o "Dir::Etc::Preferences=$apt/preferences"
  -o "Dir::Etc::PreferencesParts=$apt/preferences.d"
  -o "Dir::State::Lists=$apt/lists"
  -o "Dir::Cache=$apt/cache"
  -o "Debug::NoLocking=1"
)
# The downloads go to folders of this build, which apt's own user may not
# write.
[[ $(id -u) -ne 0 ]] || options+=(-o "APT::Sandbox::User=root")
cp "$apt/debian.sources" "$apt/parts/debian.sources"
echo "libpng.sh: fetching the source of libpng1.6 $version" >&2
apt-get "${options[@]}" -qq update >&2
source=$build/libpng-source
rm -rf "$source"
mkdir -p "$source"
# A machine not upgraded since may have a version the archive no longer
# holds: then the archive's newest, a later Debian revision of the same
# library, which a fresh machine installs too.
(cd "$source" && { apt-get "${options[@]}" -qq source "libpng1.6=$version" >&2 2>/dev/null \
  || apt-get "${options[@]}" -qq source libpng1.6 >&2; })
tree=$(find "$source" -mindepth 1 -maxdepth 1 -type d -name 'libpng1.6-*' | head -n 1)
[[ -n $tree ]] || { echo "libpng.sh: the source did not unpack" >&2; exit 1; }

# Built with libpng's own CMake files, which take any path, as the folder
# of a clone may have spaces in it.
flags="-g -O1 -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
{
  cmake -S "$tree" -B "$tree/build" -DCMAKE_C_COMPILER=clang-14 -DCMAKE_C_FLAGS="$flags" -DCMAKE_BUILD_TYPE=None \
    -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_HARDWARE_OPTIMIZATIONS=OFF \
    -DCMAKE_INSTALL_PREFIX="$prefix.new" -DSKIP_INSTALL_PROGRAMS=ON -DSKIP_INSTALL_FILES=ON &&
    cmake --build "$tree/build" -j"$(nproc)" && cmake --install "$tree/build"
} >"$build/libpng-build.log" 2>&1 || { tail -n 30 "$build/libpng-build.log" >&2; exit 1; }
rm -rf "$prefix"
mv "$prefix.new" "$prefix"
echo "$prefix"
