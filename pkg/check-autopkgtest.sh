#!/bin/sh
# The package's own tests (debian/tests) as autopkgtest runs them on this
# machine (the null runner): the package installed from PACKAGE.deb, the
# tests run, the package removed again.  Needs root.
# Usage: pkg/check-autopkgtest.sh PACKAGE.deb SOURCE_TREE
set -eu
deb=$(readlink -f "$1")
name=$(dpkg-deb -f "$deb" Package)
if dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q "ok installed"; then
  echo "check-autopkgtest: $name is installed already; not touching it" >&2
  exit 1
fi
status=0
autopkgtest --no-built-binaries "$deb" "$(readlink -f "$2")/" -- null || status=$?
dpkg -r "$name" >/dev/null
# 2: some test was skipped, 8: none was run; both are failures here.
[ $status = 0 ] && echo "check-autopkgtest: every test passed"
exit $status
