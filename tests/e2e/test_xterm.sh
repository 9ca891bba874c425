#!/bin/bash
# A stock xterm under Xvfb, at the 80x24 it opens with: the main menu shows
# and its bar moves, read from screenshots.  With GORX_COLORS=vga the bar is
# the PC's: bright white (#FFFFFF) on light grey (#AAAAAA), over the blue
# (#0000AA) of the menu.  Skipped (77) where X or xterm cannot start.
set -eu
BIN=$(readlink -f "$1")
SRC=$(readlink -f "$2")
. "$(dirname "$0")/xlib.sh" xterm xterm xwd convert

# The window as the screen shows it, as P6 pixels.
shot() { xwd -silent -id "$WIN" | convert xwd:- ppm:"$1"; }
# The pixel rows where two shots differ, with the colours found there in
# each: "top bottom colours-of-a colours-of-b" (colours as RRGGBB, the most
# frequent first).
differ() {
  python3 - "$1" "$2" <<'PY'
import sys
from collections import Counter

def read(path):
    data = open(path, "rb").read()
    fields, i = [], 0
    while len(fields) < 4:  # P6 width height maxval, blank-separated
        while data[i:i + 1].isspace():
            i += 1
        if data[i:i + 1] == b"#":  # a comment, to the end of its line
            i = data.index(b"\n", i)
            continue
        j = i
        while not data[j:j + 1].isspace():
            j += 1
        fields.append(data[i:j])
        i = j
    w, h = int(fields[1]), int(fields[2])
    px = data[i + 1:]
    return w, h, [px[y * w * 3:(y + 1) * w * 3] for y in range(h)]

w, h, a = read(sys.argv[1])
_, _, b = read(sys.argv[2])
rows = [y for y in range(h) if a[y] != b[y]]
if not rows:
    print("none")
    sys.exit()
def colours(img):
    c = Counter()
    for y in rows:
        for x in range(w):
            c[img[y][x * 3:x * 3 + 3].hex().upper()] += 1
    return ",".join(k for k, _ in c.most_common(3))
print(rows[0], rows[-1], colours(a), colours(b))
PY
}

for colours in vga terminal; do
  printf 'snd_musicdevice 0\r\n' > "$GAME/default.cfg"
  rm -f "$GAME/status"
  # xterm as installed: its own size (80x24), font and TERM; only the
  # locale (UTF-8) and the colours asked for are ours.
  LANG=C.UTF-8 GORX_COLORS=$colours xterm -title gorxxterm \
    -e sh -c "cd '$GAME' && '$BIN'; echo \$? > status" >/dev/null 2>&1 &
  WIN=""
  for _ in $(seq 1 100); do
    WIN=$(xdotool search --name gorxxterm 2>/dev/null | tail -1 || true)
    [ -n "$WIN" ] && break
    sleep 0.1
  done
  [ -n "$WIN" ] || { echo "skip: xterm does not start under Xvfb"; exit 77; }
  sleep 1.5 # the first frame, and xterm's drawing of it
  xdotool windowfocus --sync "$WIN" 2>/dev/null || true
  shot "$GAME/a.ppm"
  xdotool key Down
  sleep 0.5
  shot "$GAME/b.ppm"
  read -r top bottom before after <<< "$(differ "$GAME/a.ppm" "$GAME/b.ppm")"
  [ "$top" != none ] || fail "$colours: Down changed nothing: no main menu at 80x24"
  # Two bar rows change: the old one loses the bar, the new one takes it.
  height=$((bottom - top + 1))
  [ "$height" -ge 16 ] && [ "$height" -le 60 ] || fail "$colours: $height pixel rows changed, not two text rows"
  echo "$colours: rows $top-$bottom changed; before: $before; after: $after"
  if [ "$colours" = vga ]; then
    for c in AAAAAA FFFFFF 0000AA; do
      case ",$before," in *",$c,"*) ;; *) fail "vga: no #$c where the bar was: $before" ;; esac
    done
  fi
  xdotool key Escape
  sleep 0.3
  xdotool key Down Return # Non: leave without saving
  for _ in $(seq 1 50); do [ -s "$GAME/status" ] && break; sleep 0.1; done
  [ "$(cat "$GAME/status" 2>/dev/null)" = 0 ] || fail "$colours: exit status $(cat "$GAME/status" 2>/dev/null)"
  for _ in $(seq 1 50); do xdotool search --name gorxxterm >/dev/null 2>&1 || break; sleep 0.1; done
done
echo ok
