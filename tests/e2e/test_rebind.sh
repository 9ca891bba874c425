#!/bin/bash
# Rebinding keys as a user does: F10 keeps them, Esc drops them, and "Oui"
# writes what was kept into default.cfg.
. "$(dirname "$0")/lib.sh" "$1" "$2"
printf 'snd_musicdevice 0\r\nkey_up 72\r\nkey_down 80\r\n' > "$GAME/default.cfg"
start

# The text of a field: row, first column, width (0-based cells).
field() { row_text "$1" | python3 -c "import sys; print(sys.stdin.read()[$2:$2 + $3].rstrip())"; }

wait_for "Menu Principal"
keys Down Down Down Enter
wait_for "Configuration du contr"
keys Enter
wait_for "Configuration du clavier"
[ "$(field 5 47 8)" = UP ] || fail "Avant shows UP"
keys Enter
wait_for "Appuyez sur la nouvelle touche"
keys Enter # refused: the window stays
screen | grep -qF "Appuyez sur la nouvelle touche" || fail "Enter must not be bound"
keys a
[ "$(field 5 47 8)" = A ] || fail "Avant shows A, not '$(field 5 47 8)'"
keys Down Enter
wait_for "Appuyez sur la nouvelle touche"
keys C-c # Ctrl with any key binds Ctrl, Ctrl-C too: here it is no signal
[ "$(field 6 47 8)" = CTRL ] || fail "Arriere shows CTRL, not '$(field 6 47 8)'"
keys F10
wait_for "Menu Principal"

# A second visit that is abandoned.
keys Enter
wait_for "Configuration du contr"
keys Enter
wait_for "Configuration du clavier"
[ "$(field 5 47 8)" = A ] || fail "the kept binding shows on the next visit"
keys Up Enter
wait_for "Appuyez sur la nouvelle touche"
keys b
[ "$(field 5 47 8)" = B ] || fail "Avant shows B"
keys Escape
wait_for "Menu Principal"

keys Escape
wait_for "avant de quitter?"
keys Enter
[ "$(exit_status)" = 0 ] || fail "exit status"
grep -q $'^key_up\t\t30\r$' "$GAME/default.cfg" || fail "key_up: $(grep key_up "$GAME/default.cfg")"
grep -q $'^key_down\t\t29\r$' "$GAME/default.cfg" || fail "key_down: $(grep key_down "$GAME/default.cfg")"
echo ok
