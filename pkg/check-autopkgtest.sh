#!/bin/sh
# The package's own tests (debian/tests) as autopkgtest runs them on this
# machine (the null runner): each test's packages installed from the .deb
# files given, the tests run, the packages removed again.  Needs root.
# Usage: pkg/check-autopkgtest.sh PACKAGE.deb... SOURCE_TREE
set -eu
debs="" names=""
while [ $# -gt 1 ]; do
  deb=$(readlink -f "$1")
  name=$(dpkg-deb -f "$deb" Package)
  if dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q "ok installed"; then
    echo "check-autopkgtest: $name is installed already; not touching it" >&2
    exit 1
  fi
  debs="$debs $deb" names="$name $names"
  shift
done
status=0
autopkgtest --no-built-binaries $debs "$(readlink -f "$1")/" -- null || status=$?
for name in $names; do
  dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q "ok installed" && dpkg -r "$name" >/dev/null
done
# 2: some test was skipped, 8: none was run; both are failures here.
[ $status = 0 ] && echo "check-autopkgtest: every test passed"
exit $status
