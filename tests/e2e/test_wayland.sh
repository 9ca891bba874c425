#!/bin/bash
# Window mode on Wayland: in a weston nested in Xvfb, with DISPLAY set too,
# the window is Wayland's own, read back cell by cell from the compositor's
# picture; one thread; its close button (drawn by libdecor) asks as Esc
# does.  On a screen scaled by two the page is drawn with the screen's own
# pixels, and Alt+Enter fills the screen.  A compositor with no seat (a
# headless weston) is one line and status 2.  Skipped where Xvfb, weston or the window mode is missing.
. "$(dirname "$0")/lib.sh" "$1" "$2"
PAGEREF=$(dirname "$BIN")/pageref
[ -x "$PAGEREF" ] || { echo "skipped: built without window mode"; exit 77; }
for tool in Xvfb weston xdotool xwd; do
  command -v $tool >/dev/null || { echo "skipped: no $tool"; exit 77; }
done

XPID=""
WPIDS=""
PID=""
trap 'kill $PID $WPIDS $XPID 2>/dev/null || true; cleanup' EXIT
Xvfb -displayfd 3 -screen 0 2000x1200x24 -nolisten tcp 3>"$GAME/display" 2>"$GAME/xvfb.log" &
XPID=$!
for _ in $(seq 1 100); do [ -s "$GAME/display" ] && break; sleep 0.05; done
[ -s "$GAME/display" ] || { echo "skipped: Xvfb did not start: $(cat "$GAME/xvfb.log")"; exit 77; }
export DISPLAY=:$(cat "$GAME/display")
export XDG_RUNTIME_DIR=$GAME/run
mkdir -m 700 "$XDG_RUNTIME_DIR"
# Under the sanitizers no leak check here: on Wayland, libdecor's plugin
# and the GL driver are unloaded before the report, which then cannot say
# whose their allocations were.  The window's own leaks are checked on X11
# (test_window).
export LSAN_OPTIONS="detect_leaks=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

fail() {
  echo "FAIL: $*" >&2
  [ -s "$GAME/shot.xwd" ] && shot >&2 || true
  cat "$GAME/err.txt" "$GAME/weston.log" >&2 2>/dev/null || true
  exit 1
}
# A compositor on socket $1 with the backend $2 (and options of its own);
# skipped when it does not come.  It gets an address of a bus that is not
# there: unset, weston's libraries would launch one on the X server, which
# at times kept the title bar's clicks from the window.
compositor() {
  DBUS_SESSION_BUS_ADDRESS=unix:path=/dev/null weston --backend="$2" --socket="$1" --width=1000 --height=700 --idle-time=0 "${@:3}" >"$GAME/weston-$1.log" 2>&1 &
  WPIDS="$WPIDS $!"
  for _ in $(seq 1 100); do [ -S "$XDG_RUNTIME_DIR/$1" ] && return 0; sleep 0.05; done
  echo "skipped: weston ($2) did not start: $(tail -n 3 "$GAME/weston-$1.log")"
  exit 77
}
# The text of the page in the desktop's picture, at AT ("X Y"), where the
# main screen was found.
shot() {
  xwd -root -silent >"$GAME/shot.xwd"
  python3 "$SRC/tests/e2e/window.py" text "$GAME/ref" "$GAME/shot.xwd" --at "${AT/ /,}"
}
. "$(dirname "$0")/shotwait.sh"
# A click on the close button libdecor draws at the right of the title bar,
# just above the page, once the pointer is seen on it: brought there in
# steps (one that jumps onto the button in one move is sometimes not
# taken), and clicked when the button shows it under the pointer; where it
# does not within a second, the pointer leaves and comes again.
close_button() {
  set -- $AT
  local x=$(($1 + 720 - 16)) y=$(($2 - 12)) d before
  xwd -root -silent >"$GAME/button.xwd"
  before=$(python3 "$SRC/tests/e2e/window.py" pixel "$GAME/button.xwd" $((x + 5)) $y)
  for _ in 1 2 3 4 5; do
    xdotool mousemove 0 0
    for d in 48 24 12 0; do
      xdotool mousemove $((x - d)) $y
      sleep 0.05
    done
    for _ in $(seq 1 10); do
      xwd -root -silent >"$GAME/button.xwd"
      if [ "$(python3 "$SRC/tests/e2e/window.py" pixel "$GAME/button.xwd" $((x + 5)) $y)" != "$before" ]; then
        xdotool click 1 mousemove 0 0
        return 0
      fi
      sleep 0.1
    done
  done
  xdotool click 1 mousemove 0 0
}

compositor gorx x11-backend.so
printf 'snd_musicdevice 0\r\nkey_up 72\r\n' >"$GAME/default.cfg"
stubs gorx2.exe
"$PAGEREF" "$GAME" >"$GAME/ref" || fail "pageref"
# As a desktop starts it: no terminal, both displays named.
(cd "$GAME" && exec env WAYLAND_DISPLAY=gorx "$BIN" </dev/null >"$GAME/out.txt" 2>"$GAME/err.txt") &
PID=$!
xdotool mousemove 0 0 # weston's pointer, off the page
for _ in $(seq 1 100); do
  xwd -root -silent >"$GAME/shot.xwd"
  AT=$(python3 "$SRC/tests/e2e/window.py" find "$GAME/ref" "$GAME/shot.xwd") && break
  sleep 0.2
done
[ -n "$AT" ] || fail "the main screen is nowhere on the desktop"
python3 "$SRC/tests/e2e/window.py" compare "$GAME/ref" "$GAME/shot.xwd" --find ||
  fail "the main screen is not the page"
[ -z "$(xdotool search --name '^GORX Setup' 2>/dev/null)" ] || fail "an X window, not Wayland's"
window=$(pgrep -P $PID -x gorxsetup-windo || echo $PID)
[ "$(ls /proc/$window/task | wc -l)" = 1 ] || fail "threads: $(cat /proc/$window/task/*/comm | sort | uniq -c)"

# Keys through the compositor; the close button asks, as Esc; a second
# close while asked ends the program, unsaved.
wait_for "Menu Principal"
xdotool key Escape
wait_for "avant de quitter?"
xdotool key Escape
gone "avant de quitter?"
close_button
wait_for "avant de quitter?"
cp "$GAME/default.cfg" "$GAME/before.cfg"
close_button
for _ in $(seq 1 50); do kill -0 $PID 2>/dev/null || break; sleep 0.1; done
status=0
wait $PID || status=$?
PID=""
[ $status = 0 ] || fail "status $status after two closes: $(cat "$GAME/err.txt")"
cmp -s "$GAME/default.cfg" "$GAME/before.cfg" || fail "two closes saved"

# A screen scaled by two (a desktop at 200%), of 900x600 points: the page
# is drawn with the screen's own pixels, at the largest whole multiple that
# fits, pixel for pixel; Alt+Enter fills the screen with it, its shape kept.
compositor hidpi x11-backend.so --width=900 --height=600 --scale=2
(cd "$GAME" && exec env WAYLAND_DISPLAY=hidpi "$BIN" </dev/null >"$GAME/out.txt" 2>"$GAME/err.txt") &
PID=$!
# Found while the compositor still shows an earlier frame, it is looked at
# again until it is drawn whole.
exact=""
for _ in $(seq 1 100); do
  xwd -root -silent >"$GAME/shot.xwd"
  if AT=$(python3 "$SRC/tests/e2e/window.py" find "$GAME/ref" "$GAME/shot.xwd" --scale 2) &&
    python3 "$SRC/tests/e2e/window.py" compare "$GAME/ref" "$GAME/shot.xwd" --find --scale 2 >"$GAME/compare.txt"; then
    exact=1
    break
  fi
  sleep 0.2
done
[ -n "$AT" ] || fail "on a screen scaled by two the page is nowhere at twice its size"
[ -n "$exact" ] || { cat "$GAME/compare.txt" >&2; fail "on a screen scaled by two the page is not drawn pixel for pixel"; }
# Its X window, the one of the compositors' opened last (named by
# _NET_WM_NAME alone, which xdotool's search does not read).
WESTON=$(for w in $(xdotool search --name '.*'); do
  [[ $(xdotool getwindowname "$w") == "Weston Compositor"* ]] && echo "$w"
done | sort -n | tail -n 1)
xdotool key alt+Return
for _ in $(seq 1 50); do
  sleep 0.2
  xwd -id "$WESTON" -silent >"$GAME/shot.xwd"
  python3 "$SRC/tests/e2e/window.py" compare "$GAME/ref" "$GAME/shot.xwd" --fit >"$GAME/fit.txt" && break
done
[ "$(tail -n 1 "$GAME/fit.txt")" = "0 of 2000 cells differ" ] || fail "Alt+Enter: not the screen filled by the page"
kill $PID
wait $PID || true
PID=""

# No seat: a clear line and status 2, not SDL's crash.
compositor headless headless-backend.so
status=0
(cd "$GAME" && env -u DISPLAY WAYLAND_DISPLAY=headless GORX_DISPLAY=window "$BIN" </dev/null >"$GAME/out.txt" 2>"$GAME/err.txt") ||
  status=$?
[ $status = 2 ] || fail "no seat: status $status"
[ "$(wc -l <"$GAME/err.txt")" = 1 ] && grep -q '^gorxsetup: no window could be opened (the Wayland compositor offers no seat' "$GAME/err.txt" ||
  fail "no seat: $(cat "$GAME/err.txt")"
echo ok
