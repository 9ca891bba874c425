#!/bin/sh
# Builds the RPM packages of pkg/gorxsetup.rpmbuild (the file rpmbuild
# reads) from the source tree into OUT (rpmbuild -bb, --nodeps: the
# BuildRequires name Fedora's packages), lists what each holds and has
# rpmlint judge them and that file (pkg/rpmlint.toml): an error fails.
# Usage: pkg/build-rpm.sh SOURCE_TREE OUT
set -eu
src=$(readlink -f "$1")
mkdir -p "$2"
out=$(readlink -f "$2")
version=$(sed -n 's/^Version: *//p' "$src/pkg/gorxsetup.rpmbuild")
rm -rf "$out/rpmbuild"
mkdir -p "$out/rpmbuild/SOURCES" "$out/rpmbuild/SPECS"
# rpmlint knows the file by the name RPM gives such files.
recipe=$out/rpmbuild/SPECS/gorxsetup.spec
cp "$src/pkg/gorxsetup.rpmbuild" "$recipe"
(cd "$src" && tar --exclude='./build*' --exclude=./.git --transform "s|^\\.|gorxsetup-$version|" -czf \
  "$out/rpmbuild/SOURCES/gorxsetup-$version.tar.gz" .)
echo "rpmbuild -bb --nodeps pkg/gorxsetup.rpmbuild"
packager=$(sed -n 's/^Maintainer: //p' "$src/debian/control")
rpmbuild -bb --nodeps --define "_topdir $out/rpmbuild" --define "packager $packager" "$recipe" >"$out/rpmbuild.log" 2>&1 ||
  { tail -n 40 "$out/rpmbuild.log"; exit 1; }
rpms=$(find "$out/rpmbuild/RPMS" -name '*.rpm' ! -name '*-debug*' | sort)
for rpm in $rpms; do
  echo "$(basename "$rpm"):"
  rpm -qlp "$rpm" | sed 's/^/  /'
  echo "  requires: $(rpm -qp --requires "$rpm" | grep -v '^rpmlib(' | tr '\n' ' ')"
done
echo "rpmlint:"
# rpmlint's exit status counts its warnings too: its summary line says
# how many errors there were.
report=$(rpmlint -c "$src/pkg/rpmlint.toml" "$recipe" $rpms 2>&1) || true
printf '%s\n' "$report" | sed 's/^/  /'
printf '%s\n' "$report" | grep -qE '[0-9]+ packages and [0-9]+ specfiles? checked; 0 errors' ||
  { echo "build-rpm: rpmlint reports errors"; exit 1; }
