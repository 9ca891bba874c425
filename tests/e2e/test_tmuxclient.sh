#!/bin/bash
# Inside tmux the bar's colours follow the terminal tmux's client runs in,
# as tmux tells it: a client in an 8-colour terminal (TERM=mlterm, answering
# none of tmux's questions) would show the bar's light grey and its bright
# white text as one colour, so the text is black there; a client in a
# 256-colour one gets the PC's bright white.  The client is attached before
# the utility starts; what tmux shows of the pane is read back as DOS
# attributes.
. "$(dirname "$0")/lib.sh" "$1" "$2"
command -v script >/dev/null || { echo "skip: no script"; exit 77; }
printf 'snd_musicdevice 0\r\n' > "$GAME/default.cfg"
mkfifo "$GAME/in"
CPID=""
# The client goes with its input: the pipe closed, and script told to end.
end_client() {
  exec 3>&-
  [ -n "$CPID" ] && { kill "$CPID" 2>/dev/null; wait "$CPID" 2>/dev/null; } || true
  CPID=""
}
trap 'end_client; cleanup' EXIT

# The highlighted row's attributes, on the menu's bar (columns 21 to 59).
bar() { row_attrs 12 | cut -c43-118; }

for outer in mlterm xterm-256color; do
  new_server
  rm -f "$GAME/go"
  $T -f /dev/null new-session -d -s e2e -x 80 -y 25 \
    "cd '$GAME' && while [ ! -e go ]; do sleep 0.05; done; '$BIN'; echo \"[exit \$?]\"; sleep 600"
  $T set-option -t e2e status off >/dev/null
  # A client in a terminal that answers nothing (its input a pipe kept
  # open and never written): tmux knows it from its description alone.
  exec 3<>"$GAME/in"
  script -qfc "stty cols 80 rows 25; TERM=$outer $T attach -t e2e" /dev/null <"$GAME/in" >/dev/null 2>&1 &
  CPID=$!
  for _ in $(seq 1 50); do
    [ "$($T list-clients -t e2e 2>/dev/null | wc -l)" -ge 1 ] && break
    sleep 0.1
  done
  [ "$($T display -p -t e2e '#{client_termname}')" = "$outer" ] || fail "$outer: no client attached"
  touch "$GAME/go"
  wait_for "Menu Principal"
  sleep 0.3
  attrs=$(bar)
  echo "$outer: the bar's attributes $attrs"
  case $outer in
  mlterm) [ "$attrs" = "$(printf '70%.0s' $(seq 1 38))" ] || fail "$outer: the bar's text is not black: $attrs" ;;
  *) [ "$attrs" = "$(printf '7F%.0s' $(seq 1 38))" ] || fail "$outer: the bar's text is not bright white: $attrs" ;;
  esac
  keys Escape
  wait_for "avant de quitter?"
  keys Down Enter
  [ "$(exit_status)" = 0 ] || fail "$outer: exit status"
  end_client
done
echo ok
