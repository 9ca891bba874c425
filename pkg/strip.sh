#!/bin/sh
# The strip of a package's programs, as Debian's dh_strip does it: the
# compiler's .comment and .note go too.
exec strip --remove-section=.comment --remove-section=.note "$@"
