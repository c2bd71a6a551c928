#!/bin/sh
# Reads TCP chargen from one local xinetd for 5 seconds, once with
# `lanterna chargen --seconds 5` and once with `timeout 5 socat` counted by
# `wc -c`, and prints the bytes per second of each and their ratio (target:
# lanterna within 5% of socat). Runs in a network namespace of its own with
# only loopback, so nothing leaves the machine. Needs root (namespace, port
# 19); installs socat and xinetd when they are missing.
#
#   bench/chargen_benchmark.sh [path/to/lanterna] [SECONDS]    (defaults: build/bin/lanterna 5)
set -eu

LANTERNA=$(realpath "${1:-build/bin/lanterna}")
SECONDS_RUN=${2:-5}

if [ "${CHARGEN_BENCH_INSIDE:-}" != 1 ]; then
    [ -x "$LANTERNA" ] || { echo "chargen_benchmark: no lanterna at $LANTERNA (build it first)" >&2; exit 2; }
    command -v socat >/dev/null 2>&1 || DEBIAN_FRONTEND=noninteractive apt-get install -y -qq socat >/dev/null
    PATH="$PATH:/usr/sbin:/sbin"
    command -v xinetd >/dev/null 2>&1 || DEBIAN_FRONTEND=noninteractive apt-get install -y -qq xinetd >/dev/null
    CHARGEN_BENCH_INSIDE=1 PATH="$PATH" exec unshare -n "$0" "$LANTERNA" "$SECONDS_RUN"
fi

ip link set lo up
WORK=$(mktemp -d)
trap '[ -f "$WORK/pid" ] && kill "$(cat "$WORK/pid")" 2>/dev/null; rm -rf "$WORK"' EXIT
export XDG_CONFIG_HOME="$WORK/config" XDG_DATA_HOME="$WORK/data" QT_QPA_PLATFORM=offscreen

cat >"$WORK/xinetd.conf" <<CONF
defaults
{
  instances = UNLIMITED
  cps = 100000 1
}
service chargen
{
  type = INTERNAL UNLISTED
  id = chargen-stream
  socket_type = stream
  protocol = tcp
  wait = no
  user = root
  bind = 127.0.0.1
  port = 19
}
CONF
xinetd -f "$WORK/xinetd.conf" -pidfile "$WORK/pid" -filelog "$WORK/log"
n=0
until grep -q "Started working" "$WORK/log" 2>/dev/null; do
    n=$((n + 1)); [ $n -gt 200 ] && { echo "chargen_benchmark: xinetd did not start" >&2; exit 1; }
    sleep 0.05
done

# The last line of the run is its rate over all its seconds.
lanterna_rate=$("$LANTERNA" chargen --seconds "$SECONDS_RUN" 127.0.0.1 2>/dev/null | tail -n 1 | sed -n 's/^\([0-9]*\) chars\/sec$/\1/p')
socat_bytes=$(timeout "$SECONDS_RUN" socat -u TCP:127.0.0.1:19 - | wc -c) || true
socat_rate=$((socat_bytes / SECONDS_RUN))

[ -n "$lanterna_rate" ] || { echo "chargen_benchmark: lanterna printed no rate" >&2; exit 1; }
echo "lanterna chargen: $lanterna_rate bytes/s"
echo "socat:            $socat_rate bytes/s"
awk -v l="$lanterna_rate" -v s="$socat_rate" 'BEGIN { printf "ratio lanterna/socat: %.3f (target: at least 0.95)\n", l / s }'
