# Shared by the window scripts: waiting on the text of a window's picture,
# as the script's own shot() reads it back.  Sourced after shot() is defined.
wait_for() {
  for _ in $(seq 1 150); do
    grep -qF -- "$1" <<<"$(shot 2>/dev/null)" && return 0
    sleep 0.1
  done
  fail "never saw: $1"
}
gone() {
  for _ in $(seq 1 150); do
    grep -qF -- "$1" <<<"$(shot)" || return 0
    sleep 0.1
  done
  fail "still shows: $1"
}
