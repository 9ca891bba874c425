#!/bin/sh
# Runs every fuzz target for FUZZ_SECONDS (600 unless set) one after
# another, under nice, and prints when each starts and, once it ends, its
# executions per second and the coverage reached.
# Usage: fuzz/run.sh BUILD_DIR [TARGET...]
set -u
BUILD=$(cd "${1:-build-fuzz}" && pwd) || exit 1
shift 2>/dev/null || true
SECONDS_EACH=${FUZZ_SECONDS:-600}
SRC=$(cd "$(dirname "$0")" && pwd)
TARGETS=${*:-config modemstr modemnum soundenv keydecode pup modemadr settings seqclients dosboxconf gamedir}
OUT="$BUILD/fuzz-out"
mkdir -p "$OUT"
failed=0
count=$(echo $TARGETS | wc -w)
echo "fuzz: $count target(s), $SECONDS_EACH s each: $((count * SECONDS_EACH / 60)) min in all," \
  "until about $(date -d "+$((count * SECONDS_EACH)) seconds" +%H:%M)"
printf '%-10s %8s %10s %12s %7s %7s %s\n' target seconds exec/s runs cov ft result
n=0
for t in $TARGETS; do
  n=$((n + 1))
  echo "fuzz: $t ($n of $count) started, $SECONDS_EACH s, until $(date -d "+$SECONDS_EACH seconds" +%H:%M:%S)"
  bin="$BUILD/fuzz/fuzz_$t"
  # Units found by earlier runs are kept here; the committed seeds stay as
  # they are.
  work="$OUT/corpus-$t"
  mkdir -p "$work" "$OUT/crashes-$t"
  log="$OUT/$t.log"
  dict=
  [ -f "$SRC/$t.dict" ] && dict="-dict=$SRC/$t.dict"
  nice -n 19 "$bin" -max_total_time="$SECONDS_EACH" -print_final_stats=1 -timeout=10 \
    -rss_limit_mb=2048 -artifact_prefix="$OUT/crashes-$t/" $dict \
    "$work" "$SRC/corpus/$t" >"$log" 2>&1
  rc=$?
  done_line=$(grep -E "^#[0-9]+[[:space:]]+DONE" "$log" | tail -n 1)
  cov=$(echo "$done_line" | sed -n 's/.* cov: \([0-9]*\).*/\1/p')
  ft=$(echo "$done_line" | sed -n 's/.* ft: \([0-9]*\).*/\1/p')
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  eps=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
  secs=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log")
  result=ok
  if [ $rc -ne 0 ]; then
    result="FAILED (rc $rc): see $log and $OUT/crashes-$t/"
    failed=$((failed + 1))
  fi
  printf '%-10s %8s %10s %12s %7s %7s %s\n' "$t" "${secs:--}" "${eps:--}" "${runs:--}" \
    "${cov:--}" "${ft:--}" "$result"
done
echo "fuzz: $count target(s) run, $failed failed"
[ $failed = 0 ]
