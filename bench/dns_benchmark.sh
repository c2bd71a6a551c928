#!/bin/sh
# Asks 1,000 A queries, one after another, of a local NSD: once with one
# `lanterna dns` run of 1,000 names and once with `dig -f` on the same names.
# Prints the queries per second of each (the best of three runs) and their ratio (target: lanterna at
# least as fast as dig). Runs in a network namespace of its own with only
# loopback, so nothing leaves the machine. Needs root (namespace, port 53);
# installs dnsutils (dig) and nsd when they are missing.
#
#   bench/dns_benchmark.sh [path/to/lanterna] [COUNT]    (defaults: build/bin/lanterna 1000)
set -eu

LANTERNA=$(realpath "${1:-build/bin/lanterna}")
COUNT=${2:-1000}

if [ "${DNS_BENCH_INSIDE:-}" != 1 ]; then
    [ -x "$LANTERNA" ] || { echo "dns_benchmark: no lanterna at $LANTERNA (build it first)" >&2; exit 2; }
    for tool in dig:dnsutils nsd:nsd; do
        command -v "${tool%%:*}" >/dev/null 2>&1 || DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${tool#*:}" >/dev/null
    done
    DNS_BENCH_INSIDE=1 exec unshare -n "$0" "$LANTERNA" "$COUNT"
fi

ip link set lo up
WORK=$(mktemp -d)
stop_nsd() {
    [ -f "$WORK/nsd.pid" ] || return 0
    pid=$(cat "$WORK/nsd.pid")
    kill "$pid" 2>/dev/null || return 0
    # NSD writes its state files as it goes; the folder goes once it has.
    n=0
    while kill -0 "$pid" 2>/dev/null && [ $n -lt 50 ]; do sleep 0.1; n=$((n + 1)); done
}
trap 'stop_nsd; rm -rf "$WORK"' EXIT
export XDG_CONFIG_HOME="$WORK/config" XDG_DATA_HOME="$WORK/data"

{
    echo '$ORIGIN bench.test.'
    echo '$TTL 60'
    echo '@ IN SOA ns hostmaster 1 3600 600 86400 60'
    echo '@ IN NS ns'
    echo 'ns IN A 127.0.0.1'
    i=0
    while [ $i -lt "$COUNT" ]; do
        echo "h$i IN A 10.$((i / 65536 % 256)).$((i / 256 % 256)).$((i % 256))"
        i=$((i + 1))
    done
} >"$WORK/bench.zone"
cat >"$WORK/nsd.conf" <<CONF
server:
  ip-address: 127.0.0.1
  port: 53
  do-ip6: no
  username: ""
  chroot: ""
  server-count: 1
  database: ""
  zonesdir: "$WORK"
  zonelistfile: "$WORK/zone.list"
  xfrdfile: "$WORK/xfrd.state"
  xfrdir: "$WORK"
  pidfile: "$WORK/nsd.pid"
  logfile: "$WORK/nsd.log"
remote-control:
  control-enable: no
zone:
  name: "bench.test"
  zonefile: "bench.zone"
CONF
nsd -c "$WORK/nsd.conf" || { cat "$WORK/nsd.log" >&2; exit 1; }
tries=0
until dig +short +tries=1 +time=1 @127.0.0.1 ns.bench.test | grep -q 127.0.0.1; do
    tries=$((tries + 1))
    [ $tries -le 50 ] || { echo "dns_benchmark: NSD did not answer" >&2; exit 1; }
    sleep 0.1
done

i=0
while [ $i -lt "$COUNT" ]; do
    echo "h$i.bench.test."
    i=$((i + 1))
done >"$WORK/names"
sed 's/$/ A/' "$WORK/names" >"$WORK/dig-batch"

now() { date +%s.%N; }
# The best of three runs of each, since a shared machine slows single runs at random.
best() { # command...
    best_seconds=
    for run in 1 2 3; do
        start=$(now)
        "$@" >"$WORK/out.$run" 2>/dev/null || true
        end=$(now)
        seconds=$(awk -v s="$start" -v e="$end" 'BEGIN { print e - s }')
        if [ -z "$best_seconds" ] || awk -v a="$seconds" -v b="$best_seconds" 'BEGIN { exit !(a < b) }'; then
            best_seconds=$seconds
            cp "$WORK/out.$run" "$WORK/best.out"
        fi
    done
}
report() { # name
    answered=$(grep -c '	IN	A	10\.' "$WORK/best.out" || true)
    awk -v n="$1" -v t="$best_seconds" -v a="$answered" -v c="$COUNT" \
        'BEGIN { printf "%-30s %8.3f s  %8.0f queries/s  %d of %d answered\n", n, t, c / t, a, c }'
}

best xargs -a "$WORK/names" "$LANTERNA" dns --server 127.0.0.1 --nosearch --timeout 2 --retries 0
lanterna_seconds=$best_seconds
report "lanterna dns ($COUNT names)"

best dig +tries=1 +time=2 @127.0.0.1 -f "$WORK/dig-batch"
dig_seconds=$best_seconds
report "dig -f"

awk -v l="$lanterna_seconds" -v d="$dig_seconds" 'BEGIN { printf "lanterna / dig rate: %.2f (target: at least 1)\n", d / l }'
