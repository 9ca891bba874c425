#!/bin/bash
# Started where it cannot run full-screen (and, as lib.sh has it, with no
# display for a window): one line on standard error, status 2, nothing
# written to the terminal and no file touched.
. "$(dirname "$0")/lib.sh" "$1" "$2"
printf 'snd_musicdevice 3\r\n' > "$GAME/default.cfg"
cp "$GAME/default.cfg" "$GAME/before.cfg"
LONE=$(mktemp -d /tmp/gorxlone.XXXXXX)
trap 'rm -rf "$LONE"; cleanup' EXIT
cp "$BIN" "$LONE/gorxsetup"

# What is wrong, then how the program is started (after cd to the game).
# The message says what is needed: a terminal, or what GORX_DISPLAY asks.
CASES="standard input not a terminal|'$BIN' < /dev/null
standard output not a terminal|'$BIN' > out.txt
an unknown TERM|TERM=nosuchterm '$BIN'
no TERM|env -u TERM '$BIN'
a TERM that cannot move the cursor|TERM=dumb '$BIN'
a TERM of 5000 characters|TERM=$(printf '%05000d' 0) '$BIN'
a window asked for with no display|GORX_DISPLAY=window '$BIN'
the desktop entry's start with no display|'$BIN' --window
a window asked for on a Wayland without its runtime directory|env -u XDG_RUNTIME_DIR WAYLAND_DISPLAY=wayland-0 GORX_DISPLAY=window '$BIN'
an unknown GORX_DISPLAY|GORX_DISPLAY=WINDOW '$BIN'"
# Where window mode is a program of its own, the program copied alone says
# which is missing.
SPLIT=false
if [ -x "$(dirname "$BIN")/gorxsetup-window" ]; then
  SPLIT=true
  CASES="$CASES
a window asked for by the program copied alone|GORX_DISPLAY=window '$LONE/gorxsetup'"
fi

run=0
while IFS='|' read -r what how; do
  $T kill-server 2>/dev/null || true
  run=$((run + 1))
  T="tmux -L $SOCK-$run"
  rm -f "$GAME/err.txt" "$GAME/out.txt"
  $T -f /dev/null new-session -d -s e2e -x 80 -y 25 \
    "cd '$GAME' && stty -a > stty-before.txt && $how 2> err.txt; echo \"[exit \$?]\"; stty -a > stty-after.txt; sleep 600"
  $T set-option -t e2e status off >/dev/null
  [ "$(exit_status)" = 2 ] || fail "$what: exit status"
  [ "$(wc -l < "$GAME/err.txt")" = 1 ] || fail "$what: not one line: $(cat "$GAME/err.txt")"
  grep -q -e '^gorxsetup: .*80x23' -e '^gorxsetup: .*, as \(GORX_DISPLAY=window\|--window\) asks\.$' \
    -e '^gorxsetup: GORX_DISPLAY="WINDOW" is unknown; it may be window or terminal' "$GAME/err.txt" ||
    fail "$what: message $(cat "$GAME/err.txt")"
  [ ! -s "$GAME/out.txt" ] || fail "$what: something on standard output"
  [ "$(screen | grep -c .)" = 1 ] || fail "$what: the terminal was written to"
  cmp -s "$GAME/default.cfg" "$GAME/before.cfg" || fail "$what: the configuration file changed"
  cmp -s "$GAME/stty-before.txt" "$GAME/stty-after.txt" || fail "$what: the terminal's modes changed"
  [ "$(ls "$GAME" | grep -v -e '^stty-' -e '^err.txt$' -e '^out.txt$' | tr '\n' ' ')" = "before.cfg default.cfg " ] ||
    fail "$what: files made: $(ls "$GAME")"
  case $what in
  *5000*)
    [ "$(wc -c < "$GAME/err.txt")" -lt 300 ] && grep -qF '…" is unknown' "$GAME/err.txt" ||
      fail "$what: not cut with a mark: $(head -c 300 "$GAME/err.txt")"
    ;;
  esac
  echo "$what: $(cat "$GAME/err.txt")"
done <<<"$CASES"
if $SPLIT; then
  grep -qF 'no window could be opened (gorxsetup-window: No such file or directory)' "$GAME/err.txt" ||
    fail "the missing window program: $(cat "$GAME/err.txt")"
fi
echo ok
