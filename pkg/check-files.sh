#!/bin/sh
# Compares the installed files, read from standard input one a line relative
# to the prefix, with the list LIST, where the program's directory may be
# BINDIR instead of bin; prints what is missing or extra.
# Usage: ... | pkg/check-files.sh LIST [BINDIR]
set -eu
list=$1
bindir=${2:-bin}
got=$(sort -u)
need=$(grep -v -e '^#' -e '^?' -e '^$' "$list" | sed "s|^bin/|$bindir/|" | sort -u)
may=$(sed -n 's/^? *//p' "$list" | sed "s|^bin/|$bindir/|" | sort -u)
status=0
for f in $need; do
  printf '%s\n' "$got" | grep -qxF "$f" || { echo "missing: $f"; status=1; }
done
for f in $got; do
  printf '%s\n%s\n' "$need" "$may" | grep -qxF "$f" || { echo "not in $list: $f"; status=1; }
done
[ $status = 0 ] && echo "installed files: as listed ($(printf '%s\n' "$got" | wc -l))"
exit $status
