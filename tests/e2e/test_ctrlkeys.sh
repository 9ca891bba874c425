#!/bin/bash
# Ctrl-Z and Ctrl-C as a user of terminal programs expects them, under an
# interactive shell (dash): Ctrl-Z suspends, fg brings the dialog back;
# Ctrl-C in a menu ends without saving, with SIGINT's status, the terminal
# as it was.  Started through a shell (sh -c, as make run does), Ctrl-Z
# stops the whole job, that shell included, and the prompt comes back.
. "$(dirname "$0")/lib.sh" "$1" "$2"
printf 'snd_musicdevice 0\r\n' > "$GAME/default.cfg"
cp "$GAME/default.cfg" "$GAME/before.cfg"
$T -f /dev/null new-session -d -s e2e -x 80 -y 25 "cd '$GAME' && PS1='$ ' exec dash -i"
$T set-option -t e2e status off >/dev/null
wait_for '$'
tty=$($T display -p -t e2e '#{pane_tty}')
modes() { stty -a < "$tty"; }
modes > "$GAME/stty-before.txt"

keys "'$BIN'" Enter
wait_for "Menu Principal"
pid=$(ps -o pid= --ppid "$($T display -p -t e2e '#{pane_pid}')" | tr -d ' ')
[ -n "$pid" ] || fail "no program to follow"
keys Down
lit=$(row_attrs 13)

keys C-z
wait_for "Stopped"
[ "$(ps -o stat= -p "$pid" | cut -c1)" = T ] || fail "Ctrl-Z did not suspend it"
diff <(modes) "$GAME/stty-before.txt" >&2 || fail "the modes while suspended differ"

keys fg Enter
wait_for "Menu Principal"
sleep 0.2
[ "$(row_attrs 13)" = "$lit" ] || fail "the highlight did not come back on its row"
keys Down # still answering
[ "$(row_attrs 14)" = "$lit" ] || fail "the bar does not move after fg"

# In the music card list, a menu like any other.
keys Up Up Enter
wait_for "Carte sonore (musique)"
keys C-c
wait_for '$ '
keys 'echo "[exit $?]"' Enter
[ "$(exit_status)" = 130 ] || fail "exit status after Ctrl-C"
diff <(modes) "$GAME/stty-before.txt" >&2 || fail "the modes after Ctrl-C differ"
cmp -s "$GAME/default.cfg" "$GAME/before.cfg" || fail "the file changed"

keys clear Enter
keys "sh -c \"'$BIN'; echo through-sh-ended\"" Enter
wait_for "Menu Principal"
sh=$(ps -o pid= --ppid "$($T display -p -t e2e '#{pane_pid}')" | tr -d ' ')
pid=$(ps -o pid= --ppid "$sh" | tr -d ' ')
[ -n "$pid" ] || fail "no program under sh -c to follow"
keys C-z
wait_for "Stopped"
[ "$(ps -o stat= -p "$sh" | cut -c1)" = T ] || fail "Ctrl-Z did not stop the sh that started it"
[ "$(ps -o stat= -p "$pid" | cut -c1)" = T ] || fail "Ctrl-Z did not stop it under sh -c"
keys fg Enter
wait_for "Menu Principal"
keys Escape
wait_for "avant de quitter?"
keys Down Enter
wait_for "through-sh-ended"
echo ok
