#!/bin/bash
# The physical key on a French keyboard: kitty under Xvfb with the X layout
# fr reports each key with its base layout key, and the capture window binds
# the key labelled A as 16, Q as 30 and É (the 2 key) as 3, as DOS with its
# French keyboard driver did.  Skipped (77) where X or kitty cannot start.
set -eu
BIN=$(readlink -f "$1")
. "$(dirname "$0")/xlib.sh" kitty kitty setxkbmap
SOCK=unix:$GAME/kitty.sock
fail() {
  echo "FAIL: $*" >&2
  kitty @ --to "$SOCK" get-text 2>/dev/null >&2 || true
  exit 1
}
setxkbmap fr
setxkbmap -query | grep -q '^layout: *fr' || fail "the layout is not fr"

printf 'snd_musicdevice 0\r\nkey_up 72\r\nkey_down 80\r\nkey_left 75\r\n' > "$GAME/default.cfg"
# The system's keyboard settings and GORX_KEYBOARD say nothing: the keys
# must come from kitty's reports alone.
LIBGL_ALWAYS_SOFTWARE=1 GORX_KEYBOARD=us kitty --config NONE -o allow_remote_control=yes \
  --listen-on "$SOCK" sh -c "cd '$GAME' && '$BIN'; echo \"[exit \$?]\"; sleep 600" >/dev/null 2>"$GAME/kitty.log" &

screen() { kitty @ --to "$SOCK" get-text 2>/dev/null; }
wait_for() {
  for _ in $(seq 1 200); do
    screen | grep -qF -- "$1" && return 0
    sleep 0.05
  done
  fail "never saw: $1"
}
keys() { for k in "$@"; do xdotool key "$k"; sleep 0.15; done; }

for _ in $(seq 1 100); do screen | grep -qF "Menu Principal" && break; sleep 0.1; done
screen | grep -qF "Menu Principal" || { echo "skip: kitty does not start under Xvfb"; exit 77; }
xdotool windowfocus --sync "$(xdotool search --class kitty | tail -1)"

keys Down Down Down Return
wait_for "Configuration du contr"
keys Return
wait_for "Configuration du clavier"
bind() { # row key: Enter on the highlighted row, the key, then down a row
  keys Return
  wait_for "Appuyez sur la nouvelle touche"
  keys "$1"
  for _ in $(seq 1 40); do screen | grep -qF "Appuyez sur la nouvelle touche" || break; sleep 0.05; done
  keys Down
}
bind a
bind q
bind eacute
keys F10
wait_for "Menu Principal"
keys Escape
wait_for "avant de quitter?"
keys Return
wait_for "[exit 0]"
grep -q $'^key_up\t\t16\r$' "$GAME/default.cfg" || fail "A: $(grep key_up "$GAME/default.cfg")"
grep -q $'^key_down\t\t30\r$' "$GAME/default.cfg" || fail "Q: $(grep key_down "$GAME/default.cfg")"
grep -q $'^key_left\t\t3\r$' "$GAME/default.cfg" || fail "É: $(grep key_left "$GAME/default.cfg")"
# What the program asked at start-up is nothing kitty calls an error.
grep -F "PARSE ERROR" "$GAME/kitty.log" && fail "kitty logged a parse error"
echo ok
