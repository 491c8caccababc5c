#!/usr/bin/env bash
# The Python programs that import tests/support/ write no byte code into the
# sources, whatever the environment says: each runs in a copy of the folders
# it needs, with PYTHONDONTWRITEBYTECODE unset, until it has taken its
# imports and refused its missing arguments.
#
# usage: python_bytecode_test.sh SOURCE_DIR
. "$(dirname "$0")/common.sh"
source=$1

copy=$work/sources
mkdir -p "$copy/tests/platform" "$copy/bench" "$copy/tools"
cp -r "$source/tests/support" "$copy/tests/"
cp -r "$source/tests/platform/web" "$copy/tests/platform/"
cp "$source/bench/web_startup.py" "$copy/bench/"
# The page's server, which the tests serve the page through.
cp "$source/tools/serve_page.py" "$copy/tools/"
private_home
unset PYTHONDONTWRITEBYTECODE PYTHONPYCACHEPREFIX

# Each program with arguments it refuses once its imports are done.
for run in "tests/platform/web/page_test.py" "bench/web_startup.py $work/no-such-build" "tools/serve_page.py"; do
  read -r program arguments <<<"$run"
  status=0
  (cd "$work" && /usr/bin/python3 "$copy/$program" $arguments) >"$work/out" 2>&1 || status=$?
  if grep -q "Error" "$work/out"; then
    cat "$work/out"
    fail "$program stopped before it had taken its imports"
  fi
  [[ $status -ne 0 ]] || fail "$program took no arguments as enough"
  written=$(cd "$copy" && find . -name '__pycache__' -o -name '*.pyc')
  [[ -z $written ]] || fail "$program wrote byte code into the sources: $written"
  (cd "$copy" && find . -name '__pycache__' -prune -exec rm -rf {} +)
done

finish
echo "the Python programs write no byte code into the sources"
