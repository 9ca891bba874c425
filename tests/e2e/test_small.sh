#!/bin/bash
# An 80x24 terminal (xterm's size, and many others'): the page one row up,
# without the version line that is alone on row 0; a whole dialog path
# works there, and the file is written as in 80x25.  A default tmux (its
# status line on) in an 80x24 terminal leaves 80x23: the blank bottom row
# goes too, and a status message takes the last row while it is up.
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

new_server
for i in 0 1; do printf 'Modem %s\r\nATZ\r\nATH\r\n%s\r\n\r\n' "$i" "$((14400 + i))"; done > "$GAME/MODEM.STR"
# The window of an 80x24 client, less the status line that stays on.
$T -f /dev/null new-session -d -s e2e -x 80 -y 23 "cd '$GAME' && '$BIN'; echo \"[exit \$?]\"; sleep 600"
[ "$($T display -p -t e2e '#{pane_height}')" = 23 ] || fail "the default tmux leaves $($T display -p -t e2e '#{pane_height}') rows"
wait_for "Menu Principal"
screen | grep -qF "too small" && fail "refused at 80x23"
row_text 20 | grep -qF "ECHAP=Annuler  F1=Warp  ENTREE=Accepter" || fail "the main menu's key line at 80x23"
keys Down
[ "$(row_attrs 12 | cut -c43-46)" = "7F7F" ] || fail "the bar did not move at 80x23"
# The key editor reaches page row 22, the pane's row 21.
keys Down Down Enter
wait_for "Configuration du contr"
keys Enter
wait_for "Configuration du clavier"
row_text 20 | grep -qF "F10=Accepter" || fail "the key editor's F10 line at 80x23"
keys Escape
wait_for "Menu Principal"
# The modem list shows the speed on the status row: the last row then.
keys Down Down Enter
wait_for "Gestionnair de ráseau"
keys Down Down Down Enter
wait_for "Select modem"
row_text 22 | grep -qF "14400" || fail "the status row is not on the last row while up"
keys Escape
keys Escape
wait_for "Menu Principal"
row_text 22 | grep -qF "14400" && fail "the status row stays after its dialog"
keys Escape
wait_for "avant de quitter?"
keys Down Enter
[ "$(exit_status)" = 0 ] || fail "exit status at 80x23"
echo ok
