#!/bin/bash
# The PC's colours as each kind of terminal gets them, decoded back from
# what tmux holds: the VGA palette as direct colour, its nearest 256-colour
# entries, the terminal's own sixteen, eight with bold; inside tmux itself
# direct colour, which tmux converts for its clients; inside screen the 256
# colours, which screen converts.  The main menu's
# bar is bright white on light grey (7F) in all of them but screen on a
# terminal of 8 colours and a terminal of 8 colours that tells nothing of
# its palette (tmux answers no OSC 4 for it), where it is black on light
# grey (70), and outside the centred page the screen is black.
. "$(dirname "$0")/lib.sh" "$1" "$2"
printf 'snd_musicdevice 0\r\n' > "$GAME/default.cfg"

raw() { $T capture-pane -p -e -t e2e; }
# One server for every case: a session that outlives theirs keeps it.
$T -f /dev/null new-session -d -s keep "sleep 600"

# what | environment | a form the bar's background must take | a form none
# may | the bar's cells decoded, 7F7F unless given
# A terminal of its own: tmux's description under a name of no multiplexer,
# and no TMUX.  (It erases without the background colour, so tmux's capture
# keeps the margin's colours, which it drops for cells erased with one.)
infocmp -x tmux-256color | sed '1,/^tmux-256color|/s/^tmux-256color|[^,]*,/own-256color|a terminal of its own,/' > "$GAME/.own.src"
# And one of 8 colours: screen's description, under another name.
infocmp -x screen | sed '1,/^screen|/s/^screen|[^,]*,/own-8color|eight colours of its own,/' >> "$GAME/.own.src"
tic -x -o "$GAME/.terminfo" "$GAME/.own.src" || fail "no terminfo of our own"
own="-u TMUX TERMINFO=$GAME/.terminfo TERM=own-256color"
cases="direct colour|$own COLORTERM=truecolor|48;2;170;170;170m|38;5;
direct colour, forced|$own GORX_COLORS=vga|48;2;170;170;170m|38;5;
256 colours|$own COLORTERM=|48;5;248m|38;2;
the terminal's own colours|$own COLORTERM=truecolor GORX_COLORS=terminal|[47m|8;[25];
8 colours|$own TERM=own-8color COLORTERM=|[47m|8;[25];|7070
8 colours, COLORTERM honoured|$own TERM=own-8color COLORTERM=truecolor|48;2;170;170;170m|38;5;
inside tmux, direct colour it converts|COLORTERM=|48;2;170;170;170m|38;5;
inside tmux, its own colours kept|GORX_COLORS=terminal|[47m|8;[25];
screen with 8 colours|-u TMUX STY=1.pts-0.host TERM=screen COLORTERM=truecolor|48;5;248m|38;2;|7070
screen with 256 colours|-u TMUX STY=1.pts-0.host TERM=screen-256color COLORTERM=truecolor|48;5;248m|38;2;"

while IFS='|' read -r -u 3 what env bar never attrs; do
  $T -f /dev/null new-session -d -s e2e -x 100 -y 30 \
    "cd '$GAME' && env $env '$BIN'; echo \"[exit \$?]\"; sleep 600"
  $T set-option -t e2e status off >/dev/null
  wait_for "Menu Principal"
  raw | grep -qF -- "$bar" || fail "$what: the bar is not drawn as $bar"
  raw | grep -q -- "$never" && fail "$what: a colour of another kind ($never)"
  # The page (rows 2-26, columns 10-89 at 100x30) cut out as 80x25.
  page=$(raw | sed -n '3,27p' | python3 -c '
import re, sys
for line in sys.stdin.read().split("\n"):
    # Drop the ten margin cells before the page: blanks after an SGR.
    m = re.match(r"((?:\x1b\[[0-9;:]*m)*)( {10})(.*)", line)
    print((m.group(1) + m.group(3)) if m else line)' | python3 "$SRC/tests/e2e/cells.py")
  [ "$(echo "$page" | sed -n 's/^row 12 attrs //p' | cut -c43-46)" = "${attrs:-7F7F}" ] ||
    fail "$what: the bar decodes as $(echo "$page" | sed -n 's/^row 12 attrs //p' | cut -c43-46)"
  [ "$(echo "$page" | sed -n 's/^row 13 attrs //p' | cut -c43-46)" = "1F1F" ] ||
    fail "$what: the next row decodes as $(echo "$page" | sed -n 's/^row 13 attrs //p' | cut -c43-46)"
  # The margin: the rows above the page decode as black blanks.
  top=$(raw | sed -n '1,2p' | python3 "$SRC/tests/e2e/cells.py" | sed -n 's/^row [01] attrs //p' | sort -u)
  [ "$top" = "$(printf '00%.0s' $(seq 1 80))" ] ||
    fail "$what: the margin is not black: $top"
  $T kill-session -t e2e
done 3<<< "$cases"
echo ok
