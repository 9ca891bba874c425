#!/bin/bash
# The window closes under the program (the pane is killed: a hang-up) with
# an unsaved change: the program ends, nothing is left running, and the
# configuration file is as it was.
. "$(dirname "$0")/lib.sh" "$1" "$2"
printf 'snd_musicdevice 0\r\nkey_up 72\r\n' > "$GAME/default.cfg"
cp "$GAME/default.cfg" "$GAME/before.cfg"
start

wait_for "Menu Principal"
pid=$(ps -o pid= --ppid "$($T display -p -t e2e '#{pane_pid}')" | tr -d ' ')
[ -n "$pid" ] && kill -0 "$pid" || fail "no program to follow"
keys Down Down Down Enter
wait_for "Configuration du contr"
keys Enter
wait_for "Configuration du clavier"
keys Enter
wait_for "Appuyez sur la nouvelle touche"
keys a
keys F10 # kept, not saved
wait_for "Menu Principal"

$T kill-pane -t e2e
for _ in $(seq 1 50); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "the program still runs after the hang-up"
cmp -s "$GAME/default.cfg" "$GAME/before.cfg" || fail "the configuration file changed"
[ "$(ls "$GAME" | sort | tr '\n' ' ')" = "before.cfg default.cfg " ] || fail "files left: $(ls "$GAME")"
echo ok
