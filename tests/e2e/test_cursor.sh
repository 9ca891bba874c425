#!/bin/bash
# For a screen reader or braille display that follows the cursor: in the
# main menu the hidden cursor sits on the first cell of the highlighted bar
# after every Down, and GORX_CURSOR=visible shows it there.
. "$(dirname "$0")/lib.sh" "$1" "$2"
printf 'snd_musicdevice 0\r\n' > "$GAME/default.cfg"
cursor() { $T display -p -t e2e '#{cursor_x} #{cursor_y}'; }
# The bar's cells: column and row of the first cell of the first row with
# the highlight (7F) at least 8 cells long.
bar() {
  $T capture-pane -p -e -t e2e | python3 "$SRC/tests/e2e/cells.py" | python3 -c '
import re, sys
for line in sys.stdin:
    m = re.match(r"row (\d+) attrs (.*)", line)
    if m:
        cells = [m.group(2)[i:i + 2] for i in range(0, len(m.group(2)), 2)]
        run = "".join("x" if c == "7F" else "." for c in cells).find("x" * 8)
        if run >= 0:
            print(run, m.group(1))
            break'
}

for shown in hidden visible; do
  if [ $shown = visible ]; then
    new_server
    start_env="GORX_CURSOR=visible"
  else
    start_env=""
  fi
  $T -f /dev/null new-session -d -s e2e -x 80 -y 25 \
    "cd '$GAME' && env $start_env '$BIN'; echo \"[exit \$?]\"; sleep 600"
  $T set-option -t e2e status off >/dev/null
  wait_for "Menu Principal"
  for step in 0 1 2 3; do
    [ "$step" = 0 ] || keys Down
    sleep 0.1
    at=$(bar)
    [ -n "$at" ] || fail "$shown: no bar after $step Down"
    [ "$(cursor)" = "$at" ] || fail "$shown: after $step Down the cursor is at $(cursor), the bar at $at"
  done
  want=$([ $shown = visible ] && echo 1 || echo 0)
  [ "$(cursor_shown)" = "$want" ] || fail "$shown: the cursor's visibility is $(cursor_shown)"
  keys Escape
  wait_for "avant de quitter?"
  keys Down Enter
  [ "$(exit_status)" = 0 ] || fail "$shown: exit status"
done
echo ok
