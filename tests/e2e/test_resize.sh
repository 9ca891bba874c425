#!/bin/bash
# Resizing in the middle of a dialog: too small, one line telling both sizes
# and keys not acted on; large enough again, the dialog and its highlight as
# they were.
. "$(dirname "$0")/lib.sh" "$1" "$2"
printf 'snd_musicdevice 0\r\n' > "$GAME/default.cfg"
start

cells() { $T capture-pane -p -e -t e2e | python3 "$SRC/tests/e2e/cells.py"; }

wait_for "Menu Principal"
keys Down Down Down Enter
wait_for "Configuration du contr"
keys Down # the bar on Souris
before=$(cells)

$T resize-window -t e2e -x 70 -y 20
wait_for "Terminal too small: needs 80x25, has 70x20."
[ "$(screen | grep -c .)" = 1 ] || fail "more than the one line"
keys Down Down Enter Escape # not acted on

$T resize-window -t e2e -x 80 -y 25
wait_for "Configuration du contr"
sleep 0.2
[ "$(cells)" = "$before" ] || fail "the dialog came back changed: $(diff <(echo "$before") <(cells))"

# And it goes on from there: Enter on Souris opens the mouse editor.
keys Enter
wait_for "Configuration du Souris"
keys Escape
wait_for "Menu Principal"
keys Escape
wait_for "avant de quitter?"
keys Down Enter
[ "$(exit_status)" = 0 ] || fail "exit status"
echo ok
