#!/bin/sh
# Pings 127.0.0.1 with 256 requests as fast as each tool goes: lanterna with
# "Frequency" 1 on the echo service and on the raw socket, and iputils ping
# with a 1 ms interval. Prints the wall time and the loss of each.
# Runs in a network namespace of its own with only loopback, so nothing
# leaves the machine. Needs root (namespace, raw socket, sysctl).
#
#   bench/ping_benchmark.sh [path/to/lanterna]    (default: build/bin/lanterna)
set -eu

LANTERNA=$(realpath "${1:-build/bin/lanterna}")
COUNT=256

if [ "${PING_BENCH_INSIDE:-}" != 1 ]; then
    [ -x "$LANTERNA" ] || { echo "ping_benchmark: no lanterna at $LANTERNA (build it first)" >&2; exit 2; }
    if ! command -v ping >/dev/null 2>&1; then
        apt-get install -y -qq iputils-ping >/dev/null
    fi
    PING_BENCH_INSIDE=1 exec unshare -n "$0" "$LANTERNA"
fi

ip link set lo up
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export XDG_CONFIG_HOME="$WORK/config" XDG_DATA_HOME="$WORK/data"

now() { date +%s.%N; }
report() { # name start end output
    loss=$(grep -o '[0-9.]*% packet loss' "$4" | head -n 1)
    awk -v n="$1" -v s="$2" -v e="$3" -v l="${loss:-no statistics}" 'BEGIN { printf "%-26s %8.3f s   %s\n", n, e - s, l }'
}
lanterna_run() { # name
    start=$(now)
    "$LANTERNA" --set PingSetup/Frequency=1 --set PingSetup/NumberOfPackets=$COUNT \
        --set PingSetup/ResolveIPtoName=0 ping 127.0.0.1 >"$WORK/out" 2>/dev/null || true
    report "$1" "$start" "$(now)" "$WORK/out"
}

echo "$COUNT echo requests to 127.0.0.1"
# The echo service is taken where ping_group_range admits the user, the raw socket otherwise.
sysctl -qw net.ipv4.ping_group_range="0 2147483647"
lanterna_run "lanterna, echo service"
sysctl -qw net.ipv4.ping_group_range="1 0"
lanterna_run "lanterna, raw socket"

start=$(now)
ping -q -c $COUNT -i 0.001 127.0.0.1 >"$WORK/out" 2>&1 || true
report "iputils ping -i 0.001" "$start" "$(now)" "$WORK/out"
