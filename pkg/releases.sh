#!/bin/sh
# Writes the releases of CHANGELOG.md where else they are told: the AppStream
# metadata's <releases>, newest first, and the manual page's footer, the
# newest release's version and month.
# Usage: pkg/releases.sh CHANGELOG.md METAINFO.xml MANUAL_PAGE
set -eu
log=$1 meta=$2 page=$3
releases=$(sed -n 's/^## \[\([0-9][^]]*\)\] - \([0-9-]*\).*/\1 \2/p' "$log")
[ -n "$releases" ] || { echo "releases: no release in $log" >&2; exit 1; }
set -- $releases
month=$(LC_ALL=C date -u -d "$2" '+%B %Y')
printf '%s\n' "$releases" | awk -v file="$meta" '
  { rel = rel sprintf("    <release version=\"%s\" date=\"%s\"/>\n", $1, $2) }
  END {
    while ((getline line < file) > 0) {
      if (line ~ /<\/releases>/) skip = 0
      if (!skip) print line
      if (line ~ /<releases>/) { printf "%s", rel; skip = 1 }
    }
  }' >"$meta.new"
mv "$meta.new" "$meta"
sed -i "s|^\\.TH GORXSETUP 6 \"[^\"]*\" \"gorxsetup [^\"]*\"|.TH GORXSETUP 6 \"$month\" \"gorxsetup $1\"|" "$page"
