#!/bin/sh
# The packaging agrees with itself: debian/changelog, the AppStream releases
# and the manual page's footer are what CHANGELOG.md makes, the RPM recipe and
# the PKGBUILD carry its version (one version
# everywhere; CMake reads it there too), debian/copyright carries LICENSE and
# names source-tree paths only, the description says 80x23, HACKING's install
# lines are CI's, and the desktop entry and the AppStream metadata pass their
# validators.
# Usage: pkg/check-sources.sh SOURCE_DIR
set -eu
cd "$1"
status=0
bad() {
  echo "check-sources: $*"
  status=1
}

maint=$(sed -n 's/^Maintainer: //p' debian/control)
sh pkg/debchangelog.sh CHANGELOG.md gorxsetup "$maint" | cmp -s - debian/changelog ||
  bad "debian/changelog is not what CHANGELOG.md makes (make changelog)"
version=$(sed -n 's/^## \[\([0-9][^]]*\)\].*/\1/p' CHANGELOG.md | head -n 1)
[ "$(dpkg-parsechangelog -S Version)" = "$version" ] || bad "debian/changelog's version is not $version"
[ "$(sed -n 's/^Version: *//p' pkg/gorxsetup.rpmbuild)" = "$version" ] || bad "pkg/gorxsetup.rpmbuild's Version is not $version"
[ "$(sed -n 's/^pkgver=//p' pkg/PKGBUILD)" = "$version" ] || bad "pkg/PKGBUILD's pkgver is not $version"
grep -q "^\* .* - $version-1\$" pkg/gorxsetup.rpmbuild || bad "pkg/gorxsetup.rpmbuild's %changelog has no entry for $version"
tmp=$(mktemp -d)
cp data/org.example.gorxsetup.metainfo.xml doc/gorxsetup.6 "$tmp"
sh pkg/releases.sh CHANGELOG.md "$tmp/org.example.gorxsetup.metainfo.xml" "$tmp/gorxsetup.6"
cmp -s "$tmp/org.example.gorxsetup.metainfo.xml" data/org.example.gorxsetup.metainfo.xml ||
  bad "the AppStream releases are not CHANGELOG.md's (make changelog)"
cmp -s "$tmp/gorxsetup.6" doc/gorxsetup.6 || bad "the manual page's footer is not CHANGELOG.md's release (make changelog)"
rm -rf "$tmp"

# The licence as LICENSE has it, one space in, an empty line as " .".
sed -n '/^Permission is hereby/,$p' LICENSE | sed 's/^$/./; s/^/ /' >/tmp/gorxlicence.$$
sed -n '/^License: Expat$/,/^$/p' debian/copyright | sed '1d; /^$/d' | cmp -s - /tmp/gorxlicence.$$ ||
  bad "debian/copyright's Expat text is not LICENSE's"
rm -f /tmp/gorxlicence.$$
grep -E '^Files:.* /' debian/copyright && bad "debian/copyright names a path outside the tree"
# HACKING's install lines are what CI installs.
[ "$(sed -n 's/^need //p' .ci/run | sort)" = "$(sed -n 's/^    sudo apt-get install \([^.]\)/\1/p' HACKING.md | sort)" ] ||
  bad "HACKING's apt-get install lines are not .ci/run's need lines"
# The player's one line in README installs nothing CI does not.
for p in $(sed -n 's/^    sudo apt-get install \([^.]\)/\1/p' README.md); do
  sed -n 's/^need //p' .ci/run | tr ' ' '\n' | grep -qxF "$p" || bad "README installs $p, which CI does not"
done
grep -q 'at least 80x23' debian/control || bad "the description does not say 80x23"
grep -q '80x25' debian/control && bad "the description says 80x25"

if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate data/gorxsetup.desktop || bad "desktop-file-validate"
else
  echo "check-sources: no desktop-file-validate (desktop-file-utils)"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net --pedantic data/org.example.gorxsetup.metainfo.xml || bad "appstreamcli"
else
  echo "check-sources: no appstreamcli (appstream)"
fi
[ $status = 0 ] && echo "check-sources: version $version, packaging consistent"
exit $status
