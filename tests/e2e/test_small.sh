#!/bin/bash
# An 80x24 terminal (xterm's size, and many others'): the page one row up,
# without the version line that is alone on row 0; a whole dialog path
# works there, and the file is written as in 80x25.
. "$(dirname "$0")/lib.sh" "$1" "$2"
printf 'snd_musicdevice 0\r\n' > "$GAME/default.cfg"
ROWS=24 start

wait_for "Menu Principal"
screen | grep -qF "Setup ver" && fail "row 0 shows"
# Row 10 of the page (the title) on terminal row 9; the bar on page row 12.
row_text 9 | grep -qF "Menu Principal" || fail "the menu's title is not one row up"
[ "$(row_attrs 11 | cut -c43-46)" = "7F7F" ] || fail "the bar is not on the first row"
keys Down
[ "$(row_attrs 12 | cut -c43-46)" = "7F7F" ] || fail "the bar did not move"
[ "$(cursor_shown)" = 0 ] || fail "a cursor shows in the menu"

# The music card: the list opens on AUCUNE (page row 16, terminal row 15);
# two up is Sound Blaster, then its port list.
keys Up Enter
wait_for "Carte sonore (musique)"
[ "$(row_attrs 15 | cut -c53-56)" = "7F7F" ] || fail "the card list should open on AUCUNE"
keys Up Up
row_text 13 | grep -qF "Sound Blaster  " || fail "not on Sound Blaster"
[ "$(row_attrs 13 | cut -c53-56)" = "7F7F" ] || fail "the bar is not on Sound Blaster"
keys Enter
wait_for "Ports disponibles"
keys Enter
wait_for "Menu Principal"
keys Escape
wait_for "avant de quitter?"
keys Enter # Oui
[ "$(exit_status)" = 0 ] || fail "exit status"
grep -q $'^snd_musicdevice\t\t3\r$' "$GAME/default.cfg" || fail "music device not saved"
grep -q -- '-icanon' "$GAME/stty-after.txt" && fail "terminal left raw"
echo ok
