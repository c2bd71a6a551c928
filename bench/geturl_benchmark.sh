#!/bin/sh
# Fetching a 50 MB page from a local nginx: `lanterna geturl --output` beside
# `curl -o` in one run, each file checked against the source's sha256, with wall
# times, peak memory (/usr/bin/time -v) and ratios; then the formatted plain text
# of a 50 MB HTML page beside curl's fetch of it. Both are measured again at
# 100 MB, to show that the peak does not grow with the page (a saved body is
# streamed; the text of a page past the 64 MiB cap is cut there). Runs in a
# network namespace of its own with only loopback (needs root), so nothing
# leaves the machine.
#
#   bench/geturl_benchmark.sh [path/to/bin]    (default: build/bin)
set -eu

BIN=$(realpath "${1:-build/bin}")
[ -x "$BIN/lanterna" ] || { echo "geturl_benchmark: no lanterna in $BIN (build it first)" >&2; exit 2; }
for tool in nginx curl /usr/bin/time; do
    command -v "$tool" >/dev/null || [ -x "$tool" ] || [ -x "/usr/sbin/$tool" ] ||
        { echo "geturl_benchmark: $tool is missing (scripts/deps.sh test)" >&2; exit 2; }
done

if [ "${GETURL_BENCH_INSIDE:-}" != 1 ]; then
    exec unshare -n -- env GETURL_BENCH_INSIDE=1 sh -c 'ip link set lo up && exec "$0" "$1"' "$0" "$BIN"
fi

WORK=$(mktemp -d)
chmod 755 "$WORK"
export XDG_CONFIG_HOME="$WORK/config" XDG_DATA_HOME="$WORK/data"
PORT=18080
mkdir -p "$WORK/www"
head -c 50000000 /dev/urandom >"$WORK/www/big.bin"
awk 'BEGIN { line = "<p>A line of a <b>large</b> page &amp; its text.</p>"; n = int(50000000 / (length(line) + 1)); for (i = 0; i < n; i++) print line }' >"$WORK/www/big.html"
cat "$WORK/www/big.bin" "$WORK/www/big.bin" >"$WORK/www/big100.bin"
cat "$WORK/www/big.html" "$WORK/www/big.html" >"$WORK/www/big100.html"
cat >"$WORK/nginx.conf" <<CONF
daemon off;
master_process off;
pid $WORK/nginx.pid;
error_log $WORK/error.log;
events { worker_connections 64; }
http {
  client_body_temp_path $WORK/body; proxy_temp_path $WORK/proxy; fastcgi_temp_path $WORK/fastcgi;
  uwsgi_temp_path $WORK/uwsgi; scgi_temp_path $WORK/scgi;
  access_log off;
  types { text/html html; }
  default_type application/octet-stream;
  server { listen 127.0.0.1:$PORT; root $WORK/www; }
}
CONF
/usr/sbin/nginx -c "$WORK/nginx.conf" -p "$WORK" &
NGINX=$!
trap 'kill $NGINX 2>/dev/null; rm -rf "$WORK"' EXIT
tries=0
until curl -s -o /dev/null "http://127.0.0.1:$PORT/"; do
    tries=$((tries + 1)); [ $tries -gt 100 ] && { echo "nginx did not start" >&2; exit 1; }; sleep 0.05
done

# measure NAME COMMAND...: prints "NAME seconds kB" and keeps the numbers in $secs and $kb.
# Each run starts with nothing waiting to be written back, so that neither tool
# is held up by the other's (or the set-up's) dirty pages.
measure() {
    name=$1; shift
    sync
    /usr/bin/time -v -o "$WORK/time" "$@" >"$WORK/stdout" 2>/dev/null
    secs=$(awk -F': ' '/Elapsed \(wall clock\)/ { n = split($2, p, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + p[i]; print s }' "$WORK/time")
    kb=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$WORK/time")
    printf '%-36s %8.3f s %9d kB\n' "$name" "$secs" "$kb"
}
check() {
    if [ "$(sha256sum <"$1")" = "$(sha256sum <"$2")" ]; then echo "  $3: sha256 matches"; else echo "  $3: sha256 DIFFERS"; fi
}

URL="http://127.0.0.1:$PORT"
measure "curl -o (50 MB binary)" curl -s -o "$WORK/curl.bin" "$URL/big.bin"
curl_secs=$secs; curl_kb=$kb
measure "lanterna geturl --output (50 MB)" "$BIN/lanterna" geturl --output "$WORK/lanterna.bin" "$URL/big.bin"
check "$WORK/www/big.bin" "$WORK/curl.bin" curl
check "$WORK/www/big.bin" "$WORK/lanterna.bin" lanterna
awk -v l="$secs" -v c="$curl_secs" -v lk="$kb" -v ck="$curl_kb" 'BEGIN { printf "  ratio: time %.2fx curl (target: within 2x), memory %.1fx curl\n", (c > 0 ? l / c : 0), (ck > 0 ? lk / ck : 0) }'
kb50=$kb
measure "lanterna geturl --output (100 MB)" "$BIN/lanterna" geturl --output "$WORK/lanterna.bin" "$URL/big100.bin"
check "$WORK/www/big100.bin" "$WORK/lanterna.bin" lanterna
awk -v a="$kb50" -v b="$kb" 'BEGIN { printf "  peak at 100 MB / at 50 MB: %.2f (target: flat)\n", (a > 0 ? b / a : 0) }'
rm -f "$WORK/lanterna.bin" "$WORK/curl.bin"

measure "curl -o (50 MB HTML)" curl -s -o "$WORK/curl.html" "$URL/big.html"
curl_secs=$secs
measure "lanterna geturl (plain text)" "$BIN/lanterna" geturl "$URL/big.html"
awk -v l="$secs" -v c="$curl_secs" -v lk="$kb" 'BEGIN { printf "  ratio: formatted text %.2fx curl fetch (target: within 3x), peak %d kB (the raw text is capped at 64 MiB)\n", (c > 0 ? l / c : 0), lk }'
kb50=$kb
measure "lanterna geturl (plain text, 100 MB)" "$BIN/lanterna" geturl "$URL/big100.html"
awk -v a="$kb50" -v b="$kb" 'BEGIN { printf "  peak at 100 MB / at 50 MB: %.2f (a 64 MiB page at most is kept: at most 1.34)\n", (a > 0 ? b / a : 0) }'
