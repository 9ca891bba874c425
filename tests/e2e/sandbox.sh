#!/bin/bash
# A DOS emulator run as a Flatpak runs it, for GORX_DOSBOX: sandbox.sh
# EMULATOR [ARGUMENT...].  It inherits no descriptor but the three standard
# ones, sees / read-only with a /tmp of its own, /dev, a /proc of its own
# processes, the player's home ($HOME) read-write and the X server's
# sockets (when DISPLAY is set), and has no XDG_RUNTIME_DIR.
set -eu
for fd in /proc/$$/fd/*; do
  n=${fd##*/}
  [ "$n" -gt 2 ] && eval "exec $n>&-"
done
x11=()
[ -n "${DISPLAY:-}" ] && [ -d /tmp/.X11-unix ] && x11=(--ro-bind /tmp/.X11-unix /tmp/.X11-unix)
exec bwrap --ro-bind / / --dev /dev --unshare-pid --proc /proc --tmpfs /tmp "${x11[@]}" \
  --bind "$HOME" "$HOME" --unsetenv XDG_RUNTIME_DIR --die-with-parent -- "$@"
