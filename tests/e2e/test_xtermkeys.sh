#!/bin/bash
# The keys of a stock xterm under Xvfb: it answers that metaSendsEscape and
# modifyOtherKeys are off, so both are switched on; Ctrl+H then arrives as a
# key of its own and Alt+a as Alt with a (its modifyOtherKeys report; Esc and
# a where only metaSendsEscape is on), so the capture window binds Ctrl and
# Alt, not Backspace (refused) or "á" (no key).  Skipped (77) where X or
# xterm cannot start.
set -eu
BIN=$(readlink -f "$1")
. "$(dirname "$0")/xlib.sh" xterm xterm

printf 'snd_musicdevice 0\r\nkey_up 72\r\nkey_down 80\r\n' > "$GAME/default.cfg"
# What the program writes is logged: the screen is read from there.
LOG=$GAME/xterm.log
xterm -l -lf "$LOG" -geometry 100x30 -e sh -c "cd '$GAME' && '$BIN'; echo \"[exit \$?]\"; sleep 600" >/dev/null 2>&1 &

seen() { grep -ao -- "$1" "$LOG" 2>/dev/null | wc -l; }
# Presses the key, then waits until the text has been written once more.
press_for() {
  local before
  before=$(seen "$2")
  xdotool key "$1"
  for _ in $(seq 1 200); do
    [ "$(seen "$2")" -gt "$before" ] && return 0
    sleep 0.05
  done
  fail "after $1, never saw: $2"
}

for _ in $(seq 1 100); do [ "$(seen "Menu Principal")" -gt 0 ] && break; sleep 0.1; done
[ "$(seen "Menu Principal")" -gt 0 ] || { echo "skip: xterm does not start under Xvfb"; exit 77; }
xdotool windowfocus --sync "$(xdotool search --class xterm | tail -1)"
sleep 0.3 # the terminal's answers, and the modes they switch on

xdotool key Down Down Down
press_for Return "Configuration du contr"
press_for Return "Configuration du clavier"
press_for Return "Appuyez sur la nouvelle touche"
press_for ctrl+h "CTRL"
xdotool key Down
press_for Return "Appuyez sur la nouvelle touche"
press_for alt+a "ALT"
press_for F10 "Menu Principal"
press_for Escape "avant de quitter?"
press_for Return "[exit 0]"
grep -q $'^key_up\t\t29\r$' "$GAME/default.cfg" || fail "Ctrl+H: $(grep key_up "$GAME/default.cfg")"
grep -q $'^key_down\t\t56\r$' "$GAME/default.cfg" || fail "Alt+a: $(grep key_down "$GAME/default.cfg")"
echo ok
