#!/bin/bash
# The keys as bound: on a French layout the key in the Q place, pressed in
# the DOS emulator's window, reaches the game (a DOS program reading the
# BIOS) as the PC's 16, though the player's dosbox.conf asks for keys by
# their symbol; the window's title names the game.  Skipped without Xvfb.
. "$(dirname "$0")/lib.sh" "$1" "$2"
dos_game
for tool in Xvfb xdotool setxkbmap; do
  command -v $tool >/dev/null || { echo "skipped: no $tool"; exit 77; }
done
cp "$DOS/keys.exe" "$GAME/gorx2.exe"
printf '[mixer]\r\nnosound=true\r\n[sdl]\r\nusescancodes=false\r\n' >"$GAME/DOSBOX.CONF"
: >"$GAME/default.cfg"

# The server keeps its layout when its last client goes (-noreset).
XPID=""
trap 'kill $XPID 2>/dev/null || true; cleanup' EXIT
Xvfb -displayfd 3 -noreset -screen 0 1280x1024x24 -nolisten tcp 3>"$GAME/display" 2>"$GAME/xvfb.log" &
XPID=$!
for _ in $(seq 1 100); do [ -s "$GAME/display" ] && break; sleep 0.05; done
[ -s "$GAME/display" ] || { echo "skipped: Xvfb did not start: $(cat "$GAME/xvfb.log")"; exit 77; }
export DISPLAY=:$(cat "$GAME/display")
unset SDL_VIDEODRIVER
setxkbmap fr

start
wait_for "Menu Principal"
keys $(rep Down 4) Enter
wait_file "$GAME/READY.TXT"
WID=$(timeout 10 xdotool search --sync --name '^DOSBox' | head -n 1) || fail "no window of the emulator"
title=$(xdotool getwindowname "$WID")
[[ $title == *"Program: "*GORX2 ]] || fail "the title does not name the game: $title"
xdotool windowfocus --sync "$WID"
xdotool key a # the key in the Q place on this layout
wait_file "$GAME/KEY.TXT"
grep -qxF $'SCAN=16\r' "$GAME/KEY.TXT" || fail "the game read $(cat "$GAME/KEY.TXT")"
echo ok
