#!/bin/sh
# The parts of README.md a player needs, as installed beside the program:
# its opening and the sections on using it, from "Using it" to
# "Troubleshooting", without the pictures of the source tree.
# Usage: pkg/userreadme.sh README.md
set -eu
awk '
/^## / {
  name = substr($0, 4)
  if (name == "Using it") on = 1
  else if (prev == "Troubleshooting") on = 0
  prev = name
  intro = 0
}
NR == 1 { intro = 1 }
/^!\[/ { next }
intro || on
' "$1"
