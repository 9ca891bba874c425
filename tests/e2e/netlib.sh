# Shared by the scripts of two setups that play each other: each setup in a
# tmux session of its own on a machine of its own (a command prefix, "" for
# this one), starting a multiplayer game in the DOS emulator whose DOS
# drivers exchange their command tails.  $GAME and $OTHER are the two game
# directories.  Usage: . netlib.sh "$1" "$2"
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$1" "$2"
dos_game comrig.exe netrig.exe
OTHER=$(mktemp -d /tmp/gorxe2e.XXXXXX)
trap 'cleanup; rm -rf "$OTHER"' EXIT
cp "$GAME"/*.exe "$GAME/DOSBOX.CONF" "$OTHER/"

# The network namespaces this run made (the machines), in NETNS.  What runs
# in one is this script's, started under its name: netns_down ends it and
# removes them.
NETNS=""
netns_down() {
  for ns in $NETNS; do
    ip netns pids "$ns" 2>/dev/null | xargs -r kill 2>/dev/null || true
    ip netns del "$ns" 2>/dev/null || true
  done
}
# Namespace $1; the run is skipped (77) where none can be made.
netns_add() {
  command -v ip >/dev/null || { echo "no ip command (iproute2): skipped"; exit 77; }
  local why
  if ! why=$(ip netns add "$1" 2>&1); then
    [ -n "$NETNS" ] && fail "namespace $1: $why"
    echo "network namespaces cannot be made here (root or CAP_NET_ADMIN needed): $why: skipped"
    exit 77
  fi
  NETNS="$NETNS $1"
}

# A setup in directory $1 in session $2 on machine $3 with the environment
# $4, its arguments after.
setup() {
  local dir=$1 name=$2 on=$3 env=$4
  shift 4
  : > "$dir/default.cfg"
  mkdir -p "$dir$HOMES"
  $T -f /dev/null new-session -d -s "$name" -x 80 -y 25 \
    "cd '$dir' && $on env HOME='$dir$HOMES' XDG_STATE_HOME='$dir/.state' $env '$BIN' $*; echo \"[exit \$?]\"; sleep 600"
  for _ in $(seq 1 100); do
    $T capture-pane -p -t "$name" | grep -qF "Menu Principal" && return 0
    sleep 0.05
  done
  fail "$name: never saw the main menu"
}
to() { $T send-keys -t "$1" "${@:2}"; sleep 0.1; }
# Waits for machine $2 to listen on $PORT ($1: tcp or udp).
listening() {
  for _ in $(seq 1 100); do
    $2 cat /proc/net/"$1" | grep -q "^ *[0-9]*: [0-9A-F]*:$(printf %04X $PORT) " && return 0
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

# The serial game on COM1 (the dialog's preset): machine $1 listens on
# $PORT, machine $2 connects to it at address $3.
serial_game() {
  new_server
  rm -f "$GAME/LINK.TXT" "$OTHER/LINK.TXT"
  setup "$GAME" listen "$1" "GORX_SERIAL=listen:$PORT" alpha
  to listen $(rep Down 5) Enter Down Down Enter F10
  listening tcp "$1"
  setup "$OTHER" connect "$2" "GORX_SERIAL=$3:$PORT" beta
  to connect $(rep Down 5) Enter Down Down Enter F10
  got "$GAME/LINK.TXT" "GOT=[ -skill 3 -com1 beta]"
  got "$OTHER/LINK.TXT" "GOT=[ -skill 3 -com1 alpha]"
}

# The modem game on COM1: machine $1 waits for a call (the dialog's preset)
# on $PORT; machine $2, whose own modem answers on $3, calls with the keys
# after $4 in the dialog, and its driver is to dial $4.
modem_game() {
  local on_a=$1 on_b=$2 own=$3 dialled=$4
  shift 4
  new_server
  rm -f "$GAME/LINK.TXT" "$OTHER/LINK.TXT"
  setup "$GAME" answer "$on_a" "GORX_MODEM_PORT=$PORT" alpha
  to answer $(rep Down 5) Enter Down Enter F10
  listening tcp "$on_a"
  setup "$OTHER" dial "$on_b" "GORX_MODEM_PORT=$own" beta
  to dial $(rep Down 5) Enter Down Enter "$@" F10
  got "$GAME/LINK.TXT" "GOT=[ -skill 3 -com1 -dial $dialled beta]"
  got "$OTHER/LINK.TXT" "GOT=[ -skill 3 -com1 -answer alpha]"
}

# The IPX game: machine $1 serves the tunnel on $PORT, machine $2 connects
# to it at address $3.
ipx_game() {
  new_server
  rm -f "$GAME/NET.TXT" "$OTHER/NET.TXT"
  setup "$GAME" serve "$1" "GORX_IPX=serve:$PORT" alpha
  to serve $(rep Down 5) Enter Enter F10
  listening udp "$1"
  setup "$OTHER" connect "$2" "GORX_IPX=$3:$PORT" beta
  to connect $(rep Down 5) Enter Enter F10
  for dir in "$GAME" "$OTHER"; do
    got "$dir/NET.TXT" "IPX=installed"
  done
  got "$GAME/NET.TXT" "GOT=[ -nodes 2 -skill 3 beta]"
  got "$OTHER/NET.TXT" "GOT=[ -nodes 2 -skill 3 alpha]"
}
