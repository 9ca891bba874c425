#!/bin/bash
# A save in place (default.cfg has a second name), the program killed at the
# moment it cuts the file to the new length (strace's fault injection, as a
# crash or an OOM kill would): the file reads as the new configuration, never
# the new text with the old one's tail.
. "$(dirname "$0")/lib.sh" "$1" "$2"
command -v strace >/dev/null || { echo "strace missing: skipped"; exit 77; }
strace -o /dev/null true 2>/dev/null || { echo "strace cannot trace here: skipped"; exit 77; }
{
  printf 'snd_musicdevice 5\r\n'
  for i in $(seq 1 200); do printf '; the player'"'"'s note %d, longer than what a save writes\r\n' "$i"; done
} > "$GAME/default.cfg"
ln "$GAME/default.cfg" "$GAME/other.cfg"
cp "$GAME/default.cfg" "$GAME/before.cfg"
cat > "$GAME/killed.sh" <<EOS
#!/bin/sh
exec strace -f -o /dev/null -e trace=ftruncate -e inject=ftruncate:signal=SIGKILL:when=1 '$BIN' "\$@"
EOS
chmod +x "$GAME/killed.sh"
BIN=$GAME/killed.sh
start
wait_for "Menu Principal"
keys Escape
wait_for "avant de quitter?"
keys Enter
status=$(exit_status)
[ "$status" != 0 ] || fail "the save was not killed"
python3 - "$GAME/other.cfg" "$GAME/before.cfg" <<'EOS' || fail "the killed save mixed old and new"
import sys
left, old = (open(p, 'rb').read() for p in sys.argv[1:])
end = left.find(b'\x1a')
new, pad = (left, b'') if end < 0 else (left[:end], left[end:])
ok = left == old or (new.startswith(b'mouse_sensitivity') and b'note' not in new and pad.strip(b'\x1a') == b'')
if not ok:
    print(len(left), 'bytes:', left[:60], '...', left[-60:])
sys.exit(0 if ok else 1)
EOS
echo ok
