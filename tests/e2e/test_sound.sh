#!/bin/bash
# The card the player chose, heard: for each sound device the game is a DOS
# stand-in that plays a tone on every card it finds, started from the main
# menu in the emulator with SDL's disk audio; the pitches in what it played
# are the chosen card's, and with no device there is silence.  Prints what
# each device played.
. "$(dirname "$0")/lib.sh" "$1" "$2"
dos_game
[ -f "$DOS/tone.exe" ] || { echo "nasm missing: skipped"; exit 77; }
# The tones tone.exe plays: the Sound Blaster's 8-bit DMA block and its
# 16-bit one, the UltraSound's voice, the FM chip, the PC speaker, the
# MPU-401's General MIDI note.
TONES="sb=625 sb16=714 gus=1378 opl=1000 speaker=1999 midi=440"
# The MIDI is heard where the engine has a synthesizer inside (dosbox-staging,
# DOSBox-X) and a General MIDI SoundFont is installed; with dosbox 0.74 and
# no synthesizer running it is silent, and the launch says how to get one.
synth=""
# shellcheck disable=SC2086
case $($GORX_ENGINE --version 2>&1 | head -n 3) in
  *[Ss]taging* | *DOSBox-X*)
    for font in /usr/share/sounds/sf2/FluidR3_GM.sf2 /usr/share/sounds/sf2/default-GM.sf2; do
      [ -f "$font" ] && synth=inside
    done
    ;;
esac

# A device: what it is | default.cfg's snd_musicdevice, snd_sfxdevice,
# snd_sbport, snd_sbirq, snd_sbdma | the tones heard ("silence": none) |
# a line the stand-in wrote, the variable it found.  The Sound Blaster
# rows go through every port, IRQ and DMA channel the setup offers; "midi"
# is heard only with a synthesizer.
devices=(
  "Sound Blaster 210 (stays at 220), IRQ 2, DMA 0|3 3 0x210 2 0|sb sb16 opl|BLASTER=A220 I2 D0 H5 T6"
  "Sound Blaster 220, IRQ 5, DMA 1|3 3 0x220 5 1|sb sb16 opl|BLASTER=A220 I5 D1 H5 T6"
  "Sound Blaster 230 (stays at 220), IRQ 7, DMA 3|3 3 0x230 7 3|sb sb16 opl|BLASTER=A220 I7 D3 H5 T6"
  "Sound Blaster 240, IRQ 2, DMA 5|3 3 0x240 2 5|sb sb16 opl|BLASTER=A240 I2 D1 H5 T6"
  "Sound Blaster 250 (stays at 220), IRQ 5, DMA 6|3 3 0x250 5 6|sb sb16 opl|BLASTER=A220 I5 D1 H6 T6"
  "Sound Blaster 260, IRQ 7, DMA 7|3 3 0x260 7 7|sb sb16 opl|BLASTER=A260 I7 D1 H7 T6"
  "Sound Blaster 280, IRQ 5, DMA 1|3 3 0x280 5 1|sb sb16 opl|BLASTER=A280 I5 D1 H5 T6"
  "Sound Blaster for effects only|0 3 0x220 5 1|sb sb16 opl|BLASTER=A220 I5 D1 H5 T6"
  "Pro Audio Spectrum: SB Pro 2|4 4 0x220 7 3|sb opl|BLASTER=A220 I7 D3 T4"
  "Pro Audio Spectrum, DMA 5 (stays on 1)|4 4 0x240 5 5|sb opl|BLASTER=A240 I5 D1 T4"
  "Sound Blaster AWE32: its SB16|9 0 0x220 5 1|sb sb16 opl midi|BLASTER=A220 I5 D1 H5 T6"
  "Adlib|2 0 0x220 5 1|opl|BLASTER="
  "Gravis UltraSound 240|5 5 0x240 11 1|gus|ULTRASND=240,1,1,11,11"
  "Gravis UltraSound 260, DMA 5|5 5 0x260 7 5|gus|ULTRASND=260,5,5,7,7"
  "Haut-parleur PC|0 1 0x220 5 1|speaker|BLASTER="
  "General MIDI|8 0 0x220 5 1|midi|BLASTER="
  "Sound Canvas|7 0 0x220 5 1|midi|ULTRASND="
  "WaveBlaster|6 0 0x220 5 1|midi|BLASTER="
  "AUCUNE|0 0 0x220 5 1|silence|ULTRASND="
)
# What device $1 is to be heard as: its tones, sorted, "midi" only with a
# synthesizer, "silence" for none.
wanted() {
  local want
  IFS='|' read -r _ _ want _ <<< "${devices[$1]}"
  [ -n "$synth" ] || want=${want/midi/}
  want=$(tr ' ' '\n' <<< "$want" | grep . | sort | tr '\n' ' ')
  echo "${want:-silence }"
}

# Device $1 in a directory of its own: the game started from the main
# menu, the emulator's sound in audio.raw, the tones found in heard.txt.
play() {
  local n=$1 cfg
  IFS='|' read -r _ cfg _ _ <<< "${devices[n]}"
  GAME=$GAME/device$n
  T="tmux -L $SOCK-device$n"
  trap '$T kill-server 2>/dev/null || true' EXIT
  mkdir -p "$GAME/home"
  cp "$DOS/tone.exe" "$GAME/gorx2.exe"
  # shellcheck disable=SC2086
  printf 'snd_musicdevice %s\nsnd_sfxdevice %s\nsnd_sbport %s\nsnd_sbirq %s\nsnd_sbdma %s\n' $cfg > "$GAME/default.cfg"
  # The player's dosbox.conf: the mixer the disk driver is paced for (a
  # block of 1024 frames every 23 ms keeps the emulator's time).
  printf '[mixer]\r\nrate=44100\r\nblocksize=1024\r\n' > "$GAME/dosbox.conf"
  export HOME=$GAME$HOMES XDG_STATE_HOME=$GAME/.state SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$GAME/audio.raw SDL_DISKAUDIODELAY=23 \
    GORX_SEQ_CLIENTS=$GAME/no-sequencer
  start
  wait_for "Menu Principal" 200
  # shellcheck disable=SC2046
  keys $(rep Down 4) Enter
  wait_for "[exit " 400
  $T capture-pane -p -S -200 -t e2e > "$GAME/pane.txt"
  # shellcheck disable=SC2086
  python3 "$SRC/tests/e2e/tone.py" "$GAME/audio.raw" $TONES > "$GAME/heard.txt"
}

# Six emulators at a time, their tmux servers started a moment apart (at
# the same instant one may fail to start).
pids=()
for n in "${!devices[@]}"; do
  play "$n" > "$GAME/device$n.log" 2>&1 &
  pids+=($!)
  sleep 0.3
  if [ $(((n + 1) % 6)) = 0 ]; then
    wait "${pids[@]}" || true
    pids=()
  fi
done
wait "${pids[@]}" || true

# Whether device $1 was heard as it should be.
heard_right() {
  [ -s "$GAME/device$1/heard.txt" ] &&
    [ "$(cut -d' ' -f1 "$GAME/device$1/heard.txt" | sort | tr '\n' ' ')" = "$(wanted "$1")" ]
}
# A machine too busy to feed the disk driver in time garbles what it
# writes: a device not heard right is played once more, alone.
for n in "${!devices[@]}"; do
  heard_right "$n" && continue
  echo "again, alone: ${devices[n]%%|*}"
  rm -rf "$GAME/device$n"
  (play "$n") > "$GAME/device$n.log" 2>&1 || true
done

bad=0
# An engine whose Sound Blaster has no IRQ 2 is given the AT's IRQ 9 for
# it, which reaches IRQ 2's vector: BLASTER names 9.
irq2=""
case $($GORX_ENGINE --version 2>&1 | head -n 3) in *[Ss]taging* | *DOSBox-X*) irq2=9 ;; esac
for n in "${!devices[@]}"; do
  IFS='|' read -r name _ _ line <<< "${devices[n]}"
  want=$(wanted "$n")
  dir=$GAME/device$n
  if [ ! -s "$dir/heard.txt" ]; then
    echo "FAIL: $name: nothing played: $(cat "$GAME/device$n.log")" >&2
    bad=1
    continue
  fi
  heard=$(cut -d' ' -f1 "$dir/heard.txt" | sort | tr '\n' ' ')
  found=$(tr '\n' ' ' < "$dir/heard.txt")
  printf '%-48s %s\n' "$name" "$found"
  if [ "$heard" != "$want" ]; then
    echo "FAIL: $name: heard \"$found\", not $want" >&2
    bad=1
  fi
  # The line it found, and with a Sound Blaster the end of its block told
  # on the IRQ that line names.
  [ -n "$irq2" ] && line=${line/ I2 / I$irq2 }
  lines=("$line")
  case " $want " in *" sb "*) lines+=("SB: IRQ came") ;; esac
  case " $want " in *" sb16 "*) lines+=("SB16: IRQ came") ;; esac
  # An engine may add the MPU-401's port to BLASTER (P330), as a real
  # card's set-up does.
  for l in "${lines[@]}"; do
    if ! sed 's/ P[0-9]* / /' "$dir/TONE.TXT" 2>/dev/null | grep -qxF -- "$l"$'\r'; then
      echo "FAIL: $name: no \"$l\" in $(cat "$dir/TONE.TXT" "$GAME/device$n.log" 2>&1)" >&2
      bad=1
    fi
  done
done
# No synthesizer for the MIDI devices: the launch said how to get one.
for n in "${!devices[@]}"; do
  [ -z "$synth" ] || break
  case ${devices[n]} in "General MIDI"* | "Sound Canvas"* | WaveBlaster* | *AWE32*) ;; *) continue ;; esac
  grep -qF "gorxsetup: no software synthesizer runs for the MIDI music" "$GAME/device$n/pane.txt" ||
    { echo "FAIL: no word of a synthesizer in: $(cat "$GAME/device$n/pane.txt")" >&2; bad=1; }
done
[ "$bad" = 0 ] || exit 1
echo ok
