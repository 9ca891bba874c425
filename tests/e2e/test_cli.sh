#!/bin/bash
# --version and --help alone: answered on standard output without a
# terminal, or a write error said. Anywhere else they are the game's arguments like any other.
. "$(dirname "$0")/lib.sh" "$1" "$2"
cd "$GAME"

version=$(sed -n 's/^## \[\([0-9][^]]*\)\].*/\1/p' "$SRC/CHANGELOG.md" | head -n 1)
out=$("$BIN" --version < /dev/null 2> err.txt) || fail "--version: status $?"
[ "$out" = "gorxsetup $version" ] || fail "--version said: $out"
out=$("$BIN" --help < /dev/null 2>> err.txt) || fail "--help: status $?"
[ "$(printf '%s\n' "$out" | head -n 1)" = "Usage: gorxsetup [-config FILE] [-cdrom] [ARGUMENT...]" ] ||
  fail "--help said: $out"
[ ! -s err.txt ] || fail "something on standard error: $(cat err.txt)"
# Where the answer cannot be written: said on standard error, status 1.
for arg in --version --help; do
  status=0
  "$BIN" $arg < /dev/null > /dev/full 2> err.txt || status=$?
  [ $status = 1 ] || fail "$arg > /dev/full: status $status"
  [ "$(cat err.txt)" = "gorxsetup: write error: No space left on device" ] || fail "$arg > /dev/full: $(cat err.txt)"
done
for args in "--version -x" "-x --help" "--help --help"; do
  "$BIN" $args < /dev/null > out.txt 2> err.txt && fail "$args: answered without a terminal"
  [ ! -s out.txt ] || fail "$args: $(cat out.txt)"
done
rm -f out.txt err.txt

stubs gorx2.exe
: > default.cfg
start --version -x --help
wait_for "Menu Principal"
keys Down Down Down Down Enter
[ "$(exit_status)" = 0 ] || fail "exit status"
printf 'gorx2.exe\n--version\n-x\n--help\n' | cmp -s - stub-argv.txt ||
  fail "argument vector: $(cat stub-argv.txt)"
echo ok
