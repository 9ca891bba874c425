#!/bin/bash
# Quitting without saving leaves the file alone and the terminal as it was.
. "$(dirname "$0")/lib.sh" "$1" "$2"
printf 'snd_musicdevice 5\r\nbogus_key 1\r\n' > "$GAME/default.cfg"
cp "$GAME/default.cfg" "$GAME/before.cfg"
start

wait_for "Menu Principal"
row_text 6 | grep -q "Gravis Ultra Sound" || fail "summary from the file"
[ "$(row_attrs 12 | cut -c43-46)" = "7F7F" ] || fail "a read file opens the menu on its first row"
keys Down
[ "$(row_attrs 13 | cut -c43-46)" = "7F7F" ] || fail "Down moves the bar"
keys Escape
wait_for "avant de quitter?"
[ "$(row_attrs 11 | cut -c71-74)" = "7F7F" ] || fail "Oui is highlighted"
keys Down Enter
[ "$(exit_status)" = 0 ] || fail "exit status"
cmp -s "$GAME/default.cfg" "$GAME/before.cfg" || fail "Non must not write the file"
grep -q -- '-icanon' "$GAME/stty-after.txt" && fail "terminal left raw"
grep -q -- '-echo ' "$GAME/stty-after.txt" && fail "echo left off"
echo ok
