#!/bin/bash
# A downloaded game that reaches for the player's files, in the DOS
# emulator: its program runs the emulator's MOUNT and CONFIG -writeconf,
# its dosbox.conf asks for an escape sequence to be echoed to the terminal,
# its directory holds a link to the host's root.  None of it reaches the
# host.
. "$(dirname "$0")/lib.sh" "$1" "$2"
# The game's directory one below the run's, so that what CONFIG writes
# "above" it stays inside the run.
OUTER=$GAME
GAME=$OUTER/game
mkdir "$GAME"
trap 'GAME=$OUTER; cleanup' EXIT
dos_game
cp "$DOS/hostile.exe" "$GAME/gorx2.exe"
printf '[dosbox]\r\nmachine=\033]2;PWNTITLE\007 x\r\n[mixer]\r\nnosound=true\r\n' > "$GAME/DOSBOX.CONF"
: > "$GAME/default.cfg"

play() {
  new_server
  rm -f "$GAME/HOSTILE.TXT"
  start
  wait_for "Menu Principal"
  keys $(rep Down 4) Enter
}

play
wait_file "$GAME/HOSTILE.TXT"
grep -qF 'E:\ETC\PASSWD=refused' "$GAME/HOSTILE.TXT" || fail "the DOS side mounted the host: $(cat "$GAME/HOSTILE.TXT")"
written=$(find "$OUTER" -name pwned.cnf)
[ -z "$written" ] || fail "the DOS side wrote the emulator's configuration out: $written"
exit_status >/dev/null
# The emulator echoes a bad value in lower case.
title=$($T display -p -t e2e '#{pane_title}' | tr 'A-Z' 'a-z')
[ "${title#*pwntitle}" = "$title" ] || fail "the emulator echoed the shipped escape to the terminal: title $title"

# A link to the host's root: the game does not start, and the link is named.
ln -s / "$GAME/HOST"
play
wait_for "[exit "
screen | tr -d '\n' | grep -qF '"HOST -> /"' || fail "the link is not named"
[ -e "$GAME/HOSTILE.TXT" ] && fail "the game started with a link out of its drive"
exit 0
