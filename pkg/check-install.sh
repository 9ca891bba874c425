#!/bin/sh
# `cmake --install` of BUILD into a scratch DESTDIR, checked against LIST.
# Usage: pkg/check-install.sh BUILD LIST
set -eu
dest=$(mktemp -d /tmp/gorxinstall.XXXXXX)
trap 'rm -rf "$dest"' EXIT
DESTDIR=$dest cmake --install "$1" --prefix /usr >/dev/null
(cd "$dest" && find . ! -type d | sed 's|^\./usr/||; s|^\./|/|') | sh "$(dirname "$0")/check-files.sh" "$2"
