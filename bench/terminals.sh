#!/bin/bash
# One terminal set-up measured as a player would meet it: an interactive
# bash in the terminal on an Xvfb of its own, the utility typed at it with
# xdotool, what it did read back from files the shell writes and from
# screenshots.  One line per measure:
#   bar    the bar's colour and its contrast with its text (TEXT, #FFFFFF
#          unless told), the exit by Esc and "Non"
#   esc    how long a lone Esc takes from its read to the dialog's frame
#          (strace of the program)
#   keys   F1 to F10 bound in the key editor, kept with F10, saved with "Oui"
#   mouse  right, middle and left clicked in the button editor, kept with D
#   term   SIGTERM
#   close  the terminal's X connection killed: how long the program outlives it
#   stop   Ctrl-Z and fg, plainly, through sh -c and through make run: the
#          shell's next line run whole, the page back, status 0 after
# Usage: bench/terminals.sh BIN SRC LABEL STEPS -- TERMINAL-COMMAND...
#   STEPS: a comma list of the above, or "all"; TERMINAL-COMMAND runs the
#   command that follows it (xterm -e, kitty, foot...).  INNER: a prefix for
#   the program (env TERM=vt100); SHELLENV: assignments for the terminal and
#   its shell (LANG=C); WESTON=1: the terminal is a Wayland one, run in
#   weston nested in the Xvfb; SHOTS: a directory for the bar's screenshot.
# Run one at a time: make run shares the build directory.
set -u
BIN=$(readlink -f "$1")
SRC=$(readlink -f "$2")
LABEL=$3
STEPS=$4
[ "$STEPS" = all ] && STEPS=bar,esc,keys,mouse,term,close,stop
shift 4
[ "${1:-}" = -- ] && shift
TCMD=("$@")
. "$SRC/tests/e2e/xlib.sh" bench xwd convert strace
set +e
note() { echo "$LABEL: $*"; }
# The multiplexers' sessions live in the run's directory, and end with it.
export SCREENDIR=$GAME/.screen TMUX_TMPDIR=$GAME/.tmux XDG_RUNTIME_DIR=$GAME/run
mkdir -m 700 "$SCREENDIR" "$TMUX_TMPDIR" "$XDG_RUNTIME_DIR"
WPID="" TPID="" SHPID=""
stop_terminal() {
  [ -n "$TPID" ] && kill "$TPID" 2>/dev/null
  [ -n "$SHPID" ] && kill -HUP "$SHPID" 2>/dev/null
  TPID="" SHPID=""
  sleep 0.5
}
finish() {
  stop_terminal
  for s in "$TMUX_TMPDIR"/tmux-*/*; do [ -S "$s" ] && tmux -S "$s" kill-server 2>/dev/null; done
  for s in "$SCREENDIR"/*; do [ -e "$s" ] && screen -S "${s##*/}" -X quit 2>/dev/null; done
  [ -n "$WPID" ] && kill "$WPID" 2>/dev/null
  cleanup
}
trap finish EXIT
if [ -n "${WESTON:-}" ]; then
  weston --backend=x11-backend.so --socket=wl-bench --width=1000 --height=700 --idle-time=0 >/dev/null 2>&1 &
  WPID=$!
  for _ in $(seq 1 50); do [ -S "$XDG_RUNTIME_DIR/wl-bench" ] && break; sleep 0.1; done
  export WAYLAND_DISPLAY=wl-bench
fi

# Everything under the shell, as "pid state name"; the program among it.
tree() {
  ps -e -o pid=,ppid=,stat=,comm= | awk -v root="$SHPID" '
    { pid[NR] = $1; ppid[NR] = $2; line[NR] = $1 " " $3 " " $4 }
    END { keep[root] = 1
      for (c = 1; c;) { c = 0; for (i = 1; i <= NR; i++) if (keep[ppid[i]] && !keep[pid[i]]) { keep[pid[i]] = 1; c = 1 } }
      for (i = 1; i <= NR; i++) if (keep[pid[i]] && pid[i] != root) print line[i] }'
}
prog() { tree | awk '$3 == "gorxsetup" { print $1; exit }'; }
state() { tree | awk '$3 == "gorxsetup" { print substr($2, 1, 1); exit }'; }
wait_state() { for _ in $(seq 1 "${2:-200}"); do case "$(state)" in $1) return 0 ;; esac; sleep 0.05; done; return 1; }
wait_file() { for _ in $(seq 1 100); do [ -s "$1" ] && return 0; sleep 0.05; done; return 1; }
line() { xdotool type --delay 15 "$1" && xdotool key Return; }
k() { for x in "$@"; do xdotool key "$x"; sleep 0.35; done; }
shot() { xwd -silent -id "$WIN" | convert xwd:- ppm:"$1"; }
status() { cat "$GAME/status" 2>/dev/null; }
modes() { diff -q "$GAME/before" "$GAME/${1:-after}" >/dev/null && echo "modes as found" || echo "MODES DIFFER"; }

# A terminal with an interactive bash in the game's directory; its window
# is the only one on this display (weston's, for a Wayland terminal).
open_terminal() {
  rm -f "$GAME/shpid" "$GAME/before"
  (cd "$GAME" && env ${SHELLENV:-} "${TCMD[@]}" env PS1='$ ' bash --norc --noprofile -i >/dev/null 2>&1 &)
  WIN=""
  for _ in $(seq 1 150); do
    if [ -n "${WESTON:-}" ]; then
      WIN=$(xwininfo -root -children | awk '/Weston Compositor/ { print $1; exit }')
    else
      WIN=$(xdotool search --onlyvisible --name . 2>/dev/null | tail -1)
    fi
    [ -n "$WIN" ] && break
    sleep 0.1
  done
  [ -n "$WIN" ] || { note "no window"; exit 77; }
  sleep 1.5
  xdotool windowfocus --sync "$WIN" 2>/dev/null
  xdotool mousemove --window "$WIN" 100 100
  line "cd '$GAME'; echo \$\$ > shpid; stty -a > before"
  wait_file "$GAME/shpid" || { note "the shell does not answer"; exit 77; }
  SHPID=$(cat "$GAME/shpid")
  TPID=$(ps -o ppid= -p "$SHPID" | tr -d ' ')
}
# The program typed at the shell, its status and modes written after it.
start() { # default.cfg
  printf "$1" > "$GAME/default.cfg"
  rm -f "$GAME/status" "$GAME/after"
  line "${INNER:-} '$BIN'; echo \$? > status; stty -a > after"
  wait_state "[SR]" || { note "the program does not start"; return 1; }
  sleep 1.5
}
ended() { wait_file "$GAME/after" && sleep 0.2; }
kept() { grep -ac . "$GAME/default.cfg"; }

step_bar() {
  open_terminal
  start 'snd_musicdevice 0\r\n' || return
  shot "$GAME/a.ppm"
  k Down
  sleep 0.3
  shot "$GAME/b.ppm"
  [ -n "${SHOTS:-}" ] && convert "$GAME/b.ppm" "$SHOTS/$LABEL.png"
  before=$(python3 "$SRC/tests/e2e/bars.py" changed "$GAME/a.ppm" "$GAME/b.ppm")
  # The most frequent is the bar's ground (its text is thinner).
  bar=$(python3 "$SRC/tests/e2e/bars.py" contrast "${before%%,*}" "${TEXT:-FFFFFF}")
  k Escape
  sleep 0.7
  k Down Return
  ended
  note "bar: the colours where it moved $before, bar and contrast $bar; Esc, Non: status $(status), $(modes), default.cfg $(kept) line(s)"
  stop_terminal
}
step_esc() {
  open_terminal
  start 'snd_musicdevice 0\r\n' || return
  strace -q -ttt -e trace=read,write -e signal=none -o "$GAME/esc.trace" -p "$(prog)" &
  local spid=$!
  sleep 0.7
  xdotool key Escape
  sleep 0.8
  kill -INT "$spid" # strace detaches and ends
  wait "$spid" 2>/dev/null
  ms=$(python3 - "$GAME/esc.trace" <<'PY'
import re, sys
read_at = None
for line in open(sys.argv[1]):
    m = re.match(r'(\d+\.\d+) (read|write)\((\d+), "(.*?)"(\.\.\.)?, \d+\)\s+= (\d+)', line)
    if not m:
        continue
    t, op, fd, data, n = float(m[1]), m[2], m[3], m[4], int(m[6])
    if op == "read" and fd == "0" and read_at is None and data.startswith("\\33"):
        read_at = t
    elif op == "write" and fd == "1" and read_at is not None and n > 40:
        print("%.1f" % ((t - read_at) * 1000))
        sys.exit()
print("?")
PY
)
  k Down Return
  ended
  note "Esc: $ms ms from its read to the dialog's frame"
  stop_terminal
}
step_keys() {
  open_terminal
  start 'snd_musicdevice 0\r\n' || return
  k Down Down Down Return Return
  sleep 0.5
  for f in F1 F2 F3 F4 F5 F6 F7 F8 F9 F10; do k Return "$f" Down; done
  k F10 Escape
  sleep 0.7
  k Return
  ended
  got=$(grep -a '^key_' "$GAME/default.cfg" | awk '{print $2}' | tr -d '\r' | sort -n | tr '\n' ' ')
  note "F1-F10, F10, Oui: status $(status), the keys saved: $got"
  stop_terminal
}
step_mouse() {
  open_terminal
  start 'snd_musicdevice 0\r\nmouseb_fire 0\r\nmouseb_strafe 1\r\nmouseb_forward 2\r\n' || return
  eval "$(xdotool getwindowgeometry --shell "$WIN")"
  xdotool mousemove --window "$WIN" $((WIDTH / 2)) $((HEIGHT / 2))
  k Down Down Down Return Down Return
  for b in 3 2 1; do
    k Return
    sleep 0.3
    xdotool click $b
    sleep 0.6
    k Down
  done
  k D Escape
  sleep 0.7
  k Return
  ended
  note "right, middle, left clicked, D, Oui: status $(status), $(grep -a mouseb "$GAME/default.cfg" | tr -d '\r' | tr -s '\t\n' '  ')"
  stop_terminal
}
step_term() {
  open_terminal
  start 'snd_musicdevice 0\r\n' || return
  kill -TERM "$(prog)"
  ended
  note "SIGTERM: status $(status), $(modes)"
  stop_terminal
}
step_close() {
  open_terminal
  start 'snd_musicdevice 0\r\n' || return
  k Down
  local p t0
  p=$(prog)
  t0=$(date +%s%N)
  if [ -n "$WPID" ]; then
    kill "$WPID" # the compositor: a Wayland terminal's connection
  else
    xdotool windowkill "$WIN"
  fi
  for _ in $(seq 1 100); do kill -0 "$p" 2>/dev/null || break; sleep 0.05; done
  if kill -0 "$p" 2>/dev/null; then
    note "the terminal closed: the program still runs after 5 s"
    kill -KILL "$p"
  else
    note "the terminal closed: the program ended after $((($(date +%s%N) - t0) / 1000000)) ms, default.cfg $(kept) line(s)"
  fi
  TPID="" SHPID=""
}
step_stop() {
  printf 'snd_musicdevice 0\r\n' > "$GAME/default.cfg"
  mkdir -p "$GAME/demo"
  cp "$GAME/default.cfg" "$GAME/demo/"
  for how in plainly "through sh -c" "through make run"; do
    case $how in
    plainly) cmd="${INNER:-} '$BIN'" ;;
    *sh*) cmd="${INNER:-} sh -c '\"$BIN\"'" ;;
    *) cmd="make -s -C '$SRC' run BUILD='$(dirname "$BIN")' GAME='$GAME/demo'" ;;
    esac
    open_terminal
    rm -f "$GAME/stopped" "$GAME/rc" "$GAME/after"
    line "$cmd"
    wait_state "[SR]" 400 || { note "Ctrl-Z $how: no start"; stop_terminal; continue; }
    sleep 1.5
    shot "$GAME/p1.ppm"
    xdotool key ctrl+z
    wait_state T || { note "Ctrl-Z $how: not stopped"; stop_terminal; continue; }
    line "stty -a > stopped"
    if ! wait_file "$GAME/stopped"; then
      note "Ctrl-Z $how: the shell's next line did not run whole"
      stop_terminal
      continue
    fi
    sleep 0.2
    whole="the next line whole, $(modes stopped)"
    line fg
    wait_state "[SR]"
    back="not as it was"
    for _ in $(seq 1 30); do
      shot "$GAME/p2.ppm"
      cmp -s "$GAME/p1.ppm" "$GAME/p2.ppm" && { back=back; break; }
      sleep 0.1
    done
    k Escape
    sleep 0.7
    k Down Return
    for _ in $(seq 1 60); do [ -z "$(state)" ] && break; sleep 0.1; done
    line 'echo $? > rc; stty -a > after'
    wait_file "$GAME/after"
    note "Ctrl-Z, fg $how: $whole; the page $back; Esc, Down, Enter: status $(cat "$GAME/rc" 2>/dev/null), $(modes)"
    stop_terminal
  done
}
for s in ${STEPS//,/ }; do "step_$s"; done
