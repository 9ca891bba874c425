#!/bin/sh
# Writes the released versions of CHANGELOG.md (Keep a Changelog form) as a
# Debian changelog on standard output: a version's items, whatever their
# group, dated at the start of its day (UTC), which is also what the
# package's builds take as their time (SOURCE_DATE_EPOCH).  Of releases made
# on the same day, each newer one is a minute later, as Debian wants every
# entry newer than the one below it.
# Usage: pkg/debchangelog.sh CHANGELOG.md PACKAGE "MAINTAINER <mail>"
set -eu
in=$1 pkg=$2 maint=$3
LC_ALL=C awk -v pkg="$pkg" -v maint="$maint" '
NR == FNR { if (/^## \[[0-9]/) dates[++releases] = $4; next }
function close_entry() {
  if (version == "") return
  later = 0
  for (j = k + 1; j <= releases; j++)
    if (dates[j] == date) later++
  cmd = sprintf("date -u -R -d \"%s %02d:%02d UTC\"", date, int(later / 60), later % 60)
  cmd | getline stamp
  close(cmd)
  printf "\n -- %s  %s\n", maint, stamp
  version = ""
}
/^## / {
  close_entry()
  if ($2 !~ /^\[[0-9]/) next # Unreleased
  version = $2
  gsub(/[][]/, "", version)
  date = $4
  k++
  if (n++) printf "\n"
  printf "%s (%s) unstable; urgency=medium\n\n", pkg, version
  next
}
version != "" && /^- / { sub(/^- /, ""); printf "  * %s\n", $0; next }
version != "" && /^  +[^ ]/ { sub(/^ +/, ""); printf "    %s\n", $0; next }
END { close_entry() }
' "$in" "$in"
