#!/bin/bash
# The game in a sandboxed emulator, run as a Flatpak runs one (sandbox.sh):
# it inherits no descriptor, has a /tmp of its own and no XDG_RUNTIME_DIR,
# and sees the player's home read-write and the rest read-only.  Started
# from a game directory in that home, the game runs, on the card as set.
. "$(dirname "$0")/lib.sh" "$1" "$2"
dos_game
command -v bwrap >/dev/null || { echo "no bwrap (bubblewrap): skipped"; exit 77; }
if ! why=$(bwrap --ro-bind / / --dev /dev --unshare-pid --proc /proc true 2>&1); then
  echo "bwrap cannot make a sandbox here: $why: skipped"
  exit 77
fi
export GORX_DOSBOX="$SRC/tests/e2e/sandbox.sh $GORX_ENGINE"
dir="$HOME/Jeux/GORX II"
mkdir -p "$dir"
cp "$DOS/gorx2.exe" "$GAME/DOSBOX.CONF" "$dir/"
printf 'snd_musicdevice 3\nsnd_sfxdevice 3\nsnd_sbport 0x240\nsnd_sbirq 7\nsnd_sbdma 3\n' > "$dir/default.cfg"
GAME=$dir start -x
wait_for "Menu Principal"
keys $(rep Down 4) Enter
wait_for "[exit " 400
[ -s "$dir/STUB.TXT" ] ||
  fail "the game never ran; the emulator said: $($T capture-pane -p -J -S -200 -t e2e | grep -v '^$' | tail -n 12)"
for line in "TAIL=[ -x]" "BLASTER=A240 I7 D3 H5 T6" "DRIVE=C"; do
  grep -qxF -- "$line"$'\r' "$dir/STUB.TXT" || fail "no \"$line\" in $(cat "$dir/STUB.TXT")"
done
[ "$(exit_status)" = 0 ] || fail "exit status"
echo ok
