#!/bin/bash
# Modem play as a user meets it: a modem picked from MODEM.STR lands in
# MODEM.CFG, a chat macro edited lands in default.cfg after "Oui", and a
# number picked from MODEM.NUM is dialled by COMRIG.
. "$(dirname "$0")/lib.sh" "$1" "$2"
stubs comrig.exe
for i in $(seq -w 0 11); do
  printf 'Test modem %s\r\nAT&F&C1&D2S%s=1\r\nATH%s\r\n%s\r\n\r\n' "$i" "$i" "$i" "$((14400 + 10#$i))"
done > "$GAME/MODEM.STR"
printf 'Zoe\r\n555-0199\r\n\r\nBruno (office)\r\n(555) 010-7731\r\n\r\nalice\r\n*70,555-0142#\r\n' > "$GAME/MODEM.NUM"
: > "$GAME/default.cfg"
start

# The text of a field: row, first column, width (0-based cells).
field() { row_text "$1" | python3 -c "import sys; print(sys.stdin.read()[$2:$2 + $3].rstrip())"; }

wait_for "Menu Principal"
keys $(rep Down 5) Enter
wait_for "Gestionnair de ráseau"
keys Down Down Down Enter
wait_for "Select modem"
row_text 7 | grep -qF "│Test modem 00" || fail "the list starts at the top"
row_text 24 | grep -qF "14400" || fail "the speed of the first entry"
keys PgDn
row_text 7 | grep -qF "│Test modem 02" || fail "PgDn shows the last ten"
[ "$(row_attrs 16 | cut -c53-106)" = "$(printf '7F%.0s' $(seq 27))" ] || fail "the bar on the tenth row"
row_text 24 | grep -qF "14411" || fail "the speed follows the bar"
keys Up Up Up Up
row_text 24 | grep -qF "14407" || fail "the bar moved up to the sixth row"
[ "$(row_attrs 12 | cut -c53-54)" = 7F ] || fail "the bar on the sixth row"
keys Up
row_text 7 | grep -qF "│Test modem 01" || fail "then the list scrolls"
row_text 24 | grep -qF "14406" || fail "under a bar that stays"
keys Enter
wait_for "Gestionnair de ráseau"
printf 'AT&F&C1&D2S06=1\r\nATH06\r\n14406\r\nTest modem 06\r\n\r\n' | cmp -s - "$GAME/MODEM.CFG" ||
  fail "MODEM.CFG: $(od -c "$GAME/MODEM.CFG")"

keys Down Enter
wait_for "Dáfinition Macro"
row_text 7 | grep -qF "#1  no macro" || fail "the macros start as 'no macro'"
keys Enter $(rep BSpace 8)
keys 'Bien jou' '"' 'e !' Enter
row_text 7 | grep -qF "#1  Bien joue !" || fail "the edited macro: $(row_text 7)"
keys Escape
wait_for "Menu Principal"
keys Escape
wait_for "avant de quitter?"
keys Enter
[ "$(exit_status)" = 0 ] || fail "exit status after Oui"
grep -q $'^chatmacro0\t\t"Bien joue !"\r$' "$GAME/default.cfg" || fail "chatmacro0: $(grep chatmacro0 "$GAME/default.cfg")"

# A second run: the modem game, dialling a number from the phone list.
new_server
start
wait_for "Menu Principal"
keys $(rep Down 5) Enter
wait_for "Gestionnair de ráseau"
keys Down Enter
wait_for "Configuration Modem"
keys F2
wait_for "Select who to call"
row_text 7 | grep -qF "Bruno (office)                  (555) 010-7731" || fail "sorted, upper case first"
row_text 9 | grep -qF "alice" || fail "lower case last"
keys Down Down Enter
wait_for "Configuration Modem"
[ "$(field 18 39 13)" = "*70,5550142#" ] || fail "the picked number in its field: $(row_text 18)"
row_text 18 | grep -qF "(•) Appeler" || fail "Appeler marked"
[ "$(row_attrs 18 | cut -c79-104)" = "$(printf '0F%.0s' $(seq 13))" ] || fail "the field is white on black"
keys $(rep Down 7) Enter F10
[ "$(exit_status)" = 0 ] || fail "exit status after the launch"
printf 'comrig.exe \n-skill\n3\n-com2\n-dial\n*70,5550142#\n' | cmp -s - "$GAME/stub-argv.txt" ||
  fail "argument vector: $(cat "$GAME/stub-argv.txt")"
grep -q $'^chatmacro0\t\t"Bien joue !"\r$' "$GAME/default.cfg" || fail "saved again before the launch"
grep -q -- '-icanon' "$GAME/stty-after.txt" && fail "terminal left raw"
echo ok
