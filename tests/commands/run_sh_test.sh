#!/usr/bin/env bash
# ./run.sh from another folder, with stand-ins for the package installer,
# CMake and the editor: it installs only the editor's packages, configures
# and builds in the repository, and starts the editor in the folder it was
# run from, so File > Save writes test.s there and not into the repository.
#
# usage: run_sh_test.sh SOURCE_DIR
set -euo pipefail
source=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

repo=$work/repo
mkdir -p "$repo/tools" "$work/bin" "$work/elsewhere"
cp "$source/run.sh" "$repo/run.sh"
cat >"$repo/tools/install-deps.sh" <<STUB
#!/usr/bin/env bash
echo "\$*" >>"$work/installed"
STUB
# CMake's stand-in logs each call and makes the build folder it is given; a
# build writes an editor that tells the folder it was started in.
cat >"$work/bin/cmake" <<STUB
#!/usr/bin/env bash
echo "\$*" >>"$work/cmake-calls"
for ((i = 1; i < \$#; ++i)); do
  [[ \${!i} == -B ]] && { j=\$((i + 1)); mkdir -p "\${!j}"; }
done
if [[ \$1 == --build ]]; then
  mkdir -p "\$2"
  printf '#!/bin/sh\npwd >"%s"\n' "$work/editor-folder" >"\$2/pixmora"
  chmod +x "\$2/pixmora"
fi
STUB
chmod +x "$repo/run.sh" "$repo/tools/install-deps.sh" "$work/bin/cmake"

run() {  # runs ../repo/run.sh from the folder elsewhere
  rm -f "$work/installed" "$work/cmake-calls" "$work/editor-folder"
  (cd "$work/elsewhere" && PATH=$work/bin:$PATH ../repo/run.sh) || fail "run.sh exited with $?"
}

run
[[ $(cat "$work/installed" 2>/dev/null) == editor ]] \
  || fail "installed the sets '$(cat "$work/installed" 2>/dev/null)', not only the editor's"
[[ -x $repo/build/pixmora ]] || fail "the editor was not built in the repository's build/"
[[ -z $(ls -A "$work/elsewhere") ]] || fail "left $(ls -A "$work/elsewhere") in the folder run.sh was run from"
first=$(head -n1 "$work/cmake-calls")
[[ $first == *-DBUILD_TESTING=OFF* ]] || fail "a first configuration took in the tests: '$first'"
[[ $(cat "$work/editor-folder" 2>/dev/null) == "$work/elsewhere" ]] \
  || fail "the editor started in '$(cat "$work/editor-folder" 2>/dev/null)', not in the folder run.sh was run from"

# A build folder that ./test.sh configured keeps its tests.
touch "$repo/build/CMakeCache.txt"
run
[[ $(head -n1 "$work/cmake-calls") != *BUILD_TESTING* ]] \
  || fail "reconfigured a build folder with its tests: $(head -n1 "$work/cmake-calls")"

if [[ $failures -gt 0 ]]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "run.sh builds in the repository and starts the editor where it was run"
