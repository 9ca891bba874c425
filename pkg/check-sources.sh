#!/bin/sh
# The packaging agrees with itself: debian/changelog is what CHANGELOG.md
# makes, one version everywhere (CMake, the changelogs, the AppStream
# releases), debian/copyright carries LICENSE and names source-tree paths
# only, the description says 80x23, and the desktop entry and the AppStream
# metadata pass their validators.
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
version=$(sed -n 's/^project(gorxsetup VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ "$(dpkg-parsechangelog -S Version)" = "$version" ] || bad "debian/changelog's version is not $version"
released=$(sed -n 's/^## \[\([0-9][^]]*\)\].*/\1/p' CHANGELOG.md)
listed=$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' data/org.example.gorxsetup.metainfo.xml)
[ "$released" = "$listed" ] || bad "AppStream releases $(echo $listed), CHANGELOG.md $(echo $released)"

# The licence as LICENSE has it, one space in, an empty line as " .".
sed -n '/^Permission is hereby/,$p' LICENSE | sed 's/^$/./; s/^/ /' >/tmp/gorxlicence.$$
sed -n '/^License: Expat/,/^$/p' debian/copyright | sed '1d; /^$/d' | cmp -s - /tmp/gorxlicence.$$ ||
  bad "debian/copyright's Expat text is not LICENSE's"
rm -f /tmp/gorxlicence.$$
grep -E '^Files:.* /' debian/copyright && bad "debian/copyright names a path outside the tree"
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
