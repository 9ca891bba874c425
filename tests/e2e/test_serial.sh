#!/bin/bash
# The serial game, warped: COMRIG gets entry 0 with its trailing blank, the
# options, the port joined to its option, then the user's own arguments.
. "$(dirname "$0")/lib.sh" "$1" "$2"
stubs comrig.exe
: > "$GAME/my.cfg"
start -config my.cfg

wait_for "Menu Principal"
keys $(rep Down 5) Enter
wait_for "Gestionnair de ráseau"
keys Down Down Enter
wait_for "Serial Configuration"
row_text 8 | grep -qF "(•) Normal skill" || fail "Normal skill preset"
row_text 15 | grep -qF "(•) COM1" || fail "COM1 preset"
keys $(rep Down 6) Right
[ "$(row_attrs 15 | cut -c91-98)" = "7F7F7F7F" ] || fail "Right from COM1 is COM3"
keys Left Down Enter
row_text 16 | grep -qF "(•) COM2" || fail "COM2 chosen"
keys F1
wait_for "Level Warp"
keys $(rep Down 14) Enter

[ "$(exit_status)" = 0 ] || fail "exit status"
printf 'comrig.exe \n-skill\n3\n-warp\n12\n-com2\n-config\nmy.cfg\n' | cmp -s - "$GAME/stub-argv.txt" ||
  fail "argument vector: $(cat "$GAME/stub-argv.txt")"
[ "$(grep -c $'\r$' "$GAME/my.cfg")" = 44 ] || fail "the file named by -config is saved before the launch"
grep -q -- '-icanon' "$GAME/stty-after.txt" && fail "terminal left raw"
echo ok
