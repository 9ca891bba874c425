#!/bin/bash
# No game in the directory: the message stays on the restored terminal.
. "$(dirname "$0")/lib.sh" "$1" "$2"
: > "$GAME/default.cfg"
start

wait_for "Menu Principal"
keys Down Down Down Down Enter
[ "$(exit_status)" = 1 ] || fail "exit status"
screen | grep -qF "Problem EXECing GORX II!  Probably not in same directory!" || fail "message"
[ "$(grep -c $'\r$' "$GAME/default.cfg")" = 44 ] || fail "the file is saved before the launch"
grep -q -- '-icanon' "$GAME/stty-after.txt" && fail "terminal left raw"

# An emulator named but no display: the line that says so is longer than
# the terminal, and goes on at the start of a word, not in the middle of one.
new_server
printf 'MZ' > "$GAME/gorx2.exe"
stubs dosbox
export GORX_DOSBOX=$GAME/dosbox
unset SDL_VIDEODRIVER
start
wait_for "Menu Principal"
keys Down Down Down Down Enter
[ "$(exit_status)" = 1 ] || fail "exit status without a display"
screen | grep -qxF "gorxsetup: the DOS emulator needs a display to start gorx2.exe, and neither" ||
  fail "the line is not broken at the last blank before the edge"
screen | grep -qxF "DISPLAY nor WAYLAND_DISPLAY is set" || fail "the rest of the line does not start a row"
echo ok
