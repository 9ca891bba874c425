#!/bin/sh
# catalogue.sh catches a catalogue that leaves a line untranslated: French
# with one translation taken out.
# Usage: tests/po/probe.sh SOURCE_DIR
set -u
probe=$(mktemp /tmp/gorxpo.XXXXXX)
trap 'rm -f "$probe"' EXIT
sed '/^msgid "TERM is not set"$/{n;s/.*/msgstr ""/}' "$1/po/fr.po" > "$probe"
sh "$1/tests/po/catalogue.sh" "$1" "$probe" 2>&1
