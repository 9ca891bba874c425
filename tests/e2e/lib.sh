# Shared by the end-to-end scripts: a game directory, the real binary in a
# tmux pane of 80x25 on a server of its own, keys in, screen and files out.
# Usage: . lib.sh "$1" "$2"   (path of gorxsetup, source directory)
set -eu
# Runs without a terminal stay so on a desktop: no display, so no window
# (the window's own test starts its X server).
unset DISPLAY WAYLAND_DISPLAY

BIN=$(readlink -f "$1")
SRC=$(readlink -f "$2")
STUB=$(dirname "$BIN")/stub
GAME=$(mktemp -d /tmp/gorxe2e.XXXXXX)
# The directory a run keeps for the next desktop start stays with the run.
export XDG_STATE_HOME=$GAME/.state
SOCK=gorxe2e$$
# The servers' sockets live in a directory beside the game's and go with it:
# tmux leaves a socket behind when its server is killed.
export TMUX_TMPDIR=$GAME.tmux
mkdir -m 700 "$TMUX_TMPDIR"
T="tmux -L $SOCK"

# Every server this run started ends, and with it what ran in its panes; a
# GNU screen session that detached on the hang-up is told to quit.
cleanup() {
  for s in "$TMUX_TMPDIR"/tmux-*/*; do
    [ -S "$s" ] && { tmux -S "$s" kill-server 2>/dev/null || true; }
  done
  if [ -d "$GAME/.screen" ]; then
    for s in "$GAME"/.screen/*; do
      [ -e "$s" ] && { SCREENDIR=$GAME/.screen screen -S "${s##*/}" -X quit 2>/dev/null || true; }
    done
  fi
  [ -z "$XPID" ] || kill "$XPID" 2>/dev/null || true
  rm -rf "$GAME" "$TMUX_TMPDIR"
}
XPID="" # an X server of this run's own (xvfb)
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  echo "--- screen ---" >&2
  $T capture-pane -p -t e2e 2>/dev/null >&2 || true
  exit 1
}

# Stand-ins for the programs the utility starts.
stubs() {
  for prog in "$@"; do cp "$STUB" "$GAME/$prog"; done
}

# Ends the tmux server and moves to a socket of a new name: a server that is
# still going away cannot take the next session.
servers=0
new_server() {
  $T kill-server 2>/dev/null || true
  servers=$((servers + 1))
  T="tmux -L $SOCK-$servers"
}

# Starts the utility with the given arguments in a pane of COLS x ROWS
# (80x25 unless set); the pane stays after it ends and shows its exit status.
start() {
  $T -f /dev/null new-session -d -s e2e -x "${COLS:-80}" -y "${ROWS:-25}" \
    "cd '$GAME' && '$BIN' $*; echo \"[exit \$?]\"; stty -a > stty-after.txt; sleep 600"
  $T set-option -t e2e status off >/dev/null
  sleep 0.2
}

screen() { $T capture-pane -p -t e2e; }
# 1 while the terminal shows its cursor, 0 while it is hidden.
cursor_shown() { $T display -p -t e2e '#{cursor_flag}'; }
# Row N's text, or the attributes of its cells as two hex digits a cell.
row_text() { $T capture-pane -p -e -t e2e | python3 "$SRC/tests/e2e/cells.py" | sed -n "s/^row $1 text //p"; }
row_attrs() { $T capture-pane -p -e -t e2e | python3 "$SRC/tests/e2e/cells.py" | sed -n "s/^row $1 attrs //p"; }

# Waits until the screen shows the text (a fixed string), looking every
# 50 ms, 100 times unless told otherwise.
wait_for() {
  for _ in $(seq 1 "${2:-100}"); do
    screen | grep -qF -- "$1" && return 0
    sleep 0.05
  done
  fail "never saw: $1"
}

keys() { $T send-keys -t e2e "$@"; sleep 0.1; }

exit_status() {
  wait_for "[exit "
  screen | sed -n 's/.*\[exit \([0-9]*\)\].*/\1/p' | tail -n 1
}

# The key name $1, $2 times over, for keys: keys $(rep Down 18) Enter
rep() { for _ in $(seq 1 "$2"); do printf '%s ' "$1"; done; }

# For the runs in the DOS emulator.  The emulators they are made with are
# GORX_TEST_ENGINES, commands as GORX_DOSBOX takes them separated by ':'
# (names on the PATH or absolute paths: the setup starts them from the
# game's directory; Debian's dosbox unless set): a script that calls
# dos_game runs again once for each, with GORX_DOSBOX set to it, says which
# it skips where one is not built, and fails where one fails.
DOS=$(dirname "$BIN")/dos
each_engine() {
  local IFS=: engine status ran=0 bad=0
  for engine in ${GORX_TEST_ENGINES:-dosbox}; do
    if ! command -v "${engine%% *}" >/dev/null; then
      echo "engine $engine: not built here: skipped"
      continue
    fi
    echo "== engine $engine"
    status=0
    GORX_ENGINE=$engine bash "$0" "$BIN" "$SRC" || status=$?
    case $status in
      0) ran=$((ran + 1)) ;;
      77) echo "engine $engine: skipped" ;;
      *) echo "FAIL: engine $engine: status $status" >&2; bad=1 ;;
    esac
  done
  [ "$bad" = 0 ] || exit 1
  [ "$ran" -gt 0 ] || exit 77
  exit 0
}

# An X server of this run's own (DISPLAY names it), for an emulator that
# needs a display; it keeps its layout when its last client goes.  Skips
# (77) where there is none.
xvfb() {
  [ -n "$XPID" ] && return 0
  command -v Xvfb >/dev/null || { echo "skipped: no Xvfb"; exit 77; }
  Xvfb -displayfd 3 -noreset -screen 0 1280x1024x24 -nolisten tcp 3>"$GAME/display" 2>"$GAME/xvfb.log" &
  XPID=$!
  for _ in $(seq 1 100); do [ -s "$GAME/display" ] && break; sleep 0.05; done
  [ -s "$GAME/display" ] || { echo "skipped: Xvfb did not start: $(cat "$GAME/xvfb.log")"; exit 77; }
  export DISPLAY=:$(cat "$GAME/display")
  unset SDL_VIDEODRIVER
}

# The run in one emulator (GORX_ENGINE): skips (77) without the DOS stubs
# nasm builds, runs it headless and silent (on an X server of its own where
# it cannot run without a display, as dosbox-staging), and gives the game's
# directory the DOS stand-ins named and a player's dosbox.conf.  An engine
# run through sandbox.sh is declared sandboxed, and each run's home ($HOMES
# below its directory) is then that directory, as a sandbox sees only the
# home.
HOMES=/home
dos_game() {
  [ -f "$DOS/gorx2.exe" ] || { echo "nasm missing: skipped"; exit 77; }
  [ -n "${GORX_ENGINE:-}" ] || each_engine
  case ${GORX_ENGINE%% *} in */sandbox.sh) export GORX_DOSBOX_SANDBOX=1 HOMES="" ;; esac
  export GORX_DOSBOX=$GORX_ENGINE SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy HOME="$GAME$HOMES" XDG_RUNTIME_DIR="$GAME/run"
  # shellcheck disable=SC2086
  case $($GORX_ENGINE --version 2>&1 | head -n 3) in *[Ss]taging*) xvfb ;; esac
  mkdir -p "$HOME" && mkdir -m 700 -p "$XDG_RUNTIME_DIR"
  for prog in "$@"; do cp "$DOS/$prog" "$GAME/$prog"; done
  printf '[mixer]\r\nnosound=true\r\n' > "$GAME/DOSBOX.CONF"
}

# Waits up to 20 s for a file a DOS program writes (it is whole once the
# emulator has ended).
wait_file() {
  for _ in $(seq 1 200); do
    [ -s "$1" ] && return 0
    sleep 0.1
  done
  fail "never written: $1"
}
