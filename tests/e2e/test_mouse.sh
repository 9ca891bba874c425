#!/bin/bash
# A mouse click as tmux reports it to the program: the utility runs in a
# tmux with mouse on, whose client runs in a second tmux that types the
# terminal's mouse reports.  The click's press and release come together,
# as a quick click does, and are still taken.  Reporting is on only while
# the capture window reads the buttons.
. "$(dirname "$0")/lib.sh" "$1" "$2"
printf 'snd_musicdevice 0\r\nmouseb_fire 0\r\nmouseb_strafe 1\r\nmouseb_forward 2\r\n' > "$GAME/default.cfg"
start
$T set-option -g mouse on >/dev/null
OUTER="tmux -L $SOCK-outer"
trap '$OUTER kill-server 2>/dev/null || true; cleanup' EXIT
$OUTER -f /dev/null new-session -d -s outer -x 80 -y 25 "TERM=xterm-256color $T attach -t e2e"
$OUTER set-option -t outer status off >/dev/null
sleep 0.3
# Reporting is on only while the capture reads the buttons.
mouse_flags() { $T display -p -t e2e '#{mouse_any_flag}#{mouse_sgr_flag}'; }

# Types a mouse report at the outer terminal: SGR, button, column, row; M
# for a press, m for a release.
click() {
  $OUTER send-keys -t outer -H $(printf '\033[<%d;%d;%dM\033[<%d;%d;%dm' "$1" "$2" "$3" "$1" "$2" "$3" |
    od -An -tx1)
  sleep 0.2
}

wait_for "Menu Principal"
[ "$(mouse_flags)" = 00 ] || fail "mouse reporting on in the main menu"
keys Down Down Down Enter
wait_for "Configuration du contr"
keys Down Enter
wait_for "Configuration du Souris"
keys Enter # Tir
wait_for "Click the new Button"
[ "$(mouse_flags)" = 11 ] || fail "mouse reporting is not on in the capture"
click 2 40 12 # the right button
screen | grep -qF "Click the new Button" && fail "the click was not taken"
row_text 9 | grep -qF "Tir                RIGHT BUTTON" || fail "Tir: $(row_text 9)"
[ "$(mouse_flags)" = 00 ] || fail "mouse reporting still on after the capture"
keys F10
wait_for "Menu Principal"
keys Escape
wait_for "avant de quitter?"
keys Enter
[ "$(exit_status)" = 0 ] || fail "exit status"
grep -q $'^mouseb_fire\t\t1\r$' "$GAME/default.cfg" || fail "mouseb_fire: $(grep mouseb_fire "$GAME/default.cfg")"
echo ok
