#!/bin/bash
# The game as a DOS program, started in the DOS emulator from the main menu:
# its command tail is the argument vector, the sound card it finds in BLASTER
# and ULTRASND is the one the setup chose, -cdrom puts the game on D:, it
# starts on a clear screen, and its directory is the one of that name,
# whatever the name holds and however long it is.
. "$(dirname "$0")/lib.sh" "$1" "$2"
dos_game gorx2.exe
export GORX_DRIVE_C="$GAME/drive_c"

# One start of the game: default.cfg holds $1, the utility gets the rest;
# $KEYS start the game.  Leaves the emulator's screen and the stub's file.
play() {
  new_server
  printf '%b' "$1" > "$GAME/default.cfg"
  shift
  rm -f "$GAME/STUB.TXT" "$GORX_DRIVE_C/STUB.TXT"
  start "$@"
  wait_for "Menu Principal"
  keys $KEYS
  [ "$(exit_status)" = 0 ] || fail "exit status"
}
expect() { # file, line
  grep -qxF -- "$2"$'\r' "$1" || fail "no \"$2\" in $1: $(cat "$1")"
}

KEYS="$(rep Down 4) Enter"
play 'snd_musicdevice 3\nsnd_sfxdevice 3\nsnd_sbport 0x240\nsnd_sbirq 7\nsnd_sbdma 3\n' -config default.cfg -x
wait_file "$GAME/STUB.TXT"
expect "$GAME/STUB.TXT" "TAIL=[ -config default.cfg -x]"
expect "$GAME/STUB.TXT" "BLASTER=A240 I7 D3 H5 T6"
expect "$GAME/STUB.TXT" "ULTRASND="
expect "$GAME/STUB.TXT" "DRIVE=C"
expect "$GAME/STUB.TXT" "SCREEN=clear"
[ "$(grep -c $'\r$' "$GAME/default.cfg")" = 44 ] || fail "the file is saved before the launch"
grep -q -- '-icanon' "$GAME/stty-after.txt" && fail "terminal left raw"

play 'snd_musicdevice 5\nsnd_sfxdevice 5\nsnd_sbport 0x260\nsnd_sbirq 11\nsnd_sbdma 1\n'
wait_file "$GAME/STUB.TXT"
expect "$GAME/STUB.TXT" "TAIL=[]"
expect "$GAME/STUB.TXT" "BLASTER="
expect "$GAME/STUB.TXT" "ULTRASND=260,1,1,11,11"

# The warp, with no card at all.
KEYS="F1 Down Enter $(rep Down 14) Enter"
play 'snd_musicdevice 0\nsnd_sfxdevice 0\n' -x
wait_file "$GAME/STUB.TXT"
expect "$GAME/STUB.TXT" "TAIL=[ -respawn -warp 13 13 -x]"
expect "$GAME/STUB.TXT" "BLASTER="
expect "$GAME/STUB.TXT" "ULTRASND="

# -cdrom: the configuration on drive C:, the game started from D:.
KEYS="$(rep Down 4) Enter"
mkdir -p "$GORX_DRIVE_C/gorxdata" && : > "$GORX_DRIVE_C/gorxdata/default.cfg"
play '' -cdrom
wait_file "$GORX_DRIVE_C/STUB.TXT"
expect "$GORX_DRIVE_C/STUB.TXT" "TAIL=[ -cdrom]"
expect "$GORX_DRIVE_C/STUB.TXT" "DRIVE=D"
[ "$(grep -c $'\r$' "$GORX_DRIVE_C/gorxdata/default.cfg")" = 44 ] || fail "the configuration is saved on drive C:"
[ -e "$GAME/STUB.TXT" ] && fail "the game's directory is a CD-ROM"

# Directories named with what the emulator's batch lines would expand or
# end at, and longer than its own buffers: the game's, drive C:'s and the
# player's dosbox.conf, each reached as it is named.  Not in a sandbox: it
# is handed the names, which its mount cannot take with a quote, nor as
# long (test_sandbox has a directory named with %, and one with a quote).
if [ -n "${GORX_DOSBOX_SANDBOX:-}" ]; then
  echo "names with quotes and of 324 characters: not for a sandboxed emulator"
  echo ok
  exit 0
fi
TOP=$GAME
trap 'GAME=$TOP cleanup' EXIT
long=$(printf 'n%.0s' $(seq 1 200))
GAME="$TOP/GORX%20II \"2\"/100%gorx%x/$long/$long/$long"
mkdir -p "$GAME" "$TOP/GORX0II \"2\"/100x"
cp "$TOP/gorx2.exe" "$TOP/DOSBOX.CONF" "$GAME/"
cp "$TOP/gorx2.exe" "$TOP/GORX0II \"2\"/100x/" # where the name's %2 and %g would lead
KEYS="$(rep Down 4) Enter"
play '' -x
wait_file "$GAME/STUB.TXT"
expect "$GAME/STUB.TXT" "TAIL=[ -x]"
expect "$GAME/STUB.TXT" "SCREEN=clear"
export GORX_DRIVE_C="$GAME/drive %1 c"
mkdir -p "$GORX_DRIVE_C/gorxdata" && : > "$GORX_DRIVE_C/gorxdata/default.cfg"
play '' -cdrom
wait_file "$GORX_DRIVE_C/STUB.TXT"
expect "$GORX_DRIVE_C/STUB.TXT" "DRIVE=D"
[ -z "$(ls -A "$XDG_RUNTIME_DIR/gorxsetup")" ] || fail "left behind: $(ls -A "$XDG_RUNTIME_DIR/gorxsetup")"
echo ok
