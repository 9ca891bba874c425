#!/bin/sh
# The platform's wings as the linker sees them: every symbol a wing's
# objects use from another wing is defined in one it may use.
# Usage: wingcheck.sh WING=LIB[,LIB...]@USES[,USES...] ...
# Prints each symbol taken from a wing it may not use, and fails if there is one.
set -eu
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
names=""
for arg in "$@"; do
  name=${arg%%=*}
  rest=${arg#*=}
  libs=$(echo "${rest%%@*}" | tr ',' ' ')
  echo "${rest#*@}" | tr ',' '\n' | grep . > "$tmp/uses.$name" || true
  # shellcheck disable=SC2086
  nm -g --defined-only $libs 2>/dev/null | awk 'NF == 3 { print $3 }' | sort -u > "$tmp/def.$name"
  # shellcheck disable=SC2086
  nm -g --undefined-only $libs 2>/dev/null | awk 'NF == 2 && $1 == "U" { print $2 }' | sort -u > "$tmp/use.$name"
  names="$names $name"
done
bad=0
for a in $names; do
  comm -23 "$tmp/use.$a" "$tmp/def.$a" > "$tmp/open"
  for b in $names; do
    [ "$a" = "$b" ] && continue
    grep -qx "$b" "$tmp/uses.$a" && continue
    for sym in $(comm -12 "$tmp/open" "$tmp/def.$b"); do
      echo "$a calls $(echo "$sym" | c++filt), defined in $b, which it may not use"
      bad=1
    done
  done
done
exit $bad
