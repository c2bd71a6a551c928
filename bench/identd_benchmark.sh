#!/bin/sh
# The IDENT server under many concurrent clients, beside oidentd answering one
# fixed reply as ours does, in the same run: prints the requests answered per
# second and the 99th-percentile latency of each, the requests lost and the
# ratio of the rates. Both log nothing, so the log file is not measured.
# Runs in a network namespace of its own with only loopback. Needs root.
#
#   bench/identd_benchmark.sh [path/to/lanterna] [REQUESTS] [CONCURRENCY]
#   (default: build/bin/lanterna 20000 100; bench_identd_load is taken from
#   the same folder)
set -eu

LANTERNA=$(realpath "${1:-build/bin/lanterna}")
REQUESTS=${2:-20000}
CONCURRENCY=${3:-100}
CLIENT=$(dirname "$LANTERNA")/bench_identd_load
OURS=1113
THEIRS=1114

if [ "${IDENT_BENCH_INSIDE:-}" != 1 ]; then
    [ -x "$LANTERNA" ] || { echo "identd_benchmark: no lanterna at $LANTERNA (build it first)" >&2; exit 2; }
    [ -x "$CLIENT" ] || { echo "identd_benchmark: no $CLIENT (cmake --build build --target bench_identd_load)" >&2; exit 2; }
    command -v oidentd >/dev/null 2>&1 || apt-get install -y -qq oidentd >/dev/null
    IDENT_BENCH_INSIDE=1 exec unshare -n "$0" "$LANTERNA" "$REQUESTS" "$CONCURRENCY"
fi

ip link set lo up
ulimit -n 65536 2>/dev/null || true
WORK=$(mktemp -d)
PIDS=""
cleanup() {
    for pid in $PIDS; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$WORK"
}
trap cleanup EXIT
export XDG_CONFIG_HOME="$WORK/config" XDG_DATA_HOME="$WORK/data"

"$LANTERNA" --set ServersSetup/EnableIdentLogging=0 identd --port $OURS >/dev/null 2>"$WORK/ours.err" &
PIDS="$PIDS $!"
oidentd -i -S -q -a 127.0.0.1 -p $THEIRS -R user 2>"$WORK/theirs.err" &
PIDS="$PIDS $!"

# Ready when a request is answered.
for port in $OURS $THEIRS; do
    tries=0
    until "$CLIENT" $port 1 1 >/dev/null 2>&1; do
        tries=$((tries + 1))
        [ $tries -lt 100 ] || { echo "identd_benchmark: nothing answers on port $port" >&2; cat "$WORK"/*.err >&2; exit 1; }
        sleep 0.05
    done
done

echo "IDENT requests to 127.0.0.1, $REQUESTS in all, $CONCURRENCY at a time"
"$CLIENT" $OURS "$REQUESTS" "$CONCURRENCY" >"$WORK/ours" || true
"$CLIENT" $THEIRS "$REQUESTS" "$CONCURRENCY" >"$WORK/theirs" || true
printf '%-10s %s\n' lanterna "$(cat "$WORK/ours")" oidentd "$(cat "$WORK/theirs")"
rate() { sed -n 's/.*: \([0-9]*\) answered.*/\1/p' "$1"; }
awk -v a="$(rate "$WORK/ours")" -v b="$(rate "$WORK/theirs")" \
    'BEGIN { if (b > 0) printf "rate ratio lanterna / oidentd: %.2f\n", a / b }'
