#!/usr/bin/env bash
# Every test CTest lists in the build folder has a readable name that stays
# the same from build to build: no parameterised case is named by its place
# in its table or carries the bytes of its value.
#
# usage: test_names_test.sh BUILD_DIR
. "$(dirname "$0")/common.sh"
build=$1

ctest --test-dir "$build" --show-only=json-v1 >"$work/tests.json"
/usr/bin/python3 - "$work/tests.json" <<'PY'
import json, re, sys
names = [test['name'] for test in json.load(open(sys.argv[1]))['tests']]
if not names:
    sys.exit('FAIL: CTest lists no tests')
bad = [name for name in names
       if re.search(r'/[0-9]+$', name) or 'GetParam()' in name or '-byte object' in name]
for name in bad:
    print('FAIL: ' + name)
if bad:
    sys.exit('%d test name(s) are a place in a table or a value' % len(bad))
print('every test has a readable name')
PY
