#!/bin/sh
# Writes CHANGELOG.md in the form of a Debian changelog, gzipped the way
# Debian ships it (no name or time stamp in the gzip header, so the package
# builds the same twice).
# Usage: pkg/debchangelog.sh CHANGELOG.md OUT.gz PACKAGE "MAINTAINER <mail>"
set -eu
in=$1 out=$2 pkg=$3 maint=$4
awk -v pkg="$pkg" -v maint="$maint" '
function close_entry() {
  if (version == "") return
  cmd = "date -u -R -d " date
  cmd | getline stamp
  close(cmd)
  printf "\n -- %s  %s\n", maint, stamp
  version = ""
}
/^## [0-9]/ {
  close_entry()
  version = $2
  date = $3
  gsub(/[()]/, "", date)
  if (n++) printf "\n"
  printf "%s (%s) unstable; urgency=medium\n\n", pkg, version
  next
}
version != "" && /^- / { sub(/^- /, ""); printf "  * %s\n", $0; next }
version != "" && /^  +[^ ]/ { sub(/^ +/, ""); printf "    %s\n", $0; next }
END { close_entry() }
' "$in" | gzip -9n > "$out.tmp"
mv "$out.tmp" "$out"
