#!/usr/bin/env bash
# The configuration ./run.sh makes on a first run finds everything it needs
# among the editor's packages: with the tests' libraries out of reach (as
# where only tools/install-deps.sh editor ran) it still configures.
#
# usage: editor_configure_test.sh SOURCE_DIR
. "$(dirname "$0")/common.sh"
source=$1

if ! cmake -S "$source" -B "$work/build" -DBUILD_TESTING=OFF \
    -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON >"$work/log" 2>&1; then
  cat "$work/log"
  echo "FAIL: the editor's build does not configure without the tests' packages"
  exit 1
fi
echo "the editor's build configures without the tests' packages"
