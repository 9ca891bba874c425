#!/bin/sh
# The catalogues in step with the program: the template is what xgettext
# finds in the sources now, and each language's catalogue translates every
# line of it (none missing, none fuzzy, none left over) with the same
# conversions (msgfmt --check).
# Usage: tests/po/catalogue.sh SOURCE_DIR [PO...]   (every po/*.po by default)
set -eu
src=$1
shift
command -v xgettext >/dev/null && command -v msgcmp >/dev/null || { echo "gettext's tools missing: skipped"; exit 77; }
[ $# -gt 0 ] || set -- "$src"/po/*.po
fresh=$(mktemp /tmp/gorxpot.XXXXXX)
trap 'rm -f "$fresh"' EXIT
sh "$src/po/extract.sh" > "$fresh"
status=0
if ! diff -u "$src/po/gorxsetup.pot" "$fresh" >&2; then
  echo "po/gorxsetup.pot is not what the sources hold: make pot, then translate the new lines" >&2
  status=1
fi
for po in "$@"; do
  # Every line of the program translated (msgcmp counts a fuzzy or empty
  # translation as missing), and nothing the program no longer says.
  msgcmp "$po" "$fresh" || status=1
  msgcmp --use-untranslated "$fresh" "$po" || status=1
  stats=$(LC_ALL=C msgfmt --check --statistics -o /dev/null "$po" 2>&1) || { echo "$stats" >&2; status=1; }
  case $stats in
  *fuzzy* | *untranslated*) echo "$po: $stats" >&2; status=1 ;;
  esac
done
exit $status
