#!/bin/bash
# A stock xterm (TERM=xterm, 8 colours in its description), st, GNU screen
# in the stock xterm, xfce4-terminal and mlterm under Xvfb, at the size they
# open with: the main menu shows and its bar moves, nothing drawn over the
# title row, read from screenshots.  Left to itself the bar is as readable as the PC's
# (2.3:1 at least: the terminal answered its palette, so it gets the 256
# colours); with GORX_COLORS=vga it is the PC's: bright white (#FFFFFF) on
# light grey (#AAAAAA), over the blue (#0000AA) of the menu.  Skipped (77)
# where X or xterm cannot start.
set -eu
BIN=$(readlink -f "$1")
SRC=$(readlink -f "$2")
. "$(dirname "$0")/xlib.sh" xterm xterm xwd convert

# The window as the screen shows it, as P6 pixels.
shot() { xwd -silent -id "$WIN" | convert xwd:- ppm:"$1"; }
# The pixel rows where two shots differ, and the bar's contrast with its
# text (bars.py tells how).
differ() { python3 "$SRC/tests/e2e/bars.py" differ "$1" "$2"; }
contrast() { python3 "$SRC/tests/e2e/bars.py" contrast "$1" "${2:-FFFFFF}"; }

# A terminal as installed: its own size (80x24), font and TERM; only the
# locale (UTF-8) and the colours asked for are ours.  "default": no
# GORX_COLORS, the terminal recognised by its answers.
run() {
  term=$1 colours=$2
  shift 2
  printf 'snd_musicdevice 0\r\n' > "$GAME/default.cfg"
  rm -f "$GAME/status"
  (
    [ "$colours" = default ] && unset GORX_COLORS || export GORX_COLORS=$colours
    LANG=C.UTF-8 "$@" sh -c "cd '$GAME' && '$BIN'; echo \$? > status" >/dev/null 2>&1 &
  )
  WIN=""
  for _ in $(seq 1 100); do
    WIN=$(xdotool search --name gorxterm 2>/dev/null | tail -1 || true)
    [ -n "$WIN" ] && break
    sleep 0.1
  done
  [ -n "$WIN" ] || { echo "skip: $term does not start under Xvfb"; exit 77; }
  sleep 1.5 # the first frame, the answers' repaint, and the drawing of it
  xdotool windowfocus --sync "$WIN" 2>/dev/null || true
  shot "$GAME/a.ppm"
  xdotool key Down
  sleep 0.5
  shot "$GAME/b.ppm"
  read -r top bottom before after <<< "$(differ "$GAME/a.ppm" "$GAME/b.ppm")"
  [ "$top" != none ] || fail "$term $colours: Down changed nothing: no main menu at 80x24"
  # Two bar rows change: the old one loses the bar, the new one takes it.
  height=$((bottom - top + 1))
  [ "$height" -ge 16 ] && [ "$height" -le 60 ] || fail "$term $colours: $height pixel rows changed, not two text rows"
  # Nothing lands on the title row, the first text row of the window.
  [ "$top" -ge $((height / 2)) ] || fail "$term $colours: pixel rows from $top changed: the title row was drawn over"
  read -r bar ratio <<< "$(contrast "$before" "${TEXT:-}")"
  echo "$term $colours: rows $top-$bottom changed; before: $before; after: $after; bar #$bar, $ratio:1"
  case $colours in
  vga)
    for c in AAAAAA FFFFFF 0000AA; do
      case ",$before," in *",$c,"*) ;; *) fail "$term vga: no #$c where the bar was: $before" ;; esac
    done
    ;;
  default)
    # The PC's grey, or its nearest of the 256 colours: readable as the PC's.
    python3 -c "import sys; sys.exit(0 if float('$ratio') >= 2.3 else 1)" ||
      fail "$term: the bar #$bar gives $ratio:1, under the PC's 2.3:1"
    # Dark text where the PC's look cannot be had: 3:1 at least.
    if [ -n "${TEXT:-}" ]; then
      case ",$before," in *",$TEXT,"*) ;; *) fail "$term: no #$TEXT text on the bar: $before" ;; esac
      python3 -c "import sys; sys.exit(0 if float('$ratio') >= 3 else 1)" || fail "$term: the bar gives $ratio:1"
    fi
    ;;
  esac
  if [ -n "${CTRLH:-}" ]; then
    # Backspace sends DEL here, so Ctrl+H in the capture binds CTRL (29):
    # on "Avant" in the key editor, kept with D (F10) and saved with "Oui".
    for k in Down Down Return Return Return ctrl+h D Escape; do xdotool key "$k"; sleep 0.4; done
    sleep 0.6
    xdotool key Return
  else
    xdotool key Escape
    sleep 1 # screen holds a lone Esc back a while
    xdotool key Down Return # Non: leave without saving
  fi
  for _ in $(seq 1 50); do [ -s "$GAME/status" ] && break; sleep 0.1; done
  [ "$(cat "$GAME/status" 2>/dev/null)" = 0 ] || fail "$term $colours: exit status $(cat "$GAME/status" 2>/dev/null)"
  if [ -n "${CTRLH:-}" ]; then
    grep -q $'^key_up\t\t29\r$' "$GAME/default.cfg" || fail "$term: Ctrl+H bound $(grep key_up "$GAME/default.cfg")"
  fi
  for _ in $(seq 1 50); do xdotool search --name gorxterm >/dev/null 2>&1 || break; sleep 0.1; done
}

for colours in default vga terminal; do
  run xterm "$colours" xterm -title gorxterm -e
done
# st, where installed (Debian's stterm): TERM=st-256color.  It takes the
# keyboard query CSI ? u for "restore the cursor": the first key must move
# the bar alone, with nothing drawn over the title row.  Its Backspace
# sends DEL: Ctrl+H binds CTRL.
if command -v stterm >/dev/null; then
  CTRLH=1 run st default stterm -t gorxterm -e
else
  echo "st: not installed"
fi
# GNU screen in the stock xterm: TERM=screen, eight colours around it, so
# the bar's text is black (#000000) on xterm's light grey.
if command -v screen >/dev/null; then
  TEXT=000000 run xterm+screen default xterm -title gorxterm -e env SCREENDIR="$GAME/.screen" screen -c /dev/null
else
  echo "screen: not installed"
fi
# xfce4-terminal (VTE), where installed: TERM=xterm-256color, Backspace
# DEL.
if command -v xfce4-terminal >/dev/null && command -v dbus-run-session >/dev/null; then
  CTRLH=1 NO_AT_BRIDGE=1 run xfce4-terminal default dbus-run-session xfce4-terminal --disable-server -T gorxterm -x
else
  echo "xfce4-terminal: not installed"
fi
# mlterm, where installed: TERM=mlterm, 8 colours in its description.
# Without it the rest has run, and ctest counts the run as skipped.
if ! command -v mlterm >/dev/null; then
  echo "skip: the mlterm part, mlterm is not installed"
  exit 77
fi
run mlterm default mlterm --title gorxterm -e
echo ok
