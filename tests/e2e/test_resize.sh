#!/bin/bash
# Resizing in the middle of a dialog: too small, the sizes and what to do,
# keys not acted on; large enough again, the dialog and its highlight as
# they were.  Ctrl-C there leaves without saving, as SIGINT does.
. "$(dirname "$0")/lib.sh" "$1" "$2"
printf 'snd_musicdevice 0\r\n' > "$GAME/default.cfg"
cp "$GAME/default.cfg" "$GAME/before.cfg"
start

cells() { $T capture-pane -p -e -t e2e | python3 "$SRC/tests/e2e/cells.py"; }

wait_for "Menu Principal"
keys Down Down Down Enter
wait_for "Configuration du contr"
keys Down # the bar on Souris
before=$(cells)

$T resize-window -t e2e -x 70 -y 20
wait_for "Terminal too small: needs 80x23, has 70x20."
screen | tr '\n' ' ' | grep -qF "Enlarge the window, or press Ctrl-C to leave without saving." ||
  fail "what to do is not said"
[ "$(screen | grep -c .)" = 2 ] || fail "more than the message"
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

# Too small again: Ctrl-C ends it, nothing saved, the terminal given back.
$T resize-window -t e2e -x 70 -y 20
wait_for "Terminal too small"
keys C-c
[ "$(exit_status)" = 130 ] || fail "exit status after Ctrl-C"
cmp -s "$GAME/default.cfg" "$GAME/before.cfg" || fail "the file changed"
grep -q -- '-icanon' "$GAME/stty-after.txt" && fail "terminal left raw"
echo ok
