#!/bin/bash
# Two machines: two network namespaces joined by a veth pair, 10.0.0.1 and
# 10.0.0.2 on its ends and no other address between them, a setup on each,
# started with the README's own settings.  The serial game, the modem game
# (a call typed as the README has it, and one picked from the phone list
# through the address book, neither to port 23) and the IPX game each run
# end to end: each DOS driver sends its command tail and keeps the other's.
. "$(dirname "$0")/netlib.sh" "$1" "$2"
A=gorx$$a
B=gorx$$b
trap 'netns_down; cleanup; rm -rf "$OTHER"' EXIT
trap 'exit 1' INT TERM HUP
netns_add $A
netns_add $B
ip link add $A type veth peer name $B
ip link set $A netns $A
ip link set $B netns $B
ip -n $A addr add 10.0.0.1/24 dev $A
ip -n $B addr add 10.0.0.2/24 dev $B
# Loopback too: the emulator that serves the IPX tunnel joins it there.
for ns in $A $B; do
  ip -n $ns link set $ns up
  ip -n $ns link set lo up
done
ON_A="ip netns exec $A"
ON_B="ip netns exec $B"

PORT=5000
serial_game "$ON_A" "$ON_B" 10.0.0.1
# Both answer on 2323: the address typed without a port reaches the other's.
PORT=2323
modem_game "$ON_A" "$ON_B" 2323 10.0.0.1:2323 $(rep Down 12) Enter 10.0.0.1 Enter
printf 'Alpha\r\n555-0142\r\n' > "$OTHER/MODEM.NUM"
printf '555-0142          10.0.0.1:4000\r\n' > "$OTHER/MODEM.ADR"
PORT=4000
modem_game "$ON_A" "$ON_B" 2323 10.0.0.1:4000 F2 Enter
PORT=2130
ipx_game "$ON_A" "$ON_B" 10.0.0.1
echo ok
