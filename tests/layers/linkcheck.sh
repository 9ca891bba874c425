#!/bin/sh
# The layers as the linker sees them: every symbol a layer's objects use is
# defined in that layer or one below it.  An include can be left out and a
# declaration written by hand; the objects still say whom they call.
# Usage: linkcheck.sh LAYER=LIB[,LIB...] ...   (bottom layer first)
# Prints each symbol used from a layer above, and fails if there is one.
set -eu
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
i=0
for arg in "$@"; do
  name=${arg%%=*}
  libs=$(echo "${arg#*=}" | tr ',' ' ')
  # Defined: external symbols of any kind but U; weak ones too (inline
  # functions and templates are emitted in every object that uses them).
  # shellcheck disable=SC2086
  nm -g --defined-only $libs 2>/dev/null | awk 'NF == 3 { print $3 }' | sort -u > "$tmp/def.$i"
  # shellcheck disable=SC2086
  nm -g --undefined-only $libs 2>/dev/null | awk 'NF == 2 && $1 == "U" { print $2 }' | sort -u > "$tmp/use.$i"
  echo "$name" > "$tmp/name.$i"
  i=$((i + 1))
done
n=$i
bad=0
i=0
while [ "$i" -lt "$n" ]; do
  # What this layer and those below define.
  j=0
  : > "$tmp/below"
  while [ "$j" -le "$i" ]; do
    cat "$tmp/def.$j" >> "$tmp/below"
    j=$((j + 1))
  done
  sort -u "$tmp/below" -o "$tmp/below"
  comm -23 "$tmp/use.$i" "$tmp/below" > "$tmp/open"
  j=$((i + 1))
  while [ "$j" -lt "$n" ]; do
    for sym in $(comm -12 "$tmp/open" "$tmp/def.$j"); do
      echo "$(cat "$tmp/name.$i") calls $(echo "$sym" | c++filt), defined in $(cat "$tmp/name.$j"), a layer above"
      bad=1
    done
    j=$((j + 1))
  done
  i=$((i + 1))
done
exit $bad
