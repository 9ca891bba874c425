#!/bin/bash
# A LAN party: four machines, four network namespaces each joined by a veth
# pair to a bridge in a fifth (the hub), 10.0.0.1 to 10.0.0.4 on their ends,
# a setup on each.  The first serves the IPX tunnel, the three others
# connect to it, all four start a game of 4 players, and each DOS driver
# hears the three others' command tails.
. "$(dirname "$0")/netlib.sh" "$1" "$2"
HUB=gorx$$h
MACHINES=(gorx$$a gorx$$b gorx$$c gorx$$d)
NAMES=(alpha beta gamma delta)
DIRS=("$GAME" "$OTHER" "$(mktemp -d /tmp/gorxe2e.XXXXXX)" "$(mktemp -d /tmp/gorxe2e.XXXXXX)")
for dir in "${DIRS[@]:2}"; do cp "$GAME"/*.exe "$GAME/DOSBOX.CONF" "$dir/"; done
trap 'netns_down; cleanup; rm -rf "${DIRS[@]:1}"' EXIT
trap 'exit 1' INT TERM HUP
netns_add $HUB
ip -n $HUB link add hub type bridge
ip -n $HUB link set hub up
for n in 0 1 2 3; do
  ns=${MACHINES[n]}
  netns_add "$ns"
  ip link add "$ns" type veth peer name "${ns}p"
  ip link set "$ns" netns "$ns"
  ip link set "${ns}p" netns $HUB
  ip -n $HUB link set "${ns}p" master hub up
  ip -n "$ns" addr add 10.0.0.$((n + 1))/24 dev "$ns"
  # Loopback too: the emulator that serves the IPX tunnel joins it there.
  ip -n "$ns" link set "$ns" up
  ip -n "$ns" link set lo up
done

# The game of 4 (two Downs in the players' choice), machine 1 serving.
PORT=2130
new_server
for n in 0 1 2 3; do
  if [ "$n" = 0 ]; then ipx=serve:$PORT; else ipx=10.0.0.1:$PORT; fi
  setup "${DIRS[n]}" "${NAMES[n]}" "ip netns exec ${MACHINES[n]}" "GORX_IPX=$ipx" "${NAMES[n]}"
  # shellcheck disable=SC2046
  to "${NAMES[n]}" $(rep Down 5) Enter Enter Down Down Enter F10
  [ "$n" = 0 ] && listening udp "ip netns exec ${MACHINES[0]}"
done
for n in 0 1 2 3; do
  got "${DIRS[n]}/NET.TXT" "IPX=installed"
  for m in 0 1 2 3; do
    [ "$m" = "$n" ] || got "${DIRS[n]}/NET.TXT" "GOT=[ -nodes 4 -skill 3 ${NAMES[m]}]"
  done
done
echo ok
