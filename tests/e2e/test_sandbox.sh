#!/bin/bash
# The game in a sandboxed emulator, run as a Flatpak runs one (sandbox.sh):
# it inherits no descriptor, has a /tmp of its own and no XDG_RUNTIME_DIR,
# and sees the player's home read-write and the rest read-only.  Declared
# sandboxed (GORX_DOSBOX_SANDBOX), started from a game directory in that
# home, the game runs on the card as set; from one outside the home, or not
# declared, or from a directory whose name the emulator's mount cannot
# take, it either runs so or the start is told: one line of the setup's and
# a status that is not 0, never a silent end.
. "$(dirname "$0")/lib.sh" "$1" "$2"
dos_game
command -v bwrap >/dev/null || { echo "no bwrap (bubblewrap): skipped"; exit 77; }
if ! why=$(bwrap --ro-bind / / --dev /dev --unshare-pid --proc /proc true 2>&1); then
  echo "bwrap cannot make a sandbox here: $why: skipped"
  exit 77
fi
export GORX_DOSBOX="$SRC/tests/e2e/sandbox.sh $GORX_ENGINE" XDG_STATE_HOME=$HOME/.local/state

# The game started from directory $1, GORX_DOSBOX_SANDBOX=$2; leaves the
# pane's text in pane.txt there.
launch() {
  local dir=$1
  export GORX_DOSBOX_SANDBOX=$2
  new_server
  mkdir -p "$dir"
  cp "$DOS/gorx2.exe" "$GAME/DOSBOX.CONF" "$dir/"
  printf 'snd_musicdevice 3\nsnd_sfxdevice 3\nsnd_sbport 0x240\nsnd_sbirq 7\nsnd_sbdma 3\n' > "$dir/default.cfg"
  GAME=$dir start -x
  wait_for "Menu Principal"
  # shellcheck disable=SC2046
  keys $(rep Down 4) Enter
  wait_for "[exit " 400
  $T capture-pane -p -J -S -300 -t e2e | grep -v '^$' > "$dir/pane.txt"
}
ran_as_set() {
  for line in "TAIL=[ -x]" "BLASTER=A240 I7 D3 H5 T6" "DRIVE=C" "SCREEN=clear"; do
    grep -qxF -- "$line"$'\r' "$1/STUB.TXT" || fail "no \"$line\" in $(cat "$1/STUB.TXT")"
  done
  [ "$(exit_status)" = 0 ] || fail "exit status"
  echo "${1#"$HOME"/}: ran, $(grep BLASTER "$1/STUB.TXT" | tr -d '\r'), status 0"
}
# The game ran as set, or the start was told.
ran_or_told() {
  [ -s "$1/STUB.TXT" ] && { ran_as_set "$1"; return; }
  [ "$(exit_status)" != 0 ] || fail "the game never ran, and the status is 0: $(tail -n 12 "$1/pane.txt")"
  grep -q '^gorxsetup: ' "$1/pane.txt" || fail "the game never ran, and nothing says so: $(tail -n 12 "$1/pane.txt")"
  echo "${1#"$HOME"/}: told, status $(exit_status): $(grep '^gorxsetup: ' "$1/pane.txt" | head -n 1)"
}

dir="$HOME/Jeux/GORX%20II/100%gorx%x"
launch "$dir" 1
[ -s "$dir/STUB.TXT" ] ||
  fail "the game never ran; the emulator said: $(tail -n 12 "$dir/pane.txt")"
ran_as_set "$dir"
launch "$HOME/Jeux/GORX sans" ""
ran_or_told "$HOME/Jeux/GORX sans"
launch "$HOME/Jeux/GORX \"2\"" 1
ran_or_told "$HOME/Jeux/GORX \"2\""
launch "$GAME/hors du home" 1
ran_or_told "$GAME/hors du home"
echo ok
