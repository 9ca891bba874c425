#!/bin/sh
# The platform's wings as their #include lines show them: a file of a wing
# includes headers of the core ("platform/NAME.h") and of the wings it may
# use ("platform/WING/NAME.h") only, so that a header-only type or table
# taken from a wing it may not use is caught as well as a call.
# Usage: wingincludes.sh ROOT WING=FILE[,FILE...]@USES[,USES...] ...
# (files relative to ROOT).  Prints each include of a wing the file may not
# use, and fails if there is one.
set -eu
root=$1
shift
wings=""
for arg in "$@"; do
  wings="$wings ${arg%%=*}"
done
bad=0
for arg in "$@"; do
  wing=${arg%%=*}
  rest=${arg#*=}
  uses=",${rest#*@},"
  for file in $(echo "${rest%%@*}" | tr ',' ' '); do
    # shellcheck disable=SC2013 # include paths hold no blanks
    for inc in $(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\(platform\/[^"]*\)".*/\1/p' "$root/$file"); do
      of=$(echo "$inc" | cut -d/ -f2)
      case " $wings " in
      *" $of "*) ;;
      *) of=core ;;
      esac
      [ "$of" = "$wing" ] && continue
      case "$uses" in
      *",$of,"*) continue ;;
      esac
      echo "$file ($wing) includes $inc, of $of, which it may not use"
      bad=1
    done
  done
done
exit $bad
