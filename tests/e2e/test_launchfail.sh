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
echo ok
