#!/bin/sh
# The whole services test (ports 1-65535, TCP and UDP: 131,070 look-ups) against
# the machine's own /etc/services: the wall time of `lanterna dbtest`, beside a
# shell loop of `getent services PORT/tcp` over ports 1-1000 scaled to the same
# number of look-ups; then the same run in the Database Tests tab's widget with
# the longest gap of its event loop. Reads the databases only; needs no root.
#
#   bench/dbtest_benchmark.sh [path/to/bin]    (default: build/bin)
set -eu

BIN=$(realpath "${1:-build/bin}")
[ -x "$BIN/lanterna" ] || { echo "dbtest_benchmark: no lanterna in $BIN (build it first)" >&2; exit 2; }

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export XDG_CONFIG_HOME="$WORK/config" XDG_DATA_HOME="$WORK/data"
LOOKUPS=131070

now() { date +%s.%N; }

echo "services database: $(grep -c '^[^#[:space:]]' /etc/services) entries, $LOOKUPS look-ups"
start=$(now)
"$BIN/lanterna" dbtest >"$WORK/out" 2>/dev/null
end=$(now)
lines=$(($(wc -l <"$WORK/out") - 3))
awk -v s="$start" -v e="$end" -v l="$lines" 'BEGIN { printf "%-34s %8.3f s   %d lines (target: under 2 s)\n", "lanterna dbtest", e - s, l }'

start=$(now)
port=1
while [ $port -le 1000 ]; do
    getent services $port/tcp >/dev/null || true
    port=$((port + 1))
done
end=$(now)
awk -v s="$start" -v e="$end" -v n="$LOOKUPS" 'BEGIN { printf "%-34s %8.3f s   (1,000 ports took %.3f s)\n", "getent loop, scaled", (e - s) * n / 1000, e - s }'

if [ -x "$BIN/bench_dbtest_window" ]; then
    QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$BIN/bench_dbtest_window"
else
    echo "(no $BIN/bench_dbtest_window: build the target bench_dbtest_window for the window's run)"
fi
