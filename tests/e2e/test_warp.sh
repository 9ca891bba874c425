#!/bin/bash
# F1 in the main menu: a toggle flipped, a map taken, the game started warped
# to it with the user's argument behind the options.
. "$(dirname "$0")/lib.sh" "$1" "$2"
stubs gorx2.exe
: > "$GAME/default.cfg"
start -x

wait_for "Menu Principal"
keys F1
wait_for "Level Warp"
row_text 6 | grep -qF "( ) Respawning" || fail "the toggles start off"
[ "$(row_attrs 5 | cut -c71-98)" = "7F7F7F7F7F7F7F7F7F7F7F7F7F7F" ] || fail "the bar opens on No monsters"
keys Down Enter
row_text 6 | grep -qF "(•) Respawning" || fail "Enter flips the toggle and shows its mark"
keys $(rep Down 18)
[ "$(row_attrs 15 | cut -c77-88)" = "7F7F7F7F7F7F" ] || fail "the bar should be on Map 17"
keys Enter

[ "$(exit_status)" = 0 ] || fail "exit status"
printf 'gorx2.exe\n-respawn\n-warp\n17\n1\n-x\n' | cmp -s - "$GAME/stub-argv.txt" ||
  fail "argument vector: $(cat "$GAME/stub-argv.txt")"
[ "$(grep -c $'\r$' "$GAME/default.cfg")" = 44 ] || fail "the file is saved before the launch"
grep -q -- '-icanon' "$GAME/stty-after.txt" && fail "terminal left raw"
echo ok
