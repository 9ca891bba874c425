#!/bin/sh
# Lays out a demo game directory: the utility, stand-ins for the game and its
# drivers, and the sample modem files.  An existing default.cfg is kept.
set -e
game=$1
build=$(dirname "$2")
src=$(dirname "$0")
mkdir -p "$game"
cp "$build/gorxsetup" "$game/gorxsetup"
# The catalogues of its own lines, found beside it.
[ -d "$build/locale" ] && cp -R "$build/locale" "$game/"
# Window mode, where it is a program of its own.
[ -f "$build/gorxsetup-window" ] && cp "$build/gorxsetup-window" "$game/gorxsetup-window"
for prog in gorx2.exe netrig.exe comrig.exe; do
  cp "$build/stub" "$game/$prog"
done
for f in MODEM.STR MODEM.NUM MODEM.ADR; do
  [ -f "$src/$f" ] && cp "$src/$f" "$game/$f"
done
exit 0
