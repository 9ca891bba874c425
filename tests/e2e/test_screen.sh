#!/bin/bash
# GNU screen as users keep it (its alternate screen off, as by default),
# run in a tmux pane: Esc opens the quit dialog at once (mouse reports are
# off in the menus, so screen holds no Esc back for one), and after "Non"
# the screen is clear, the shell's line on it alone.  Skipped (77) without
# screen.
. "$(dirname "$0")/lib.sh" "$1" "$2"
command -v screen >/dev/null || { echo "skip: no screen"; exit 77; }
printf 'snd_musicdevice 0\r\n' > "$GAME/default.cfg"
# A hang-up (the pane killed at the end) ends the session rather than
# leaving it detached with its shell.
echo "autodetach off" > "$GAME/screenrc"
$T -f /dev/null new-session -d -s e2e -x 80 -y 25 \
  "cd '$GAME' && env -u TMUX TERM=xterm-256color SCREENDIR='$GAME/.screen' screen -c '$GAME/screenrc' \
     sh -c \"'$BIN'; echo '[exit '\\\$?']'; sleep 600\""
$T set-option -t e2e status off >/dev/null
wait_for "Menu Principal"
keys Escape
# Within a second (screen's own wait for a key sequence included).
wait_for "avant de quitter?" 20
keys Down Enter # Non: leave without saving
[ "$(exit_status)" = 0 ] || fail "exit status"
left=$(screen | grep -v '^\[exit 0\]$' | grep -c '[^ ]' || true)
[ "$left" = 0 ] || fail "the last frame stayed: $left rows besides the shell's"
echo ok
