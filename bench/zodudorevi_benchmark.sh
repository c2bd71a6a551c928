#!/bin/sh
# Scans three /24 labs and a /20 with lanterna's parallel scan
# (`--set ZodUdoreviSetup/ParallelScan=1`, Timeout 2000, Retries 2) beside
# `fping -a -q -g -t 2000 -r 2 -B 1` (with and without `-i 1`) and
# `nmap -sn -n -PE --disable-arp-ping` with the same time-out and retries, in
# one run: the wall time of each, whether each found fping's set of
# addresses, the ratios to fping, lanterna's peak memory for the /24 and the
# /20, and the sequential scan on three silent addresses extrapolated to the
# /24. The labs are network namespaces of its own, linked only to each other,
# so nothing leaves the machine:
#   routed  client 10.210.1.1 -- router -- 10.210.2.0/24, 10 live addresses
#   direct  client 10.211.1.1 -- 10.211.1.0/24 on the link, 10 live addresses
#   silent  client 10.212.1.1 -- router, which drops all to 10.212.2.0/24
#   wide    client 10.213.1.1 -- router -- 10.213.0.0/20 (from .16.0), 16 live
# Fails when lanterna misses an address fping found, the silent /24 takes
# more than 7 s or the /20 more than 12 s. Needs root.
#
#   bench/zodudorevi_benchmark.sh [path/to/lanterna]   (default build/bin/lanterna)
set -eu

LANTERNA=$(realpath "${1:-build/bin/lanterna}")
[ -x "$LANTERNA" ] || { echo "zodudorevi_benchmark: no lanterna at $LANTERNA (build it first)" >&2; exit 2; }
[ "$(id -u)" -eq 0 ] || { echo "zodudorevi_benchmark: needs root" >&2; exit 2; }
for tool in fping:fping nmap:nmap /usr/bin/time:time; do
    command -v "${tool%%:*}" >/dev/null 2>&1 || apt-get install -y -qq "${tool#*:}" >/dev/null
done

PREFIX="lzscan$$-"
WORK=$(mktemp -d)
cleanup() {
    for ns in $(ip netns list | awk '{ print $1 }' | grep "^$PREFIX" || true); do
        ip netns delete "$ns"
    done
    rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
export XDG_CONFIG_HOME="$WORK/config" XDG_DATA_HOME="$WORK/data" LANTERNA_HOSTS_FILE="$WORK/hosts"

ns() { echo "$PREFIX$1"; }
add_ns() {
    ip netns add "$(ns "$1")"
    ip -n "$(ns "$1")" link set lo up
}
link() { # nsA addrA nsB addrB
    ip link add "$PREFIX-a" netns "$(ns "$1")" type veth peer name "$PREFIX-b" netns "$(ns "$3")"
    ip -n "$(ns "$1")" link set "$PREFIX-a" name "to-$3"
    ip -n "$(ns "$3")" link set "$PREFIX-b" name "to-$1"
    ip -n "$(ns "$1")" address add "$2" dev "to-$3"
    ip -n "$(ns "$3")" address add "$4" dev "to-$1"
    ip -n "$(ns "$1")" link set "to-$3" up
    ip -n "$(ns "$3")" link set "to-$1" up
}
router() { # name: forwards and answers without a rate limit
    ip netns exec "$(ns "$1")" sysctl -qw net.ipv4.ip_forward=1 net.ipv4.icmp_ratemask=0
}

# routed
add_ns rc; add_ns rr; add_ns rf
link rc 10.210.1.1/24 rr 10.210.1.2/24
link rr 10.210.2.1/24 rf 10.210.2.2/24
for h in $(seq 10 19); do ip -n "$(ns rf)" address add "10.210.2.$h/24" dev to-rr; done
ip -n "$(ns rc)" route add default via 10.210.1.2
ip -n "$(ns rf)" route add default via 10.210.2.1
router rr
# direct
add_ns dc; add_ns dp
link dc 10.211.1.1/24 dp 10.211.1.2/24
for h in $(seq 10 18); do ip -n "$(ns dp)" address add "10.211.1.$h/24" dev to-dc; done
# silent
add_ns sc; add_ns sr
link sc 10.212.1.1/24 sr 10.212.1.2/24
ip -n "$(ns sc)" route add default via 10.212.1.2
ip -n "$(ns sr)" route add blackhole 10.212.2.0/24
# wide
add_ns wc; add_ns wr; add_ns wf
link wc 10.213.1.1/24 wr 10.213.1.2/24
link wr 10.213.16.1/20 wf 10.213.16.2/20
for h in $(seq 1 15); do ip -n "$(ns wf)" address add "10.213.$((16 + h - 1)).$((h * 13))/20" dev to-wr; done
ip -n "$(ns wc)" route add default via 10.213.1.2
ip -n "$(ns wf)" route add default via 10.213.16.1
router wr

now() { date +%s.%N; }
secs() { echo "$2 - $1" | bc -l | xargs printf '%.2f'; }
# run LAB NAME COMMAND...: COMMAND (which runs its programs in LAB with inns), the addresses found into $WORK/LAB.NAME, the wall time into $WORK/LAB.NAME.t
run() {
    lab=$1 name=$2
    shift 2
    t0=$(now)
    "$@" >"$WORK/$lab.$name.out" 2>"$WORK/$lab.$name.err" || true
    secs "$t0" "$(now)" >"$WORK/$lab.$name.t"
    grep -Eo '^[0-9]+\.[0-9]+\.[0-9]+\.[0-9]+' "$WORK/$lab.$name.out" | sort -u >"$WORK/$lab.$name" || true
}
inns() { ip netns exec "$(ns "$lab")" "$@"; }
lanterna_scan() { # START END
    inns /usr/bin/time -f '%M' -o "$WORK/rss" "$LANTERNA" --set ZodUdoreviSetup/ParallelScan=1 \
        --set ZodUdoreviSetup/Timeout=2000 --set ZodUdoreviSetup/Retries=2 scan "$1" "$2"
    cat "$WORK/rss" >&2
}
nmap_scan() { inns nmap -sn -n -PE --disable-arp-ping --max-retries 2 --max-rtt-timeout 2000ms "$1" -oG - | awk '/Up$/ { print $2 }'; }

status=0
printf '%-8s %-14s %8s %10s %s\n' lab tool seconds ratio "same set as fping"
for spec in rc:10.210.2.1:10.210.2.254:10.210.2.0/24 dc:10.211.1.2:10.211.1.254:10.211.1.0/24 \
            sc:10.212.2.1:10.212.2.254:10.212.2.0/24 wc:10.213.16.1:10.213.31.254:10.213.16.0/20; do
    IFS=: read -r lab first last cidr <<EOF2
$spec
EOF2
    run "$lab" lanterna lanterna_scan "$first" "$last"
    run "$lab" fping inns fping -a -q -g -t 2000 -r 2 -B 1 "$first" "$last"
    run "$lab" fping-i1 inns fping -a -q -g -t 2000 -r 2 -B 1 -i 1 "$first" "$last"
    run "$lab" nmap nmap_scan "$cidr"
    for tool in lanterna fping fping-i1 nmap; do
        same=no
        cmp -s "$WORK/$lab.$tool" "$WORK/$lab.fping" && same=yes
        ratio=$(echo "$(cat "$WORK/$lab.$tool.t") / $(cat "$WORK/$lab.fping.t")" | bc -l | xargs printf '%.2f')
        printf '%-8s %-14s %8s %10s %s\n' "$lab" "$tool" "$(cat "$WORK/$lab.$tool.t")" "$ratio" "$same"
    done
    [ "$(cat "$WORK/$lab.lanterna")" = "$(cat "$WORK/$lab.fping")" ] || { echo "lanterna's set differs on $lab" >&2; status=1; }
    echo "$lab lanterna peak memory: $(tail -1 "$WORK/$lab.lanterna.err") kB"
done
t=$(cat "$WORK/sc.lanterna.t")
[ "$(echo "$t <= 7" | bc)" -eq 1 ] || { echo "the silent /24 took $t s, above 7 s" >&2; status=1; }
t=$(cat "$WORK/wc.lanterna.t")
[ "$(echo "$t <= 12" | bc)" -eq 1 ] || { echo "the /20 took $t s, above 12 s" >&2; status=1; }

# The sequential scan on three silent addresses, extrapolated to the /24.
t0=$(now)
ip netns exec "$(ns sc)" "$LANTERNA" --set ZodUdoreviSetup/Timeout=2000 --set ZodUdoreviSetup/Retries=2 \
    scan 10.212.2.1 10.212.2.3 >/dev/null 2>&1
t=$(secs "$t0" "$(now)")
echo "sequential: 3 silent addresses in $t s, the /24 in about $(echo "$t * 254 / 3 / 60" | bc -l | xargs printf '%.1f') minutes"
exit $status
