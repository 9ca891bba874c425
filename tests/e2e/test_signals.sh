#!/bin/bash
# Job control and termination from outside, under an interactive shell that
# leaves the terminal's modes alone (dash): stopped, the terminal is as it
# was before the program started; continued with fg, the screen comes back;
# killed with SIGTERM, the terminal is as it was and the status says so.
. "$(dirname "$0")/lib.sh" "$1" "$2"
printf 'snd_musicdevice 0\r\n' > "$GAME/default.cfg"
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
modes | grep -q -- '-icanon' || fail "the program's terminal is not raw"
keys Down
lit=$(row_attrs 13)

kill -TSTP "$pid"
wait_for "Stopped"
[ "$(ps -o stat= -p "$pid" | cut -c1)" = T ] || fail "not stopped"
diff <(modes) "$GAME/stty-before.txt" >&2 || fail "the modes while stopped differ"

keys fg Enter
wait_for "Menu Principal"
sleep 0.2
[ "$(row_attrs 13)" = "$lit" ] || fail "the highlight did not come back on its row"
modes | grep -q -- '-icanon' || fail "raw again after fg"
keys Down # still answering
[ "$(row_attrs 14)" = "$lit" ] || fail "the bar does not move after fg"

kill -TERM "$pid"
wait_for '$ '
keys 'echo "[exit $?]"' Enter
[ "$(exit_status)" = 143 ] || fail "exit status after SIGTERM"
diff <(modes) "$GAME/stty-before.txt" >&2 || fail "the modes after SIGTERM differ"
echo ok
