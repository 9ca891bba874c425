#!/bin/bash
# Ctrl-Z and fg at an interactive bash in a real xterm and kitty under
# Xvfb, typed with xdotool: the program started plainly, through sh -c and
# through the project's make run (make, then sh, then the program, all one
# job).  After Ctrl-Z the shell runs the next line whole, with the modes
# found before the start: nothing the program asked is answered into it and
# no key typed there is eaten.  After fg the page is back as it was, and
# Esc, Down, Enter (Non) end the program with status 0.  Skipped (77) where
# X or a terminal cannot start; make run is left out where make is missing.
set -eu
BIN=$(readlink -f "$1")
SRC=$(readlink -f "$2")
. "$(dirname "$0")/xlib.sh" suspend xwd convert
TPID=""
stop_terminal() {
  [ -n "$TPID" ] && kill "$TPID" 2>/dev/null || true
  TPID=""
}
trap 'stop_terminal; cleanup' EXIT
SOCK=unix:$GAME/kitty.sock

# The terminal's process and everything under it, as "pid state name".
tree() {
  ps -e -o pid=,ppid=,stat=,comm= | awk -v root="$TPID" '
    { pid[NR] = $1; ppid[NR] = $2; line[NR] = $1 " " $3 " " $4 }
    END {
      keep[root] = 1
      for (changed = 1; changed;) {
        changed = 0
        for (i = 1; i <= NR; i++)
          if (keep[ppid[i]] && !keep[pid[i]]) { keep[pid[i]] = 1; changed = 1 }
      }
      for (i = 1; i <= NR; i++) if (keep[pid[i]] && pid[i] != root) print line[i]
    }'
}
# The state of the program (its first letter), empty while it does not run.
state() { tree | awk '$3 == "gorxsetup" { print substr($2, 1, 1); exit }'; }
wait_state() { # what, the states waited for (a pattern); 5 s unless told
  for _ in $(seq 1 "${3:-100}"); do
    case "$(state)" in $2) return 0 ;; esac
    sleep 0.05
  done
  fail "$1: the program's state is '$(state)'"
}
wait_file() {
  for _ in $(seq 1 100); do
    [ -s "$1" ] && return 0
    sleep 0.05
  done
  fail "never written: $1"
}
# The page as the terminal shows it: kitty's text, xterm's pixels.
page() {
  if [ "$kind" = kitty ]; then
    kitty @ --to "$SOCK" get-text 2>/dev/null
  else
    xwd -silent -id "$WIN" | convert xwd:- ppm:- | md5sum
  fi
}
line() { xdotool type --delay 15 "$1" && xdotool key Return; }

# An interactive bash in the terminal, in the game's directory.
open_terminal() {
  rm -f "$SOCK"
  local shell=(env -u PROMPT_COMMAND PS1='$ ' bash --norc --noprofile -i)
  cd "$GAME"
  if [ "$kind" = kitty ]; then
    LIBGL_ALWAYS_SOFTWARE=1 LANG=C.UTF-8 kitty --config NONE -o allow_remote_control=yes \
      -o remember_window_size=no -o initial_window_width=84c -o initial_window_height=27c \
      --listen-on "$SOCK" -T gorxsuspend "${shell[@]}" >/dev/null 2>&1 &
  else
    LANG=C.UTF-8 xterm -title gorxsuspend -e "${shell[@]}" >/dev/null 2>&1 &
  fi
  TPID=$!
  cd - >/dev/null
  WIN=""
  for _ in $(seq 1 150); do
    WIN=$(xdotool search --pid "$TPID" 2>/dev/null | tail -1 || true)
    [ -n "$WIN" ] && tree | grep -q ' bash$' && break
    sleep 0.1
  done
  [ -n "$WIN" ] || { echo "skip: $kind does not start under Xvfb"; exit 77; }
  sleep 0.5
  xdotool windowfocus --sync "$WIN" 2>/dev/null || true
}

run() { # terminal, how it is started (a label), the command typed
  kind=$1 how=$2 cmd=$3
  what="$kind, $how"
  open_terminal
  rm -f "$GAME"/{before,stopped,after,rc}
  line "stty -a > before"
  wait_file "$GAME/before"
  line "$cmd"
  wait_state "$what: started" "[SR]" 400 # make run may build
  sleep 1.5 # the first frame, the answers' repaint
  shown=$(page)
  xdotool key ctrl+z
  wait_state "$what: Ctrl-Z" T
  # At once: a key typed while the program gives the terminal back is the
  # shell's.
  line "stty -a > stopped"
  wait_file "$GAME/stopped"
  sleep 0.2
  diff "$GAME/before" "$GAME/stopped" >&2 || fail "$what: after Ctrl-Z the shell's line ran with other modes"
  line "fg"
  wait_state "$what: fg" "[SR]"
  for _ in $(seq 1 40); do
    [ "$(page)" = "$shown" ] && break
    sleep 0.1
  done
  [ "$(page)" = "$shown" ] || fail "$what: after fg the page is not back"
  xdotool key Escape
  sleep 0.5
  xdotool key Down
  sleep 0.3
  xdotool key Return
  for _ in $(seq 1 50); do [ -z "$(state)" ] && break; sleep 0.1; done
  [ -z "$(state)" ] || fail "$what: Esc, Down, Enter did not end the program"
  line 'echo $? > rc; stty -a > after'
  wait_file "$GAME/after"
  [ "$(cat "$GAME/rc")" = 0 ] || fail "$what: exit status $(cat "$GAME/rc")"
  diff "$GAME/before" "$GAME/after" >&2 || fail "$what: the modes after the end differ"
  echo "$what: ok"
  stop_terminal
  for _ in $(seq 1 50); do xdotool search --name gorxsuspend >/dev/null 2>&1 || break; sleep 0.1; done
}

printf 'snd_musicdevice 0\r\n' > "$GAME/default.cfg"
# make run builds what is missing (nothing here), lays out its demo game and
# starts the utility in it.
mkdir -p "$GAME/demo"
cp "$GAME/default.cfg" "$GAME/demo/default.cfg"
makerun="make -s -C '$SRC' run BUILD='$(dirname "$BIN")' GAME='$GAME/demo'"
# Built beforehand, so that the typed make run only lays out and starts;
# where it cannot build, make run is left out.
makes=""
if command -v make >/dev/null && command -v cmake >/dev/null &&
  make -s -C "$SRC" program BUILD="$(dirname "$BIN")" >/dev/null 2>&1; then
  makes=1
else
  echo "make run: left out, make program does not build here"
fi
ran=""
for kind in xterm kitty; do
  command -v "$kind" >/dev/null || { echo "$kind: not installed"; continue; }
  ran=1
  run "$kind" plainly "'$BIN'"
  run "$kind" "through sh -c" "sh -c '\"$BIN\"'"
  [ -z "$makes" ] || run "$kind" "through make run" "$makerun"
done
[ -n "$ran" ] || { echo "skip: neither xterm nor kitty is installed"; exit 77; }
echo ok
