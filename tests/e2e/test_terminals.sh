#!/bin/bash
# The main screen in each common terminal type, with and without a UTF-8
# locale: the menu rows readable, the highlight visible where it is and
# where it moves, the frames drawn as lines, nothing shown as a question mark
# or as stray bytes, the cursor hidden (or parked) and given back at the end.
. "$(dirname "$0")/lib.sh" "$1" "$2"

# TERM and LANG of each run.
CASES="xterm-256color C.UTF-8
xterm C.UTF-8
linux C.UTF-8
screen C.UTF-8
tmux-256color C.UTF-8
vt100 C.UTF-8
xterm-256color C
linux C
vt100 C"

# Each run on a tmux server of its own: a server that is going away cannot
# take the next session.
run=0
run_in() {
  $T kill-server 2>/dev/null || true
  run=$((run + 1))
  T="tmux -L $SOCK-$run"
  printf 'snd_musicdevice 0\r\n' > "$GAME/default.cfg"
  $T -f /dev/null new-session -d -s e2e -x 80 -y 25 \
    "cd '$GAME' && env -u LC_ALL -u LC_CTYPE TERM=$1 LANG=$2 '$BIN'; echo \"[exit \$?]\"; sleep 600"
  $T set-option -t e2e status off >/dev/null
}

# The backgrounds of the 39 cells of the menu's bar on row N (a blank's
# foreground never shows, and the rows' texts differ).
bar() {
  $T capture-pane -p -e -t e2e | python3 "$SRC/tests/e2e/cells.py" | python3 -c '
import sys
row = {}
for line in sys.stdin:
    _, n, kind, rest = line.rstrip("\n").split(" ", 3)
    if n == sys.argv[1]:
        row[kind] = rest
attrs = row["attrs"]
print("".join(attrs[2 * x] for x in range(21, 60)))
' "$1"
}
cursor() { $T display -p -t e2e '#{cursor_flag} #{cursor_x} #{cursor_y}'; }

while read -r term lang; do
  what="TERM=$term LANG=$lang"
  run_in "$term" "$lang"
  wait_for "Menu Principal"
  sleep 0.2
  for want in "10 Menu Principal" "12 Carte sonore (Musique)" "14 Type de controleur" \
    "16 Sauver les parametres et lancer GORX II" "21 ECHAP=Annuler  F1=Warp  ENTREE=Accepter"; do
    row_text "${want%% *}" | grep -qF -- "${want#* }" || fail "$what: row ${want%% *} lacks '${want#* }'"
  done
  text=$(screen)
  case "$text" in *"?"*) fail "$what: a question mark on the main screen" ;; esac
  if [ "$lang" = C ]; then
    # Plain ASCII, the frames and the shade in the terminal's line-drawing set.
    LC_ALL=C grep -q '[^ -~]' <<<"$text" && fail "$what: bytes outside ASCII"
    $T capture-pane -p -e -t e2e | grep -q $'\x0e' || fail "$what: no line-drawing set"
    row_text 9 | grep -qF "lqqqq" || fail "$what: the menu's top frame"
  else
    row_text 9 | grep -qF "┌─────" || fail "$what: the menu's top frame"
    row_text 1 | grep -qF "▒▒▒▒▒" || fail "$what: the shade"
  fi
  lit=$(bar 12)
  [ "$lit" != "$(bar 13)" ] || fail "$what: the highlight is not visible"
  keys Down
  [ "$(bar 13)" = "$lit" ] || fail "$what: the highlight does not move down"
  [ "$(bar 12)" != "$lit" ] || fail "$what: the old bar stays lit"
  c=$(cursor)
  [ "${c%% *}" = 0 ] || [ "${c#* }" = "0 24" ] || fail "$what: cursor shown at $c"
  keys Escape
  wait_for "avant de quitter?"
  keys Down Enter
  [ "$(exit_status)" = 0 ] || fail "$what: exit status"
  [ "$(cursor | cut -d' ' -f1)" = 1 ] || fail "$what: the cursor is not given back"
done <<<"$CASES"
echo ok
