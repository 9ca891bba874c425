#!/bin/bash
# Keys typed together reach the program in one write: an Esc among them must
# not outlive the emptying of the buffer that follows the key before it.
. "$(dirname "$0")/lib.sh" "$1" "$2"
printf 'snd_musicdevice 0\r\nkey_up 72\r\n' > "$GAME/default.cfg"
start

one_write() { $T send-keys -t e2e -l "$1"; sleep 0.3; }

wait_for "Menu Principal"
keys Down Down Down Enter
wait_for "Configuration du contr"
keys Enter
wait_for "Configuration du clavier"
keys Enter
wait_for "Appuyez sur la nouvelle touche"
one_write $'y\e'
screen | grep -qF "Configuration du clavier" || fail "the Esc after y left the editor"
keys F10
wait_for "Menu Principal"

# The joystick capture: Enter opens it, the Esc with it must not close it.
keys Enter
wait_for "Configuration du contr"
keys Down Down
one_write $'\r'
wait_for "Joystick/Gravis Gamepad"
one_write $'\r\e'
screen | grep -qF "Click the new Button" || fail "the Esc with Enter closed the joystick capture"
keys Escape
wait_for "Joystick/Gravis Gamepad"
keys Escape
wait_for "Menu Principal"

keys Escape
wait_for "avant de quitter?"
keys Enter
[ "$(exit_status)" = 0 ] || fail "exit status"
grep -q $'^key_up\t\t21\r$' "$GAME/default.cfg" || fail "key_up: $(grep key_up "$GAME/default.cfg")"
echo ok
