#!/bin/sh
# Builds the Arch Linux packages of pkg/PKGBUILD from the source tree into
# OUT with makepkg (--nodeps: its makedepends name Arch's packages), as
# nobody when run as root, since makepkg builds as a user only; lists what
# each package holds and depends on.
# Usage: pkg/build-arch.sh SOURCE_TREE OUT
set -eu
src=$(readlink -f "$1")
mkdir -p "$2"
out=$(readlink -f "$2")
version=$(sed -n 's/^pkgver=//p' "$src/pkg/PKGBUILD")
# Where nobody may reach it, whatever the path to OUT.
work=$(mktemp -d /tmp/gorxarch.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/pkg"
cp "$src/pkg/PKGBUILD" "$work/"
(cd "$src" && tar --exclude='./build*' --exclude=./.git --transform "s|^\\.|gorxsetup-$version|" -czf \
  "$work/gorxsetup-$version.tar.gz" .)
as=""
if [ "$(id -u)" = 0 ]; then
  chown -R nobody "$work"
  as="runuser -u nobody --"
fi
echo "makepkg --nodeps"
# makepkg looks for pacman even with --nodeps, which then never calls it:
# where there is none (a Debian machine), true stands in.
pacman=pacman
command -v pacman >/dev/null || pacman=true
(cd "$work" && $as env PACMAN=$pacman HOME="$work" BUILDDIR="$work/build" PKGDEST="$work/pkg" SRCDEST="$work" \
  LOGDEST="$work" makepkg --nodeps --noconfirm --noprogressbar >"$out/makepkg.log" 2>&1) ||
  { tail -n 40 "$out/makepkg.log"; exit 1; }
rm -rf "$out/makepkg"
mkdir -p "$out/makepkg"
cp "$work"/pkg/*.pkg.tar* "$out/makepkg/"
for p in "$out"/makepkg/*.pkg.tar*; do
  echo "$(basename "$p"):"
  bsdtar -tf "$p" | grep -v '^\.' | grep -v '/$' | sed 's/^/  /'
  echo "  $(bsdtar -xOf "$p" .PKGINFO | sed -n 's/^depend = //p' | tr '\n' ' ' | sed 's/^/depends: /')"
done
