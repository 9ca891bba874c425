#!/bin/bash
# A first run as a user makes it: the card guessed from BLASTER, the music
# list, the port list, then straight on to the game with our arguments.
. "$(dirname "$0")/lib.sh" "$1" "$2"
stubs gorx2.exe netrig.exe comrig.exe
export BLASTER="A240 I7 D3 P330 T6"
start -x

wait_for "Carte sonore (musique)"
[ "$(cursor_shown)" = 0 ] || fail "a cursor shows in the first-run dialog"
[ "$(row_attrs 14 | cut -c53-56)" = "7F7F" ] || fail "the card list should open on Sound Blaster"
keys Enter
wait_for "Ports disponibles"
[ "$(row_attrs 12 | cut -c65-68)" = "7F7F" ] || fail "the port list should open on 240"
keys Enter
wait_for "Menu Principal"
row_text 7 | grep -q "Sound Blaster" || fail "summary"
[ "$(row_attrs 16 | cut -c43-46)" = "7F7F" ] || fail "the main menu should wait on the play row"
[ "$(row_attrs 6 | cut -c19-20)" = "78" ] || fail "the summary frame is dark grey on light grey"
keys Enter

[ "$(exit_status)" = 0 ] || fail "exit status"
screen | grep -qF 'argv[0] = "gorx2.exe"' || fail "the game did not start"
printf 'gorx2.exe\n-x\n' | cmp -s - "$GAME/stub-argv.txt" || fail "argument vector: $(cat "$GAME/stub-argv.txt")"
[ "$(grep -c $'\r$' "$GAME/default.cfg")" = 44 ] || fail "44 CR LF lines expected"
grep -q $'^snd_musicdevice\t\t3\r$' "$GAME/default.cfg" || fail "music device"
grep -q $'^snd_sbport\t\t576\r$' "$GAME/default.cfg" || fail "port"
grep -q $'^snd_sbirq\t\t7\r$' "$GAME/default.cfg" || fail "irq"
grep -q -- '-icanon' "$GAME/stty-after.txt" && fail "terminal left raw"
echo ok
