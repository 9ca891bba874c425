# Shared by the runs in real terminals under Xvfb: the tools they need, a
# game directory, and an X display of their own.  Where a tool is missing or
# X cannot start, the run is skipped (77).
# Usage: . xlib.sh NAME TOOL...   (path of gorxsetup in $BIN beforehand)
set -eu
xname=$1
shift
for tool in Xvfb xdotool "$@"; do
  command -v "$tool" >/dev/null || { echo "skip: no $tool"; exit 77; }
done
GAME=$(mktemp -d "/tmp/gorx$xname.XXXXXX")
export XDG_STATE_HOME=$GAME/.state
XPID=""
cleanup() {
  [ -n "$XPID" ] && kill "$XPID" 2>/dev/null || true
  rm -rf "$GAME"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# A display of its own (-displayfd picks a free one); -noreset: a keyboard
# layout set by the run must outlive the clients that come and go.
Xvfb -displayfd 3 -noreset -screen 0 1024x768x24 3>"$GAME/display" >/dev/null 2>&1 &
XPID=$!
for _ in $(seq 1 50); do [ -s "$GAME/display" ] && break; sleep 0.1; done
[ -s "$GAME/display" ] || { echo "skip: X does not start"; exit 77; }
export DISPLAY=:$(head -n 1 "$GAME/display")
xdotool getmouselocation >/dev/null 2>&1 || { echo "skip: X does not answer"; exit 77; }
