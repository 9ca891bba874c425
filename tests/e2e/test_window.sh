#!/bin/bash
# Window mode under Xvfb, as a desktop user meets it: started without a
# terminal it opens a window whose every cell is the font's glyph in the
# page's colours, filled by it when resized or full screen (Alt+Enter, under
# a window manager); real key presses bind a lone Ctrl and, on a French layout,
# the key labelled A as the PC's 16; a click binds a mouse button; the close
# button asks, as Esc does; a launch closes the window and starts the game;
# nothing wakes the waits.  Skipped only when Xvfb cannot run.
. "$(dirname "$0")/lib.sh" "$1" "$2"
PAGEREF=$(dirname "$BIN")/pageref
[ -x "$PAGEREF" ] || { echo "skipped: built without window mode"; exit 77; }
for tool in Xvfb xdotool xwd setxkbmap xprop; do
  command -v $tool >/dev/null || { echo "skipped: no $tool"; exit 77; }
done

XPID=""
PID=""
WMPID=""
trap 'kill $PID $WMPID $XPID 2>/dev/null || true; cleanup; rm -rf "$GAME.user"' EXIT
Xvfb -displayfd 3 -screen 0 2000x1200x24 -nolisten tcp 3>"$GAME/display" 2>"$GAME/xvfb.log" &
XPID=$!
for _ in $(seq 1 100); do [ -s "$GAME/display" ] && break; sleep 0.05; done
[ -s "$GAME/display" ] || { echo "skipped: Xvfb did not start: $(cat "$GAME/xvfb.log")"; exit 77; }
export DISPLAY=:$(cat "$GAME/display")
# A session without a bus, as on a bare X server: nothing the program
# starts may launch one (it would outlive the program, and the run).
unset DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR
export HOME=$GAME.user
mkdir "$HOME"
# For a sanitizer build: what SDL leaves to libdbus at exit is not ours.
export LSAN_OPTIONS="suppressions=$SRC/tests/window/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
unset WAYLAND_DISPLAY

fail() {
  echo "FAIL: $*" >&2
  [ -n "${WID:-}" ] && shot >&2 || true
  cat "$GAME/err.txt" >&2 2>/dev/null || true
  exit 1
}

# Starts the utility with no terminal on standard input, as a desktop does,
# in $HERE (the game's directory unless set), with the environment's
# additions in the arguments and its own in $ARGS; its window's id in WID.
launch() {
  (cd "${HERE:-$GAME}" && exec env "$@" "$BIN" ${ARGS:-} </dev/null >"$GAME/out.txt" 2>"$GAME/err.txt") &
  PID=$!
  WID=$(timeout 10 xdotool search --sync --onlyvisible --name '^GORX Setup( - |$)' | head -n 1) ||
    fail "no window"
  xdotool windowfocus "$WID"
}
# The picture's text, read back through the font.
shot() {
  xwd -id "$WID" -silent >"$GAME/shot.xwd" && python3 "$SRC/tests/e2e/window.py" text "$GAME/ref" "$GAME/shot.xwd"
}
. "$(dirname "$0")/shotwait.sh"
keys() { xdotool key --delay 60 "$@"; sleep 0.2; }
field() { shot | sed -n "$(($1 + 1))p" | python3 -c "import sys; print(sys.stdin.read()[$2:$2 + $3].rstrip())"; }
# Context switches of all the process's threads so far.
wakeups() { cat /proc/$PID/task/*/status | awk '/ctxt_switches/ { n += $2 } END { print n }'; }
# Nothing wakes the process for 3 s (what it is doing: $1).
sleeps() {
  sleep 1.5
  local before after
  before=$(wakeups)
  sleep 3
  after=$(wakeups)
  [ $((after - before)) -le 2 ] || fail "$((after - before)) wake-ups in 3 s $1"
}
# The window's size, WxH.
size() { xdotool getwindowgeometry "$WID" | sed -n 's/^ *Geometry: //p'; }
# The window manager's close button.
close_window() { python3 "$SRC/tests/e2e/window.py" close "$WID"; }
leave="Press a key or close the window to leave."
ended() {
  for _ in $(seq 1 50); do kill -0 $PID 2>/dev/null || break; sleep 0.1; done
  kill -0 $PID 2>/dev/null && fail "still running"
  wait $PID
}

printf 'snd_musicdevice 0\r\nkey_up 72\r\nkey_down 80\r\n' >"$GAME/default.cfg"
stubs gorx2.exe
"$PAGEREF" "$GAME" >"$GAME/ref" || fail "pageref"
launch
[ "$(xdotool getwindowname "$WID")" = "GORX Setup - $GAME" ] || fail "title: $(xdotool getwindowname "$WID")"
# Its own icon, the desktop's at 64 pixels: a side, a side, then ARGB pixels,
# transparent in the corner, the stick's light grey in row 32, column 30;
# set just after the window shows.
want="_NET_WM_ICON 64 64 0 $((0xFFAAAAAA))"
for _ in $(seq 1 20); do
  icon=$(xprop -id "$WID" -notype -f _NET_WM_ICON 32c ' $0 $1 $2 $2080' _NET_WM_ICON)
  [ "$icon" = "$want" ] && break
  sleep 0.1
done
[ "$icon" = "$want" ] || fail "the window's icon: $icon"
wait_for "Menu Principal"
sleep 0.3
# The desktop has room for twice the page's size: it opens at that scale.
xwd -id "$WID" -silent >"$GAME/shot.xwd"
python3 "$SRC/tests/e2e/window.py" compare "$GAME/ref" "$GAME/shot.xwd" --scale 2 ||
  fail "the main screen is not the page at twice its size"
# Made smaller and wider, the page fills it, centred, its shape kept: read
# back cell for cell.
xdotool windowmove "$WID" 0 0 windowsize "$WID" 1000 700
sleep 0.5
xwd -id "$WID" -silent >"$GAME/shot.xwd"
python3 "$SRC/tests/e2e/window.py" compare "$GAME/ref" "$GAME/shot.xwd" --fit ||
  fail "the resized window is not the page"
# Under a window manager, Alt+Enter is full screen (2000x1200), the page as
# large as it fits; again, the window as it was.
if command -v openbox >/dev/null; then
  HOME=$GAME openbox --sm-disable >/dev/null 2>&1 &
  WMPID=$!
  for _ in $(seq 1 50); do xprop -root _NET_SUPPORTING_WM_CHECK | grep -q window && break; sleep 0.1; done
  xdotool windowfocus "$WID"
  keys alt+Return
  for _ in $(seq 1 50); do [ "$(size)" = "2000x1200" ] && break; sleep 0.1; done
  [ "$(size)" = "2000x1200" ] || fail "Alt+Enter: $(size), not the whole screen"
  sleep 0.3
  xwd -id "$WID" -silent >"$GAME/shot.xwd"
  python3 "$SRC/tests/e2e/window.py" compare "$GAME/ref" "$GAME/shot.xwd" --fit || fail "the full screen is not the page"
  keys alt+Return
  for _ in $(seq 1 50); do [ "$(size)" = "1000x700" ] && break; sleep 0.1; done
  [ "$(size)" = "1000x700" ] || fail "Alt+Enter again: $(size)"
  kill $WMPID
  wait $WMPID || true
  WMPID=""
fi
# Twice the page's size: pixel for pixel again.
xdotool windowsize "$WID" 1440 800
sleep 0.5
xwd -id "$WID" -silent >"$GAME/shot.xwd"
python3 "$SRC/tests/e2e/window.py" compare "$GAME/ref" "$GAME/shot.xwd" --scale 2 ||
  fail "the window twice the page's size is not the page"

# A lone Control_L, then the key labelled A on a French layout.
keys Down Down Down Return
wait_for "Configuration du contr"
keys Return
wait_for "Configuration du clavier"
[ "$(field 5 47 8)" = UP ] || fail "Avant shows $(field 5 47 8)"
keys Return
wait_for "Appuyez sur la nouvelle touche"
sleeps "in the key capture"
keys Control_L
[ "$(field 5 47 8)" = CTRL ] || fail "Avant shows '$(field 5 47 8)', not CTRL"
setxkbmap fr
keys Down Return
wait_for "Appuyez sur la nouvelle touche"
keys a
[ "$(field 6 47 8)" = Q ] || fail "Arriere shows '$(field 6 47 8)', not Q (16)"
setxkbmap us
keys F10
wait_for "Menu Principal"

# A right click in the mouse button capture.
keys Return
wait_for "Configuration du contr"
keys Down Return
wait_for "Configuration du Souris"
keys Return
wait_for "Click the new Button"
xdotool mousemove --window "$WID" 360 200 click 3
sleep 0.3
grep -qF "Tir                RIGHT BUTTON" <<<"$(shot)" || fail "the click did not bind the right button"
keys F10
wait_for "Menu Principal"
# The joystick's capture waits without a look: no pad, none plugged in.
keys Return
wait_for "Configuration du contr"
keys Down Return
wait_for "Joystick/Gravis Gamepad │"
keys Return
wait_for "Click the new Button"
sleeps "in the button capture"
keys Escape Escape
wait_for "Menu Principal"
# Beeps (arrows refused in a macro's field), then the idle menu: the audio
# they opened is closed again, and nothing wakes the process.
keys Down Down Return
wait_for "Lancer jeu Raseau/Modem/Sarie"
keys Down Down Down Down Return
wait_for "no macro"
keys Return Right Right Right Escape Escape
wait_for "Menu Principal"
sleeps "idle after beeps"
[ "$(ls /proc/$PID/task | wc -l)" = 1 ] || fail "threads left after beeps: $(cat /proc/$PID/task/*/comm)"


keys Escape
wait_for "avant de quitter?"
keys Return
ended || fail "exit status $?"
grep -q $'^key_up\t\t29\r$' "$GAME/default.cfg" || fail "key_up: $(grep key_up "$GAME/default.cfg")"
grep -q $'^key_down\t\t16\r$' "$GAME/default.cfg" || fail "key_down: $(grep key_down "$GAME/default.cfg")"
grep -q $'^mouseb_fire\t\t1\r$' "$GAME/default.cfg" || fail "mouseb_fire: $(grep mouseb_fire "$GAME/default.cfg")"

launch
wait_for "Menu Principal"
# The close button is an Esc: in a dialog it goes back, in the main menu it
# asks, and Esc there goes on; a second close while asked ends, unsaved.
keys Down Down Down Return Return
wait_for "Configuration du clavier"
close_window
gone "Configuration du clavier"
close_window
wait_for "avant de quitter?"
keys Escape
gone "avant de quitter?"
close_window
wait_for "avant de quitter?"
cp "$GAME/default.cfg" "$GAME/before.cfg"
close_window
ended || fail "exit status $? after two closes: $(cat "$GAME/err.txt")"
cmp -s "$GAME/default.cfg" "$GAME/before.cfg" || fail "two closes saved"

# Started as the desktop entry starts it (its Exec, a terminal or not),
# with the class it names; starting the game: the window closes, the game
# takes the process, without the entry's option.
DESKTOP=$SRC/data/gorxsetup.desktop
exec_line=$(sed -n 's/^Exec=//p' "$DESKTOP")
[[ $exec_line == "gorxsetup "* ]] || fail "Exec=$exec_line"
ARGS=${exec_line#gorxsetup } launch
wait_for "Menu Principal"
wm_class=$(sed -n 's/^StartupWMClass=//p' "$DESKTOP")
[ "$(xdotool search --class "^$wm_class\$")" = "$WID" ] || fail "the window's class is not $wm_class"
keys Down Down Down Down Return
ended || fail "exit status $? after the launch"
grep -qF "gorx2.exe started with 1 arguments" "$GAME/out.txt" || fail "the game's output: $(cat "$GAME/out.txt")"
xdotool search --name '^GORX Setup - ' >/dev/null && fail "the window stayed"

# No game to start: the message on a cleared page, in a window of its own
# until a key, and on standard output; the exit status is the launch's.
rm -f "$GAME/gorx2.exe"
launch GORX_DISPLAY=window
wait_for "Menu Principal"
keys Down Down Down Down Return
message="Problem EXECing GORX II!  Probably not in same directory!"
# The window opened again for the message; its id in WID.
message_window() {
  for _ in $(seq 1 50); do
    WID=$(xdotool search --onlyvisible --name '^GORX Setup - ' | head -n 1) || true
    [ -n "$WID" ] && [ "$(shot 2>/dev/null | head -n 1)" = "$message" ] && return 0
    sleep 0.1
  done
  fail "the message is not shown"
}
message_window
[ "$(shot | grep . | tail -n 1)" = "$leave" ] || fail "how to leave is not said last"
[ -z "$(shot | grep . | sed '1d;$d')" ] || fail "the page is not cleared"
kill -0 $PID || fail "it did not wait for a key"
sleeps "on the message"
xdotool windowfocus "$WID"
keys space
status=0; ended || status=$?
[ "$status" = 1 ] || fail "exit status $status after the failed launch"
grep -qxF "$message" "$GAME/out.txt" || fail "standard output: $(cat "$GAME/out.txt")"

# A DOS game and no emulator that starts, the likeliest failure on a
# desktop: why, under the message, since nobody sees the standard error.
printf 'MZ' >"$GAME/gorx2.exe"
launch GORX_DISPLAY=window GORX_DOSBOX=/nonexistent/dosbox
wait_for "Menu Principal"
keys Down Down Down Down Return
message_window
why='gorxsetup: could not start the DOS emulator "/nonexistent/dosbox": No such file or directory'
# (over 80 columns: on to the next row, at a word's start)
[ "$(shot | sed -n 2,3p | sed 's/ *$//' | tr '\n' ' ' | sed 's/ *$//')" = "$why" ] || fail "the reason is not under the message: $(shot | sed -n 2,3p)"
xdotool windowfocus "$WID"
keys space
status=0; ended || status=$?
[ "$status" = 1 ] || fail "exit status $status after the failed launch"
stubs gorx2.exe

# Started from the desktop elsewhere (a desktop starts in the home
# directory): the directory of the last run that found the game.
mkdir "$GAME/home"
HERE=$GAME/home launch
[ "$(xdotool getwindowname "$WID")" = "GORX Setup - $GAME" ] || fail "title: $(xdotool getwindowname "$WID")"
wait_for "Menu Principal"
keys Escape
wait_for "avant de quitter?"
keys Down Return
ended || fail "exit status $? from the remembered directory"
# The remembered directory moved: the window says what was looked for,
# where, and how to set it, until a key; its title names no directory;
# status 2, and nothing is written.
echo "$GAME/moved" >"$XDG_STATE_HOME/gorxsetup/gamedir"
HERE=$GAME/home launch
wait_for "GORX_GAME_DIR"
shot | grep -qF "Neither gorx2.exe, gorx.exe nor default.cfg is in \"$GAME/home\"," || fail "what was looked for"
shot | grep -qF "nor in \"$GAME/moved\", where the game was found before." || fail "the moved directory"
shot | grep -qxF "$leave" || fail "how to leave is not said"
[ "$(xdotool getwindowname "$WID")" = "GORX Setup" ] || fail "title: $(xdotool getwindowname "$WID")"
keys space
status=0
ended || status=$?
[ $status = 2 ] || fail "status $status without a game"
[ -z "$(ls -A "$GAME/home")" ] || fail "files written: $(ls -A "$GAME/home")"
[ ! -e "$HOME/.dbus" ] || fail "a session bus was launched: $(ls "$HOME/.dbus/session-bus")"

# The terminal asked for where there is none: as without a display.
(cd "$GAME" && GORX_DISPLAY=terminal "$BIN" </dev/null >"$GAME/out.txt" 2>"$GAME/err.txt") && fail "ran"
[ "$(wc -l <"$GAME/err.txt")" = 1 ] && grep -q '^gorxsetup: standard input is not a terminal' "$GAME/err.txt" ||
  fail "GORX_DISPLAY=terminal: $(cat "$GAME/err.txt")"
# A display that is not there: one line and status 2, not a window nobody sees.
status=0
(cd "$GAME" && DISPLAY=:9999 GORX_DISPLAY=window "$BIN" </dev/null >"$GAME/out.txt" 2>"$GAME/err.txt") ||
  status=$?
[ $status = 2 ] || fail "no display: status $status"
[ "$(wc -l <"$GAME/err.txt")" = 1 ] && grep -q '^gorxsetup: no window could be opened' "$GAME/err.txt" ||
  fail "no display: $(cat "$GAME/err.txt")"
echo ok
