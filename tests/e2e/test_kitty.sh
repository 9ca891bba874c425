#!/bin/bash
# The physical keys in kitty under Xvfb, which reports each key with its
# base layout key, in a window sized for the page (--config NONE opens one
# of 71x20).  With the X layout fr the capture window binds the key labelled
# A as 16, Q as 30 and É (the 2 key) as 3, as DOS with its French keyboard
# driver did; Ctrl held from the capture and then c binds CTRL and leaves
# the editor open.  With the X layout us and GORX_KEYBOARD=fr, A and Z bind
# 30 and 44: kitty's report, not the layout named, tells the key.  With the
# X layout de the ISO key left of Z binds 86.  Skipped (77) where X or kitty
# cannot start; a kitty that starts but shows no menu fails.
set -eu
BIN=$(readlink -f "$1")
. "$(dirname "$0")/xlib.sh" kitty kitty setxkbmap
SOCK=unix:$GAME/kitty.sock
KPID=""
stop_kitty() {
  [ -n "$KPID" ] && kill "$KPID" 2>/dev/null || true
  KPID=""
}
trap 'stop_kitty; cleanup' EXIT
fail() {
  echo "FAIL: $*" >&2
  kitty @ --to "$SOCK" get-text 2>/dev/null >&2 || true
  exit 1
}
screen() { kitty @ --to "$SOCK" get-text 2>/dev/null; }
wait_for() {
  for _ in $(seq 1 200); do
    screen | grep -qF -- "$1" && return 0
    sleep 0.05
  done
  fail "never saw: $1"
}
keys() { for k in "$@"; do xdotool key "$k"; sleep 0.15; done; }

# Starts the utility in kitty with the X layout $1 and the environment
# given after it; stops at the keyboard binding editor.
start_kitty() {
  setxkbmap "$1"
  setxkbmap -query | grep -q "^layout: *$1\$" || fail "the layout is not $1"
  shift
  printf 'snd_musicdevice 0\r\nkey_up 72\r\nkey_down 80\r\nkey_left 75\r\nkey_right 77\r\n' > "$GAME/default.cfg"
  rm -f "$SOCK"
  env LIBGL_ALWAYS_SOFTWARE=1 "$@" kitty --config NONE -o allow_remote_control=yes \
    -o remember_window_size=no -o initial_window_width=84c -o initial_window_height=27c \
    --listen-on "$SOCK" sh -c "cd '$GAME' && '$BIN'; echo \"[exit \$?]\"; sleep 600" >/dev/null 2>"$GAME/kitty.log" &
  KPID=$!
  answered=""
  for _ in $(seq 1 150); do
    if kitty @ --to "$SOCK" ls >/dev/null 2>&1; then
      answered=1
      break
    fi
    sleep 0.1
  done
  [ -n "$answered" ] || { echo "skip: kitty does not start under Xvfb"; exit 77; }
  wait_for "Menu Principal"
  xdotool windowfocus --sync "$(xdotool search --pid "$KPID" | tail -1)" 2>/dev/null || true
  keys Down Down Down Return
  wait_for "Configuration du contr"
  keys Return
  wait_for "Configuration du clavier"
}
bind() { # key: Enter on the highlighted row, the key, then down a row
  keys Return
  wait_for "Appuyez sur la nouvelle touche"
  keys "$1"
  gone
  keys Down
}
gone() {
  for _ in $(seq 1 40); do screen | grep -qF "Appuyez sur la nouvelle touche" || return 0; sleep 0.05; done
  fail "the capture window stayed"
}
finish() { # the editor's F10, the quit, and the bindings as saved
  keys F10
  wait_for "Menu Principal"
  keys Escape
  wait_for "avant de quitter?"
  keys Return
  wait_for "[exit 0]"
  stop_kitty
  # What the program asked at start-up is nothing kitty calls an error.
  ! grep -F "PARSE ERROR" "$GAME/kitty.log" || fail "kitty logged a parse error"
}
bound() { # field scan what
  grep -q $'^'"$1"$'\t\t'"$2"$'\r$' "$GAME/default.cfg" || fail "$3: $(grep "$1" "$GAME/default.cfg")"
}

# The system's keyboard settings and GORX_KEYBOARD say us: the keys must come
# from kitty's reports alone.
start_kitty fr GORX_KEYBOARD=us
bind a
bind q
bind eacute
# Ctrl pressed alone closes the capture (CTRL); c while it is still held is
# neither an interrupt nor a key for the editor.
keys Return
wait_for "Appuyez sur la nouvelle touche"
xdotool keydown Control_L
gone
xdotool key c
sleep 0.3
xdotool keyup Control_L
sleep 0.2
screen | grep -qF "Configuration du clavier" || fail "Ctrl held, then c: the editor closed"
finish
bound key_up 16 A
bound key_down 30 Q
bound key_left 3 É
bound key_right 29 "Ctrl held, then c"

start_kitty us GORX_KEYBOARD=fr
bind a
bind z
finish
bound key_up 30 "A under us with GORX_KEYBOARD=fr"
bound key_down 44 "Z under us with GORX_KEYBOARD=fr"

start_kitty de GORX_KEYBOARD=us
bind less
finish
bound key_up 86 "the ISO key under de"
echo ok
