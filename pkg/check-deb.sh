#!/bin/sh
# The Debian packages as a user meets them: the terminal package installed
# alone with dpkg -i, started from where it was installed, its manual page
# found by man, its program loading no SDL2 and saying, when a window is
# asked for, that the window program is missing; then the window package
# beside it, its window program found, its desktop entry and AppStream
# metadata passing their validators; the files of both checked against
# pkg/files.txt, both removed with dpkg -r leaving nothing behind.  Then
# lintian's verdict on each.  Needs root.
# Usage: pkg/check-deb.sh TERMINAL.deb WINDOW.deb
set -eu
deb=$(readlink -f "$1")
win=$(readlink -f "$2")
here=$(cd "$(dirname "$0")" && pwd)
name=$(dpkg-deb -f "$deb" Package)
winname=$(dpkg-deb -f "$win" Package)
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
files() { dpkg -L "$@" | while read -r p; do [ -d "$p" ] || echo "$p"; done; }

for p in "$name" "$winname"; do
  if dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed"; then
    echo "check-deb: $p is installed already; not touching it" >&2
    exit 1
  fi
done
status=0
dpkg_wait dpkg -i "$deb" >/dev/null
# The package puts the program in /usr/games, as Debian does for its section.
echo "$name alone:"
files "$name" | sed 's|^/usr/||' | sh "$here/check-files.sh" "$here/files.txt" games || status=1
got=$(/usr/games/gorxsetup --version) || status=1
[ "$got" = "gorxsetup $version" ] || { echo "check-deb: --version said: $got"; status=1; }
echo "/usr/games/gorxsetup --version: $got"
page=$(man -w gorxsetup) || status=1
[ "$page" = /usr/share/man/man6/gorxsetup.6.gz ] || { echo "check-deb: man -w gorxsetup: $page"; status=1; }
needed=$(objdump -p /usr/games/gorxsetup | sed -n 's/^ *NEEDED *//p' | tr '\n' ' ')
echo "/usr/games/gorxsetup needs: $needed"
case $needed in *SDL*) echo "check-deb: the terminal program links SDL2"; status=1 ;; esac
why=$(GORX_GAME_DIR=/ /usr/games/gorxsetup --window </dev/null 2>&1) && status=1
case $why in
*"gorxsetup-window: No such file or directory"*) echo "without $winname: $why" ;;
*) echo "check-deb: without $winname, --window said: $why"; status=1 ;;
esac

dpkg_wait dpkg -i "$win" >/dev/null
echo "$name and $winname:"
installed=$(files "$name" "$winname")
printf '%s\n' "$installed" | sed 's|^/usr/||' | sh "$here/check-files.sh" "$here/files.txt" games || status=1
for f in /usr/libexec/gorxsetup/gorxsetup-window /usr/share/applications/gorxsetup.desktop; do
  [ -e "$f" ] || { echo "check-deb: $winname has no $f"; status=1; }
done
why=$(env -u DISPLAY -u WAYLAND_DISPLAY GORX_GAME_DIR=/ /usr/games/gorxsetup --window </dev/null 2>&1) && status=1
case $why in
*"no window could be opened"*) echo "window program: found" ;;
*) echo "check-deb: with $winname, --window said: $why"; status=1 ;;
esac
desktop-file-validate /usr/share/applications/gorxsetup.desktop || status=1
appstreamcli validate --no-net --pedantic /usr/share/metainfo/org.example.gorxsetup.metainfo.xml || status=1

dpkg_wait dpkg -r "$winname" "$name" >/dev/null
for p in $installed /usr/share/doc/$name /usr/share/doc/$winname /usr/libexec/gorxsetup; do
  [ -e "$p" ] || [ -L "$p" ] && { echo "check-deb: left behind: $p"; status=1; }
done
for p in "$name" "$winname"; do
  dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q "installed" &&
    { echo "check-deb: dpkg still knows $p: $(dpkg-query -W -f='${Status}' "$p")"; status=1; }
done
[ $status = 0 ] && echo "check-deb: installed, started, removed cleanly"

sh "$here/lint.sh" "$deb" "$win" || status=1
exit $status
