#!/usr/bin/env bash
# Copies the sources as a fresh clone has them into DEST: in a checkout, the
# files git tracks or would track (a tracked file deleted in the checkout is
# left out); elsewhere everything but .git and the build folders.
#
# usage: copy_sources.sh SOURCE_DIR DEST_DIR
set -euo pipefail
source=$1 dest=$2
mkdir -p "$dest"
if git -C "$source" rev-parse --show-toplevel >/dev/null 2>&1; then
  (cd "$source" && git ls-files -z --cached --others --exclude-standard) |
    (cd "$source" && xargs -0 cp --parents -t "$dest" 2>/dev/null || true)
else
  tar -C "$source" --exclude=./.git --exclude='./build*' -cf - . | tar -C "$dest" -xf -
fi
[[ -f $dest/CMakeLists.txt ]] || { echo "copy_sources.sh: could not copy $source" >&2; exit 1; }
