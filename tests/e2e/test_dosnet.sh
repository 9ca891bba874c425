#!/bin/bash
# Two setups on this machine start a multiplayer game each, through the DOS
# emulator over TCP/IP on 127.0.0.1: the serial game over a null-modem
# link, one listening and one connecting; the modem game, one answering and
# one dialling the address typed in the dialog; the IPX game on one tunnel.
# Each DOS driver sends its command tail and keeps what the other sent.
. "$(dirname "$0")/netlib.sh" "$1" "$2"
PORT=$((20000 + $$ % 20000))
serial_game "" "" 127.0.0.1
# Both modems answer on this machine, each on a port of its own; the call
# goes to the other's in the eleven characters the field takes, and the
# modem is handed the address in full.
PORT=$((PORT + 1))
modem_game "" "" $((PORT + 1)) "127.0.0.1:$PORT" $(rep Down 12) Enter "127.1:$PORT" Enter
PORT=$((PORT + 2))
ipx_game "" "" 127.0.0.1
echo ok
