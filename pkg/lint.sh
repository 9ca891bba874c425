#!/bin/sh
# lintian's verdict on packages (.deb, .dsc, .changes): every tag shown,
# pedantic ones too, and any tag fails.
# Usage: pkg/lint.sh FILE...
set -eu
report=$(lintian -EvIL +pedantic --tag-display-limit 0 "$@" 2>&1 | grep -v "running with root privileges") ||
  true
printf '%s\n' "$report"
if printf '%s\n' "$report" | grep -qE '^[EWIPX]: '; then
  echo "lint: lintian reports tags"
  exit 1
fi
