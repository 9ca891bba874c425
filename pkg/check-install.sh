#!/bin/sh
# `cmake --install` of BUILD into a scratch DESTDIR, checked against LIST.
# Usage: pkg/check-install.sh BUILD LIST
set -eu
dest=$(mktemp -d /tmp/gorxinstall.XXXXXX)
trap 'rm -rf "$dest"' EXIT
DESTDIR=$dest cmake --install "$1" --prefix /usr >/dev/null
(cd "$dest" && find . ! -type d | sed 's|^\./usr/||; s|^\./|/|') | sh "$(dirname "$0")/check-files.sh" "$2"
# Where window mode is a program of its own, the installed program finds it.
if [ -e "$dest/usr/libexec/gorxsetup/gorxsetup-window" ]; then
  why=$(env -u DISPLAY -u WAYLAND_DISPLAY GORX_DISPLAY=window GORX_GAME_DIR="$dest" "$dest/usr/bin/gorxsetup" </dev/null 2>&1 || true)
  case $why in
  *gorxsetup-window:*) echo "the installed program did not start its window program: $why"; exit 1 ;;
  *"no window could be opened"*) echo "window program: found" ;;
  *) echo "window program: unexpected answer: $why"; exit 1 ;;
  esac
fi
