#!/bin/bash
# The manual page says what the program does: its ENVIRONMENT names every
# variable the program reads (the settings record's table and getenv calls,
# and the DOS programs' variables read with DosGetEnv), no more; FILES
# names what an installation puts beside the program; the footer carries the
# version; SEE ALSO is there, as --help points to the page; groff finds
# nothing to warn about, with every warning on, and no line runs words
# together.
set -eu
SRC=$(readlink -f "$2")
PAGE=$SRC/doc/gorxsetup.6
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

read_vars=$({
  grep -hoE '(\{|getenv\()"[A-Za-z_][A-Za-z_0-9]*"' "$SRC/src/platform/settings.cpp"
  grep -rhoE 'DosGetEnv\("[A-Za-z_][A-Za-z_0-9]*"' "$SRC/src"
} | sed -E 's/.*"(.*)"/\1/' | sort -u)
# The settings record is the one place the environment is read.
others=$(grep -rlE 'getenv\(' "$SRC/src" | grep -vE '/platform/(settings|dos/dosfile)\.cpp$' || true)
[ -z "$others" ] || fail "the environment is read outside the settings record: $(echo $others)"
# The tags of ENVIRONMENT's entries: the line after each .TP, "A\fR, \fBB" split.
listed=$(awk '/^\.SH/ { env = ($2 == "ENVIRONMENT") } env && tag { print; tag = 0 } env && /^\.TP/ { tag = 1 }' "$PAGE" |
  sed -E 's/^\.B //; s/\\f[BRI]//g' | tr ',' '\n' | tr -d ' ' | grep . | sort -u)
missing=$(comm -23 <(echo "$read_vars") <(echo "$listed"))
extra=$(comm -13 <(echo "$read_vars") <(echo "$listed"))
[ -z "$missing" ] || fail "read but not under ENVIRONMENT: $(echo $missing)"
[ -z "$extra" ] || fail "under ENVIRONMENT but never read: $(echo $extra)"

version=$(sed -n 's/^## \[\([0-9][^]]*\)\].*/\1/p' "$SRC/CHANGELOG.md" | head -n 1)
grep -qxF ".TH GORXSETUP 6 \"$(sed -nE 's/^\.TH GORXSETUP 6 "([^"]*)".*/\1/p' "$PAGE")\" \"gorxsetup $version\" \"Games\"" "$PAGE" ||
  fail "the footer does not carry version $version"
grep -q '^\.SH SEE ALSO' "$PAGE" || fail "no SEE ALSO"
files=$(awk '/^\.SH/ { f = ($2 == "FILES") } f' "$PAGE")
for f in gorxsetup-window gorxsetup.desktop gorxsetup/gamedir default.cfg; do
  grep -qF "$f" <<<"$files" || fail "FILES does not name $f"
done
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$PAGE" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "groff: $warnings"
warnings=$(groff -man -ww -z "$PAGE" 2>&1)
[ -z "$warnings" ] || fail "groff -ww: $warnings"
# .BR and its kin join their arguments without a blank: more than three of
# them is prose run together ("Tc),thenearest").
joined=$(grep -E '^\.(BR|RB|BI|IB|IR|RI) ' "$PAGE" | awk '{ q = $0; gsub(/"[^"]*"/, "q", q) } split(q, a) > 4') || true
[ -z "$joined" ] || fail "words run together: $joined"
echo "ENVIRONMENT: $(echo $listed)"
echo ok
