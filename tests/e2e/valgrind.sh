#!/bin/bash
# The real binary under valgrind's memcheck in tmux, driven through the
# dialogs a user visits: a first run with the card guessed, a key rebound,
# a modem written to MODEM.CFG, a macro edited, "Oui"; then a second run
# with the phone list, the level warp and a game that cannot be started.
# Any memcheck error, or memory lost, fails it.
# Usage: valgrind.sh path/to/gorxsetup source-dir
# VG_OPTS adds memcheck options (e.g. --show-leak-kinds=all); VG_LOGS names a
# directory that keeps the reports.
. "$(dirname "$0")/lib.sh" "$1" "$2"
command -v valgrind >/dev/null || { echo "valgrind is not installed"; exit 1; }

for i in $(seq -w 0 11); do
  printf 'Test modem %s\r\nAT&F&C1&D2S%s=1\r\nATH%s\r\n%s\r\n\r\n' "$i" "$i" "$i" "$((14400 + 10#$i))"
done > "$GAME/MODEM.STR"
printf 'Zoe\r\n555-0199\r\n\r\nBruno (office)\r\n(555) 010-7731\r\n\r\nalice\r\n*70,555-0142#\r\n' > "$GAME/MODEM.NUM"

# The utility under memcheck; its report goes to vg-N.log in the game
# directory.
run=0
vg_start() {
  run=$((run + 1))
  $T kill-session -t e2e 2>/dev/null || true
  $T -f /dev/null new-session -d -s e2e -x 80 -y 25 \
    "cd '$GAME' && $VG_ENV valgrind --tool=memcheck --leak-check=full --show-leak-kinds=definite,indirect,possible \
       --errors-for-leak-kinds=definite,indirect,possible --track-origins=yes --error-exitcode=99 ${VG_OPTS:-} \
       --log-file=vg-$run.log '$BIN' $*; echo \"[exit \$?]\"; sleep 600"
  $T set-option -t e2e status off >/dev/null
}

# As wait_for, with the patience valgrind needs.
vwait() { wait_for "$1" 600; }
vkeys() { $T send-keys -t e2e "$@"; sleep 0.4; }

# The end of a run: its exit status, and memcheck's verdict.
verdict() {
  vwait "[exit "
  local status
  status=$(screen | sed -n 's/.*\[exit \([0-9]*\)\].*/\1/p' | tail -n 1)
  local log="$GAME/vg-$run.log"
  [ -n "${VG_LOGS:-}" ] && cp "$log" "$VG_LOGS/"
  echo "run $run: exit $status"
  grep -E "ERROR SUMMARY|definitely lost|indirectly lost|possibly lost|still reachable|All heap blocks" "$log" |
    sed 's/^==[0-9]*== */  /'
  [ "$status" = "$1" ] || { cat "$log" >&2; fail "run $run: exit status $status, expected $1"; }
  grep -q "ERROR SUMMARY: 0 errors" "$log" || { cat "$log" >&2; fail "run $run: memcheck errors"; }
}

# ---- a first run -------------------------------------------------------------
VG_ENV="BLASTER='A240 I7 D3 P330 T6'"
vg_start
vwait "Carte sonore (musique)"
vkeys Enter
vwait "Ports disponibles"
vkeys Enter
vwait "Menu Principal"
# Sound effects: the device list, taken as it opens.
vkeys Up Up Up Enter
vwait "Carte sonore (effets sonores)"
vkeys Escape
vwait "Menu Principal"
# A key rebound and kept.
vkeys Down Down Enter
vwait "Configuration du contr"
vkeys Enter
vwait "Configuration du clavier"
vkeys Enter
vwait "Appuyez sur la nouvelle touche"
vkeys a
vkeys F10
vwait "Menu Principal"
# A modem into MODEM.CFG, a chat macro edited.
vkeys Down Down Enter
vwait "Gestionnair de ráseau"
vkeys Down Down Down Enter
vwait "Select modem"
vkeys PgDn Up Enter
vwait "Gestionnair de ráseau"
vkeys Down Enter
vwait "Dáfinition Macro"
vkeys Enter BSpace BSpace 'gg' Enter Escape
vwait "Menu Principal"
vkeys Escape
vwait "avant de quitter?"
vkeys Enter
verdict 0
[ -s "$GAME/MODEM.CFG" ] || fail "MODEM.CFG was not written"
grep -q $'^chatmacro0\t\t"no macgg"\r$' "$GAME/default.cfg" || fail "chatmacro0: $(grep chatmacro0 "$GAME/default.cfg")"

# ---- a second run: the phone list, the warp, a game that is not there --------
VG_ENV=
vg_start
vwait "Menu Principal"
vkeys $(rep Down 5) Enter
vwait "Gestionnair de ráseau"
vkeys Down Enter
vwait "Configuration Modem"
vkeys F2
vwait "Select who to call"
vkeys Down Enter
vwait "Configuration Modem"
vkeys Escape
vwait "Menu Principal"
vkeys F1
vwait "Level Warp"
vkeys Escape
vwait "Menu Principal"
vkeys Up Enter
verdict 0
screen | grep -qF "Problem EXECing GORX II" || fail "the message of a game that cannot be started"
echo ok
