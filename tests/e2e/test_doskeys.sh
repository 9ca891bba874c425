#!/bin/bash
# The keys as bound: on a French layout the key in the Q place, pressed in
# the DOS emulator's window, reaches the game (a DOS program reading the
# BIOS) as the PC's 16, though the player's dosbox.conf asks for keys by
# their symbol; the window's title names the game.  Skipped without Xvfb.
. "$(dirname "$0")/lib.sh" "$1" "$2"
dos_game
for tool in Xvfb xdotool setxkbmap xwininfo; do
  command -v $tool >/dev/null || { echo "skipped: no $tool"; exit 77; }
done
cp "$DOS/keys.exe" "$GAME/gorx2.exe"
printf '[mixer]\r\nnosound=true\r\n[sdl]\r\nusescancodes=false\r\n' >"$GAME/DOSBOX.CONF"
: >"$GAME/default.cfg"

xvfb
setxkbmap fr

start
wait_for "Menu Principal"
keys $(rep Down 4) Enter
wait_file "$GAME/READY.TXT"
# The emulator's window, its title naming the game (each engine words the
# rest its own way; xwininfo reads a title of any encoding).
WID=""
for _ in $(seq 1 100); do
  WID=$(xwininfo -root -children | awk '/"[^"]*GORX2/ { print $1; exit }')
  [ -n "$WID" ] && break
  sleep 0.1
done
[ -n "$WID" ] || fail "no window of the emulator named for the game: $(xwininfo -root -children | grep '^ *0x')"
xdotool windowfocus --sync "$WID"
xdotool key a # the key in the Q place on this layout
wait_file "$GAME/KEY.TXT"
grep -qxF $'SCAN=16\r' "$GAME/KEY.TXT" || fail "the game read $(cat "$GAME/KEY.TXT")"
echo ok
