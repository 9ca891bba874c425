#!/bin/bash
# Strange files where the program reads: each run reaches its first dialog
# within a second, answers Esc, quits with "Non" and gives the terminal back.
# Files that are not regular count as missing (the first-run music list);
# a file that is read opens the main menu.
. "$(dirname "$0")/lib.sh" "$1" "$2"

# Each case starts a new run in an empty game directory, on a tmux server
# of its own: one still going away cannot take the next session.
fresh() {
  new_server
  rm -rf "${GAME:?}"/* "$GAME"/.[!.]*
}

# Waits at most a second for the text, looking every 50 ms.
within_a_second() { wait_for "$1" 20; }

# Esc to the quit dialog, "Non", and the terminal as it was.
quit_without_saving() {
  keys Escape
  within_a_second "avant de quitter?"
  keys Down Enter
  [ "$(exit_status)" = 0 ] || fail "$1: exit status"
  grep -q -- '-icanon' "$GAME/stty-after.txt" && fail "$1: terminal left raw"
  return 0
}

# Ctrl-C in a menu: the end by SIGINT, nothing saved, the terminal as it was.
interrupt() {
  keys C-c
  [ "$(exit_status)" = 130 ] || fail "$1: exit status after Ctrl-C"
  grep -q -- '-icanon' "$GAME/stty-after.txt" && fail "$1: terminal left raw"
  return 0
}

# $1 the case, $2 what makes it, $3 arguments; the first screen is the
# music list when nothing was read, the main menu otherwise.  Half the
# cases end with Ctrl-C at the first screen, half by quitting.
config_case() {
  fresh
  (cd "$GAME" && eval "$2")
  start ${3:-}
  if [ "${4:-}" = read ]; then
    within_a_second "Menu Principal"
  else
    within_a_second "Carte sonore (musique)"
    if [ "${5:-}" = ctrl-c ]; then
      interrupt "$1"
      return
    fi
    keys Escape
    within_a_second "Menu Principal"
  fi
  quit_without_saving "$1"
}

config_case "a FIFO" "mkfifo default.cfg" "" "" ctrl-c
config_case "/dev/zero" ":" "-config /dev/zero" "" ctrl-c
config_case "a directory" "mkdir default.cfg"
config_case "a dangling link" "ln -s nowhere default.cfg" "" "" ctrl-c
config_case "a link loop" "ln -s default.cfg default.cfg"
config_case "2 GB sparse" "truncate -s 2G default.cfg" "" read
fresh
printf 'snd_musicdevice 5\rkey_fire 7\r' > "$GAME/default.cfg"
start
within_a_second "Menu Principal"
row_text 6 | grep -q "Gravis Ultra Sound" || fail "CR-only lines: the summary from the file"
quit_without_saving "CR-only summary"

# Without read permission, as a user root's rights do not make an exception of.
fresh
chmod 755 "$GAME"
printf 'snd_musicdevice 5\r\n' > "$GAME/default.cfg"
chmod 222 "$GAME/default.cfg"
if [ "$(id -u)" = 0 ]; then
  $T -f /dev/null new-session -d -s e2e -x 80 -y 25 \
    "cd '$GAME' && setpriv --reuid 65534 --regid 65534 --clear-groups '$BIN'; echo \"[exit \$?]\"; stty -a > /tmp/gorxe2e-stty.$$; sleep 600"
  $T set-option -t e2e status off >/dev/null
  within_a_second "Carte sonore (musique)"
  keys Escape
  within_a_second "Menu Principal"
  keys Escape
  within_a_second "avant de quitter?"
  keys Enter # "Oui": the file could not be read, so it is kept
  [ "$(exit_status)" = 0 ] || fail "no read permission: exit status"
  screen | grep -qF 'gorxsetup: "default.cfg" not saved: it could not be read' ||
    fail "no read permission: the note after the terminal is given back"
  printf 'snd_musicdevice 5\r\n' | cmp -s - "$GAME/default.cfg" || fail "no read permission: the file was replaced"
  rm -f /tmp/gorxe2e-stty.$$
fi

# The modem lists, as FIFOs and as /dev/zero: missing, as the message says.
for kind in fifo zero; do
  fresh
  : > "$GAME/default.cfg"
  if [ $kind = fifo ]; then mkfifo "$GAME/MODEM.STR" "$GAME/MODEM.NUM"; else
    ln -s /dev/zero "$GAME/MODEM.STR"
    ln -s /dev/zero "$GAME/MODEM.NUM"
  fi
  start
  within_a_second "Menu Principal"
  keys $(rep Down 5) Enter
  within_a_second "Gestionnair de ráseau"
  keys Down Down Down Enter
  within_a_second "There's no MODEM.STR file!"
  keys Space
  within_a_second "Gestionnair de ráseau"
  keys Up Up Enter # from "Choix du modem" to the modem game
  within_a_second "Configuration Modem"
  keys F2
  within_a_second "There's no MODEM.NUM file!"
  keys Space
  within_a_second "Configuration Modem"
  keys Escape # the modem game goes back to the main menu
  within_a_second "Menu Principal"
  quit_without_saving "MODEM.STR as $kind"
done

# Joystick devices that are no joystick: /dev/zero, the terminal itself
# (whose keys are the program's) and a FIFO fed endlessly with joystick
# records.  The capture window takes the first Esc, and the program stays
# idle meanwhile.
for dev in /dev/zero /dev/tty fifo; do
  fresh
  : > "$GAME/default.cfg"
  path=$dev feeder=""
  if [ $dev = fifo ]; then
    path="$GAME/js0"
    mkfifo "$path"
    # An axis record (time, value, type 2, number 0) over and over.
    python3 -c 'import sys
with open(sys.argv[1], "wb", buffering=0) as f:
    while True: f.write(b"\0\0\0\0\1\0\2\0" * 512)' "$path" 2>/dev/null &
    feeder=$!
  fi
  $T -f /dev/null new-session -d -s e2e -x 80 -y 25 \
    "cd '$GAME' && GORX_JOYSTICK='$path' '$BIN'; echo \"[exit \$?]\"; stty -a > stty-after.txt; sleep 600"
  $T set-option -t e2e status off >/dev/null
  within_a_second "Menu Principal"
  keys Down Down Down Enter
  within_a_second "Configuration du contr"
  keys Down Down Enter
  within_a_second "Joystick/Gravis Gamepad"
  keys Enter
  within_a_second "Click the new Button"
  if [ -n "$feeder" ]; then
    pid=$(pgrep -P "$($T display -p -t e2e '#{pane_pid}')" | head -n 1)
    ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
    t0=$(ticks)
    sleep 2
    share=$(( ($(ticks) - t0) * 100 / (2 * $(getconf CLK_TCK)) ))
    echo "the joystick as a flooded FIFO: the program at ${share}% of a core over 2 s"
    [ "$share" -le 5 ] || fail "a flooded FIFO as the joystick: ${share}% of a core"
  fi
  keys Escape
  within_a_second "Joystick/Gravis Gamepad"
  keys Escape
  within_a_second "Menu Principal"
  quit_without_saving "the joystick as $dev"
  [ -z "$feeder" ] || kill "$feeder" 2>/dev/null || true
done
echo ok
