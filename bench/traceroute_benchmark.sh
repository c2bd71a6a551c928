#!/bin/sh
# Traces a chain of 5 and a chain of 15 routers with lanterna ("Frequency" 1,
# no retries, no names) on the echo service and on the raw socket, beside
# `traceroute -I -n -q 1 -N 1 -z 0.001` (one ICMP probe at a time with the same
# 1 ms pause: the same work) and `tracepath -n`. Prints each tool's wall time
# for both chains, the best of REPEATS runs, and its cost per hop,
# (t15 - t5) / 10, in which process start-up cancels out; then lanterna's cost
# per hop against traceroute's. Fails when a tool's hops differ from the chain's
# or lanterna's cost per hop is above 1.5 times traceroute's.
# The chains are network namespaces of its own, linked only to each other, so
# nothing leaves the machine. Needs root (namespaces, raw socket, sysctl).
#
#   bench/traceroute_benchmark.sh [path/to/lanterna] [REPEATS]
#       (defaults: build/bin/lanterna, 10)
set -eu

LANTERNA=$(realpath "${1:-build/bin/lanterna}")
REPEATS=${2:-10}
TARGET_RATIO=1.5

[ -x "$LANTERNA" ] || { echo "traceroute_benchmark: no lanterna at $LANTERNA (build it first)" >&2; exit 2; }
[ "$(id -u)" -eq 0 ] || { echo "traceroute_benchmark: needs root" >&2; exit 2; }
for tool in traceroute:traceroute tracepath:iputils-tracepath; do
    command -v "${tool%%:*}" >/dev/null 2>&1 || apt-get install -y -qq "${tool#*:}" >/dev/null
done

PREFIX="lzbench$$-"
WORK=$(mktemp -d)
cleanup() {
    for ns in $(ip netns list | awk '{ print $1 }' | grep "^$PREFIX" || true); do
        ip netns delete "$ns"
    done
    rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
export XDG_CONFIG_HOME="$WORK/config" XDG_DATA_HOME="$WORK/data"

# Chain N: client 10.201.1.1 -- 10.201.1.2 r1 10.201.2.1 -- ... rN -- 10.201.N+1.2 target,
# each node with a route to every link and nothing beyond. Router k answers from
# 10.201.k.2. No node rate-limits its ICMP errors.
node() { # chain index
    if [ "$2" -eq 0 ]; then echo "${PREFIX}c$1-client"
    elif [ "$2" -gt "$1" ]; then echo "${PREFIX}c$1-target"
    else echo "${PREFIX}c$1-r$2"; fi
}
build_chain() { # routers
    n=$1
    i=0
    while [ $i -le $((n + 1)) ]; do
        ns=$(node "$n" $i)
        ip netns add "$ns"
        ip -n "$ns" link set lo up
        ip netns exec "$ns" sysctl -qw net.ipv4.icmp_ratemask=0
        if [ $i -ge 1 ] && [ $i -le "$n" ]; then
            ip netns exec "$ns" sysctl -qw net.ipv4.ip_forward=1
        fi
        i=$((i + 1))
    done
    link=1
    while [ $link -le $((n + 1)) ]; do
        left=$(node "$n" $((link - 1)))
        right=$(node "$n" $link)
        ip -n "$left" link add "to-$link" type veth peer name "from-$link" netns "$right"
        ip -n "$left" address add "10.201.$link.1/24" dev "to-$link"
        ip -n "$right" address add "10.201.$link.2/24" dev "from-$link"
        ip -n "$left" link set "to-$link" up
        ip -n "$right" link set "from-$link" up
        link=$((link + 1))
    done
    ip -n "$(node "$n" 0)" route add 10.201.0.0/16 via 10.201.1.2
    ip -n "$(node "$n" $((n + 1)))" route add 10.201.0.0/16 via "10.201.$((n + 1)).1"
    k=1
    while [ $k -le "$n" ]; do
        link=1
        while [ $link -le $((n + 1)) ]; do
            if [ $link -lt $k ]; then
                echo "route add 10.201.$link.0/24 via 10.201.$k.1"
            elif [ $link -gt $((k + 1)) ]; then
                echo "route add 10.201.$link.0/24 via 10.201.$((k + 1)).2"
            fi
            link=$((link + 1))
        done >"$WORK/routes"
        ip -n "$(node "$n" $k)" -batch "$WORK/routes"
        k=$((k + 1))
    done
}
expected_hops() { # routers
    hop=1
    while [ $hop -le $(($1 + 1)) ]; do printf '10.201.%d.2 ' $hop; hop=$((hop + 1)); done
}

now() { date +%s.%N; }
# Hop lists, one address per hop in hop order, from each tool's output.
hops_lanterna() { sed -n 's/^\([0-9]*\):Rcvd pkt type [0-9]*: *\[\([0-9.]*\)\].*/\2/p' "$1" | tr '\n' ' '; }
hops_traceroute() { awk '$1 ~ /^[0-9]+$/ { printf "%s ", $2 }' "$1"; }
hops_tracepath() { awk '$1 ~ /^[0-9]+:$/ && !seen[$1]++ { printf "%s ", $2 }' "$1"; }

# Runs `tool` (a function below, given the client's namespace and the target)
# REPEATS times through chain `routers`,
# checks the hops of every run and sets `best` to the best wall time in seconds.
best_time() { # name parser routers tool
    best=
    run=1
    while [ $run -le "$REPEATS" ]; do
        start=$(now)
        "$4" "$(node "$3" 0)" "10.201.$(($3 + 1)).2" >"$WORK/out" 2>/dev/null || true
        end=$(now)
        got=$("$2" "$WORK/out")
        if [ "$got" != "$(expected_hops "$3")" ]; then
            {
                echo "traceroute_benchmark: $1 through $3 routers found other hops:"
                echo "  expected: $(expected_hops "$3")"
                echo "  found:    $got"
                cat "$WORK/out"
            } >&2
            exit 1
        fi
        best=$(awk -v s="$start" -v e="$end" -v b="$best" 'BEGIN { t = e - s; print (b == "" || t < b) ? t : b }')
        run=$((run + 1))
    done
}
# Prints the tool's line of the table and sets `cost` to its cost per hop in ms.
measure() { # name parser tool
    best_time "$1" "$2" 5 "$3"
    t5=$best
    best_time "$1" "$2" 15 "$3"
    cost=$(awk -v a="$t5" -v b="$best" 'BEGIN { print (b - a) * 100 }')
    awk -v n="$1" -v a="$t5" -v b="$best" -v c="$cost" \
        'BEGIN { printf "%-28s %8.1f ms %8.1f ms %9.3f ms\n", n, a * 1000, b * 1000, c }'
}
lanterna_trace() {
    ip netns exec "$1" "$LANTERNA" --set TraceSetup/Frequency=1 --set TraceSetup/Retries=0 \
        --set TraceSetup/ResolveIPtoName=0 traceroute "$2"
}
traceroute_trace() { ip netns exec "$1" traceroute -I -n -q 1 -N 1 -z 0.001 "$2"; }
tracepath_trace() { ip netns exec "$1" tracepath -n "$2"; }

# The echo service is taken where ping_group_range admits the user, the raw socket otherwise.
set_path() { # group range
    for routers in 5 15; do
        ip netns exec "$(node $routers 0)" sysctl -qw net.ipv4.ping_group_range="$1"
    done
}

build_chain 5
build_chain 15
echo "Traces through 5 and 15 routers, best of $REPEATS runs each"
printf '%-28s %11s %11s %12s\n' "" "5 routers" "15 routers" "cost per hop"
set_path "0 2147483647"
measure "lanterna, echo service" hops_lanterna lanterna_trace
service_cost=$cost
set_path "1 0"
measure "lanterna, raw socket" hops_lanterna lanterna_trace
raw_cost=$cost
measure "traceroute -I -N 1 -z 0.001" hops_traceroute traceroute_trace
traceroute_cost=$cost
measure "tracepath" hops_tracepath tracepath_trace

verdict=0
for path in "echo service:$service_cost" "raw socket:$raw_cost"; do
    awk -v n="${path%%:*}" -v ours="${path#*:}" -v theirs="$traceroute_cost" -v limit=$TARGET_RATIO \
        'BEGIN {
            ratio = theirs > 0 ? ours / theirs : 0
            printf "lanterna, %s: %.2fx traceroute'"'"'s cost per hop (target at most %.1fx)\n", n, ratio, limit
            exit (theirs > 0 && ratio > limit) ? 1 : 0
        }' || verdict=1
done
exit $verdict
