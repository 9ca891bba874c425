#!/bin/sh
# README.md as installed beside the program: the player's whole page,
# without the pictures of the source tree.
# Usage: pkg/userreadme.sh README.md
set -eu
grep -v '^!\[' "$1"
