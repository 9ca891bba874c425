#!/bin/bash
# The IPX game from the multiplayer chooser: players, deathmatch, a socket
# refused and then mended, and NETRIG started with the options in order.
. "$(dirname "$0")/lib.sh" "$1" "$2"
stubs netrig.exe
: > "$GAME/default.cfg"
start

wait_for "Menu Principal"
keys $(rep Down 5) Enter
wait_for "Gestionnair de ráseau"
keys Enter
wait_for "Network Configuration"
row_text 5 | grep -qF "(•) 2" || fail "2 players preset"
row_text 11 | grep -qF "(•) Normal" || fail "Normal preset"
keys Down Enter $(rep Down 8) Enter
row_text 6 | grep -qF "(•) 3" || fail "3 players chosen"
row_text 16 | grep -qF "(•) Combat DEATHMATCH!" || fail "deathmatch chosen"
keys Down Enter BSpace 6 4 0 0 1 Enter F10
wait_for "Invalid port socket value! Re-enter it."
row_text 18 | grep -qF "64001" || fail "the socket as typed"
[ "$(row_attrs 18 | cut -c57-80)" = "7F7F7F7F7F7F7F7F7F7F7F7F" ] || fail "back on the socket field"
[ "$(cursor_shown)" = 0 ] || fail "a cursor shows outside the field editor"
keys Enter
[ "$(cursor_shown)" = 1 ] || fail "no cursor while the socket is edited"
keys Escape
[ -s "$GAME/default.cfg" ] && fail "a refused launch saves nothing"
keys Enter $(rep BSpace 5) 5 0 0 0 Enter F10

[ "$(exit_status)" = 0 ] || fail "exit status"
printf 'netrig.exe\n-nodes\n3\n-skill\n3\n-port\n5000\n-deathmatch\n' | cmp -s - "$GAME/stub-argv.txt" ||
  fail "argument vector: $(cat "$GAME/stub-argv.txt")"
[ "$(grep -c $'\r$' "$GAME/default.cfg")" = 44 ] || fail "the file is saved before the launch"
grep -q -- '-icanon' "$GAME/stty-after.txt" && fail "terminal left raw"
echo ok
