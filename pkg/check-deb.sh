#!/bin/sh
# The Debian package as a user meets it: installed with dpkg -i, started from
# where it was installed, its manual page found by man, its desktop entry and
# AppStream metadata passing their validators, its files checked against
# pkg/files.txt, removed with dpkg -r leaving nothing behind.  Then
# lintian's verdict.  Needs root.
# Usage: pkg/check-deb.sh PACKAGE.deb
set -eu
deb=$(readlink -f "$1")
here=$(cd "$(dirname "$0")" && pwd)
name=$(dpkg-deb -f "$deb" Package)
version=$(dpkg-deb -f "$deb" Version)

# dpkg takes one lock for the whole system: wait while another install
# (apt-get in another job, say) holds it.
dpkg_wait() {
  for _ in $(seq 1 60); do
    out=$("$@" 2>&1) && { printf '%s\n' "$out"; return 0; }
    printf '%s\n' "$out" | grep -q "lock" || { printf '%s\n' "$out" >&2; return 1; }
    sleep 2
  done
  printf '%s\n' "$out" >&2
  return 1
}

if dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q "ok installed"; then
  echo "check-deb: $name is installed already; not touching it" >&2
  exit 1
fi
dpkg_wait dpkg -i "$deb" >/dev/null
installed=$(dpkg -L "$name" | while read -r p; do [ -d "$p" ] || echo "$p"; done)
status=0
# The package puts the program in /usr/games, as Debian does for its section.
printf '%s\n' "$installed" | sed 's|^/usr/||' | sh "$here/check-files.sh" "$here/files.txt" games ||
  status=1
got=$(/usr/games/gorxsetup --version) || status=1
[ "$got" = "gorxsetup $version" ] || { echo "check-deb: --version said: $got"; status=1; }
echo "/usr/games/gorxsetup --version: $got"
page=$(man -w gorxsetup) || status=1
[ "$page" = /usr/share/man/man6/gorxsetup.6.gz ] || { echo "check-deb: man -w gorxsetup: $page"; status=1; }
desktop-file-validate /usr/share/applications/gorxsetup.desktop || status=1
appstreamcli validate --no-net --pedantic /usr/share/metainfo/org.example.gorxsetup.metainfo.xml || status=1
dpkg_wait dpkg -r "$name" >/dev/null
for p in $installed /usr/share/doc/$name; do
  [ -e "$p" ] && { echo "check-deb: left behind: $p"; status=1; }
done
dpkg-query -W -f='${Status}\n' "$name" 2>/dev/null | grep -q "installed" &&
  { echo "check-deb: dpkg still knows $name: $(dpkg-query -W -f='${Status}' "$name")"; status=1; }
[ $status = 0 ] && echo "check-deb: installed, started, removed cleanly"

sh "$here/lint.sh" "$deb" || status=1
exit $status
