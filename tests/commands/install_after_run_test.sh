#!/usr/bin/env bash
# The README's commands in the order a person types them: ./run.sh in a fresh
# copy of the sources, then `cmake --install build` into a private prefix,
# which must install everything, the converter and its manual and the loader
# module included. Nothing is installed from the package archive (the
# package installer is a stand-in) and there is no display, so run.sh stops
# once it has built.
#
# usage: install_after_run_test.sh SOURCE_DIR
. "$(dirname "$0")/common.sh"
source=$1

# The sources as a fresh clone has them.
repo=$work/repo
mkdir -p "$work/prefix"
"$source/tests/package/copy_sources.sh" "$source" "$repo"
printf '#!/bin/sh\nexit 0\n' >"$repo/tools/install-deps.sh"

private_home
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 0700 "$XDG_RUNTIME_DIR"
unset DISPLAY WAYLAND_DISPLAY

(cd "$work" && setsid "$repo/run.sh" >"$work/run-log" 2>&1) &
# run.sh and all it started form one process group.
runner=$!
ends_group "$runner"
wait_for "$runner" || true
if [[ ! -x $repo/build/pixmora ]]; then
  tail -n 30 "$work/run-log"
  echo "FAIL: ./run.sh did not build the editor"
  exit 1
fi

if ! cmake --install "$repo/build" --prefix "$work/prefix" >"$work/install-log" 2>&1; then
  cat "$work/install-log"
  fail "cmake --install build after ./run.sh failed"
fi
for installed in bin/pixmora bin/pixmora-convert share/man/man1/pixmora-convert.1 \
    share/applications/pixmora.desktop share/mime/packages/pixmora.xml share/thumbnailers/pixmora.thumbnailer; do
  [[ -f $work/prefix/$installed ]] || fail "the install left out $installed"
done
[[ -n $(find "$work/prefix" -name libpixbufloader-pixmora.so) ]] || fail "the install left out the loader module"

finish
echo "cmake --install build after ./run.sh installs everything"
