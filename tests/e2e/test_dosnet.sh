#!/bin/bash
# Two setups on this machine start a multiplayer game each, through the DOS
# emulator over TCP/IP on 127.0.0.1: the serial game over a null-modem
# link, one listening and one connecting; the modem game, one answering and
# one dialling the address typed in the dialog; the IPX game on one tunnel.
# Each DOS driver sends its command tail and keeps what the other sent.
. "$(dirname "$0")/lib.sh" "$1" "$2"
dos_game comrig.exe netrig.exe
OTHER=$(mktemp -d /tmp/gorxe2e.XXXXXX)
trap 'cleanup; rm -rf "$OTHER"' EXIT
cp "$GAME"/*.exe "$GAME/DOSBOX.CONF" "$OTHER/"
PORT=$((20000 + $$ % 20000))

# A setup in directory $1 in session $2 with the environment $3, its
# arguments after.
setup() {
  local dir=$1 name=$2 env=$3
  shift 3
  : > "$dir/default.cfg"
  $T -f /dev/null new-session -d -s "$name" -x 80 -y 25 \
    "cd '$dir' && env $env '$BIN' $*; echo \"[exit \$?]\"; sleep 600"
  for _ in $(seq 1 100); do
    $T capture-pane -p -t "$name" | grep -qF "Menu Principal" && return 0
    sleep 0.05
  done
  fail "$name: never saw the main menu"
}
to() { $T send-keys -t "$1" "${@:2}"; sleep 0.1; }
# Waits for this machine to listen on $PORT ($1: tcp or udp).
listening() {
  for _ in $(seq 1 100); do
    grep -q "^ *[0-9]*: [0-9A-F]*:$(printf %04X $PORT) " /proc/net/"$1" && return 0
    sleep 0.1
  done
  fail "nothing listens on $PORT"
}
got() { # file, what it must come to hold (within 25 s)
  for _ in $(seq 1 250); do
    grep -qF -- "$2" "$1" 2>/dev/null && return 0
    sleep 0.1
  done
  fail "no \"$2\" in $1: $(cat "$1" 2>&1)"
}

# The serial game on COM1 (the dialog's preset): the listening side first.
setup "$GAME" listen "GORX_SERIAL=listen:$PORT" alpha
to listen $(rep Down 5) Enter Down Down Enter F10
listening tcp
setup "$OTHER" connect "GORX_SERIAL=127.0.0.1:$PORT" beta
to connect $(rep Down 5) Enter Down Down Enter F10
got "$GAME/LINK.TXT" "GOT=[ -skill 3 -com1 beta]"
got "$OTHER/LINK.TXT" "GOT=[ -skill 3 -com1 alpha]"

# The modem game on COM1: one waits for a call (the dialog's preset), the
# other dials its address, in the eleven characters the field takes.
new_server
PORT=$((PORT + 1))
rm -f "$GAME/LINK.TXT" "$OTHER/LINK.TXT"
setup "$GAME" answer "GORX_MODEM_PORT=$PORT" alpha
to answer $(rep Down 5) Enter Down Enter F10
listening tcp
setup "$OTHER" dial "GORX_MODEM_PORT=$((PORT + 1))" beta
to dial $(rep Down 5) Enter Down Enter $(rep Down 12) Enter "127.1:$PORT" Enter F10
got "$GAME/LINK.TXT" "GOT=[ -skill 3 -com1 -dial 127.1:$PORT beta]"
got "$OTHER/LINK.TXT" "GOT=[ -skill 3 -com1 -answer alpha]"

# The IPX game: one emulator serves the tunnel, the other connects to it.
new_server
PORT=$((PORT + 2))
setup "$GAME" serve "GORX_IPX=serve:$PORT" alpha
to serve $(rep Down 5) Enter Enter F10
listening udp
setup "$OTHER" connect "GORX_IPX=127.0.0.1:$PORT" beta
to connect $(rep Down 5) Enter Enter F10
for dir in "$GAME" "$OTHER"; do
  got "$dir/NET.TXT" "IPX=installed"
done
got "$GAME/NET.TXT" "GOT=[ -nodes 2 -skill 3 beta]"
got "$OTHER/NET.TXT" "GOT=[ -nodes 2 -skill 3 alpha]"
echo ok
