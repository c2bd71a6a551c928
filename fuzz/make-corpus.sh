#!/usr/bin/env bash
# Writes the seed corpus of every fuzz target into fuzz/corpus/<target>/: real
# messages and files, behind the few bytes each target takes first (see the
# comment at the top of its source). Seeds named regression-* are inputs that
# once broke a target; they are kept as they were found and not written here.
#   fuzz/make-corpus.sh
set -euo pipefail
corpus=$(cd "$(dirname "$0")" && pwd)/corpus

# Bytes written as hex pairs ("45 00 ...").
hex() { local h; for h in $*; do printf "\\x$h"; done; }
# `value` as `width` little-endian bytes.
le() {
  local value=$1 width=$2 i
  for ((i = 0; i < width; i++)); do printf "\\x$(printf %02x $(((value >> (8 * i)) & 255)))"; done
}
# A value that FuzzInput::takeInRange(low, ...) reads as `value`.
ranged() { le $(($1 - $2)) 8; }
# A piece: its length as one byte, then the text.
piece() { le ${#1} 1; printf '%s' "$1"; }
seed() { mkdir -p "$corpus/$1"; cat >"$corpus/$1/$2"; }

# IPv4 headers (20 bytes, protocol ICMP) from and to loopback and the test
# network, and ICMP messages: echo reply with the request's clock value and
# data, time exceeded and port unreachable quoting the request.
ip_from_loopback="45 00 00 54 3a 1c 00 00 40 01 42 8b 7f 00 00 01 7f 00 00 01"
ip_from_router="45 c0 00 38 b1 02 00 00 3f 01 7c 11 0a c8 01 01 0a c8 02 02"
echo_reply="00 00 6b 3e 12 34 00 07 10 27 00 00 41 42 43 44 45 46 47 48 49 4a 4b 4c 4d 4e 4f 50"
quoted_request="45 00 00 54 00 01 40 00 01 01 00 00 0a c8 02 02 0a c8 03 03 08 00 63 3e 12 34 00 07"

{ le 0x3412 2; le 0x0700 2; le 0x7f000001 4; le 0 1; hex $ip_from_loopback $echo_reply; } | seed icmp_datagram echo-reply-with-ip-header
{ le 0x3412 2; le 0x0700 2; le 0x7f000001 4; le 0 1; hex $echo_reply; } | seed icmp_datagram echo-reply-bare
{ le 0x3412 2; le 0x0700 2; le 0x0ac80101 4; le 1 1; hex $ip_from_router 0b 00 f4 ff 00 00 00 00 $quoted_request; } | seed icmp_datagram time-exceeded
{ le 0x3412 2; le 0x0700 2; le 0x0a020303 4; le 0 1; hex $ip_from_router 03 03 fc fc 00 00 00 00 $quoted_request; } | seed icmp_datagram port-unreachable
# Record route: a 15-word header, the message after its options.
{ le 0x3412 2; le 0x0700 2; le 0x7f000001 4; le 0 1; hex 4f 00 00 7c 3a 1d 00 00 40 01 00 00 7f 00 00 01 7f 00 00 01 07 27 08 7f 00 00 01; head -c 33 /dev/zero; hex $echo_reply; } | seed icmp_datagram echo-reply-record-route
{ le 0x3412 2; le 0x0700 2; le 0x7f000001 4; le 0 1; hex 00 00 6b; } | seed icmp_datagram short

# Control data as the kernel writes it on x86-64: SO_TIMESTAMPNS (level 1,
# type 35, 16 bytes), IP_TTL (level 0, type 2, an int), IP_RECVERR (level 0,
# type 11: sock_extended_err, then the offender's sockaddr_in).
stamp_entry="20 00 00 00 00 00 00 00 01 00 00 00 23 00 00 00 00 e1 5d 66 00 00 00 00 40 42 0f 00 00 00 00 00"
ttl_entry="14 00 00 00 00 00 00 00 00 00 00 00 02 00 00 00 40 00 00 00 00 00 00 00"
error_entry="30 00 00 00 00 00 00 00 00 00 00 00 0b 00 00 00 71 00 00 00 02 0b 00 00 00 00 00 00 00 00 00 00 02 00 00 00 0a c8 01 01 00 00 00 00 00 00 00 00"
echo_socket_fields() { le 40123 2; le 7 2; le 0x7f000001 4; le "$1" 1; le 11 1; le 0 1; le 0x0ac80101 4; le 64 1; ranged 1717000000 0; ranged 1000000 0; }
{ echo_socket_fields 0; le 56 1; hex $stamp_entry $ttl_entry; hex 00 00 6b 3e 9c bb 07 00 10 27 00 00 41 42 43 44; } | seed echo_socket echo-reply
{ echo_socket_fields 1; le 48 1; hex $error_entry; hex 08 00 63 3e 9c bb 07 00; } | seed echo_socket time-exceeded-from-error-queue

# The settings file as the program writes it, and one edited by hand.
settings_fields() { piece "$1"; piece "$2"; piece "$3"; piece "$4"; le "$5" 4; }
{ settings_fields PingSetup lastQuery Timeout "example.org" 1000; cat <<'END'
[Preferences]
path="/home/user/.local/share/Lanterna/"

[fonts]
display="-12,0,0,0,400,0,0,0,0,3,2,1,49,9"
displayFontName="Courier New"

[PingSetup]
lastQuery="localhost"

[Finger]
lastQuery="@localhost"
END
} | seed settings_document written-by-the-program
{ settings_fields Settings WindowPos windowpos 'line one\r\n"two"' -5; printf '%s\r\n' '; Lanterna settings' '[Settings]' 'WindowPos = 0,1,-1,-1,-1,-1,100,100,740,580' '' '# the tip of the day' '[TipOfTheDay]' 'ShowTips=0' 'FilePos=1234' '[ZodUdoreviSetup]' 'TranslateIPs=1' 'broken line' '[PingSetup' 'Timeout=500' '[WhoisSetup]' 'lastQuery="example.com"'; } | seed settings_document edited-by-hand-crlf

# History files as the program writes them: CR LF lines, oldest first.
{ piece ""; printf '127.0.0.1\r\nlocalhost\r\n'; } | seed history_file ping-history
{ piece "$(printf '\x04\x01\x02\x03\x08\x03')"; printf 'www.example.com\r\n\r\nexample.org\r\n\xc3\xa9t\xc3\xa9.example\r\nold\rtail\r\n'; } | seed history_file edited

# Hosts files: Debian's, and one the scan added to.
{ le 0x0a000005 4; piece "printer.lan"; cat <<'END'
127.0.0.1	localhost
127.0.1.1	debian.lan	debian

# The following lines are desirable for IPv6 capable hosts
::1     localhost ip6-localhost ip6-loopback
ff02::1 ip6-allnodes
ff02::2 ip6-allrouters
END
} | seed hosts_file debian
{ le 0xc0a80117 4; piece "nas"; printf '127.0.0.1 localhost\n#Lanterna IP entries entered after this point in normal and uppercase.\n192.168.1.20    router.lan\n192.168.1.20    ROUTER.LAN\n10.0.0.7 build # the CI machine\r\n10.0.0.70'; } | seed hosts_file scanned-before

# Time replies: RFC 868 and SNTP (version 3, stratum 1 "GPS", stratum 2).
time_fields() { ranged 1717000000000 0; ranged 12 0; ranged -65 $((-(1 << 40))); }
{ time_fields; hex e9 f8 e3 10; } | seed time_protocol rfc868
sntp_times="e9 f8 e3 10 00 00 00 00 e9 f8 e3 10 20 c4 9b a5 e9 f8 e3 10 21 06 24 dd e9 f8 e3 10 21 07 85 7e"
{ time_fields; hex 1c 01 00 e9 00 00 00 00 00 00 00 0a 47 50 53 00 $sntp_times; } | seed time_protocol sntp-stratum-1
{ time_fields; hex 1c 02 03 e8 00 00 01 2c 00 00 04 1a c0 a8 01 01 $sntp_times; } | seed time_protocol sntp-stratum-2
# Replies whose time may not set the clock: RFC 868 times before 1970 and past
# 2036, an SNTP kiss code, a client's packet, an unknown version and stratum,
# an unsynchronised server, no transmit time.
{ time_fields; hex 80 00 00 00; } | seed time_protocol rfc868-before-1970
{ time_fields; hex 00 00 00 01; } | seed time_protocol rfc868-past-2036
sntp_no_transmit="e9 f8 e3 10 00 00 00 00 e9 f8 e3 10 20 c4 9b a5 e9 f8 e3 10 21 06 24 dd 00 00 00 00 00 00 00 00"
{ time_fields; hex 24 00 00 e9 00 00 00 00 00 00 00 0a 52 41 54 45 $sntp_times; } | seed time_protocol sntp-kiss-rate
{ time_fields; hex 1b 01 00 e9 00 00 00 00 00 00 00 0a 47 50 53 00 $sntp_times; } | seed time_protocol sntp-client-mode
{ time_fields; hex 3c 01 00 e9 00 00 00 00 00 00 00 0a 47 50 53 00 $sntp_times; } | seed time_protocol sntp-version-7
{ time_fields; hex 24 10 00 e9 00 00 00 00 00 00 00 0a c0 a8 01 01 $sntp_times; } | seed time_protocol sntp-stratum-16
{ time_fields; hex e4 00 00 e9 00 00 00 00 00 00 00 00 00 00 00 00 $sntp_times; } | seed time_protocol sntp-unsynchronised
{ time_fields; hex 24 01 00 e9 00 00 00 00 00 00 00 0a 47 50 53 00 $sntp_no_transmit; } | seed time_protocol sntp-no-transmit-time

# IDENT requests as clients send them.
{ le 0 1; piece "alice"; printf '6191, 23\r\n'; } | seed ident_request well-formed
{ le 3 1; piece ""; printf ' 6193 ,\t23\n'; } | seed ident_request blanks-and-lf
{ le 0 1; piece "bob"; printf '0 , 70000\r\n'; } | seed ident_request ports-out-of-range
{ le 0 1; piece "eve"; printf 'GET / HTTP/1.0\r\n\x1b]0;title\x07\r\n'; } | seed ident_request not-ident

# URLs: a proxy, its port and a redirect's Location, then the URL.
url_fields() { piece "$1"; ranged "$2" 1; piece "$3"; }
{ url_fields "" 8080 "/news/"; printf 'http://www.example.com/'; } | seed get_url_request plain
{ url_fields "proxy.lan:3128" 8080 "https://example.net/moved#top"; printf 'https://example.org:8443/a b/%%41?q=1&r=\xc3\xa9#frag'; } | seed get_url_request port-query-fragment
{ url_fields "proxy.lan" 3128 "../up"; printf 'http://b\xc3\xbccher.example/x/y'; } | seed get_url_request idn-host
{ url_fields "" 80 "x"; printf 'http://user:secret@example.com/'; } | seed get_url_request refused-credentials

# Web server replies: a page, a chunked one, one in Latin-1.
seed page_formatter nginx-page <<'END'
HTTP/1.1 200 OK
Server: nginx
Content-Type: text/html; charset=utf-8
Content-Length: 212

<!DOCTYPE html>
<html><head><title>Welcome</title><style>body { color: red }</style>
<script>document.write("<b>x</b>")</script></head>
<body><h1>It works &amp; more</h1><p>Caf&eacute; &#233;&#x263A; <!-- note --></p></body></html>
END
printf 'HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1a\r\n<p>first chunk of the page\r\nb;ext=1\r\n</p>\x01\x1b[2J\r\n0\r\n\r\n' | seed page_formatter chunked
printf 'HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n<meta http-equiv="Content-Type" content="text/html; charset=iso-8859-1"><p>caf\xe9\x85\r\r\nend' | seed page_formatter latin1-meta

# Whois and finger replies, cut where the network cut them.
{ piece "$(printf '\x40\x01\x20')"; printf '%% IANA WHOIS server\n%% for more information on IANA, visit http://www.iana.org\r\n\ndomain:       EXAMPLE.COM\r\norganisation: Internet Assigned Numbers Authority\rcreated:      1992-01-01\n\nsource:       IANA\n'; } | seed reply_text whois
{ piece "$(printf '\x0f\x01\x05')"; printf 'Login: alice          \t\t\tName: Alice\nDirectory: /home/alice         \tShell: /bin/bash\nOn since Fri Jan  1 09:00 (UTC) on pts/0\r\nPlan:\n\xe2\x98\x95 coffee \x1b[31mred\x1b[0m\x00 done\r'; } | seed reply_text finger

# Name-service replies as servers send them: A, MX with compression,
# NXDOMAIN with the zone's SOA, and a declined ANY (RFC 8482).
dns_fields() { le "$1" 2; le "$2" 2; le 1 1; piece "$3"; }
question_example="07 65 78 61 6d 70 6c 65 03 63 6f 6d 00"
{ dns_fields 0x1f2e 1 example.com; hex 1f 2e 81 80 00 01 00 01 00 00 00 00 $question_example 00 01 00 01 c0 0c 00 01 00 01 00 00 0e 10 00 04 5d b8 d8 22; } | seed dns_message a-reply
{ dns_fields 0x0102 15 example.com.; hex 01 02 85 80 00 01 00 02 00 00 00 01 $question_example 00 0f 00 01 c0 0c 00 0f 00 01 00 00 0e 10 00 09 00 0a 04 6d 61 69 6c c0 0c c0 0c 00 0f 00 01 00 00 0e 10 00 0b 00 14 06 62 61 63 6b 75 70 c0 0c c0 2b 00 01 00 01 00 00 0e 10 00 04 c0 00 02 19; } | seed dns_message mx-reply
{ dns_fields 0x0a0b 1 "nosuch.example.com"; hex 0a 0b 85 83 00 01 00 00 00 01 00 00 06 6e 6f 73 75 63 68 $question_example 00 01 00 01 c0 13 00 06 00 01 00 00 0e 10 00 22 02 6e 73 c0 13 0a 68 6f 73 74 6d 61 73 74 65 72 c0 13 78 a1 2b 05 00 00 1c 20 00 00 0e 10 00 12 75 00 00 00 0e 10; } | seed dns_message nxdomain
{ dns_fields 0x7777 255 example.com; hex 77 77 81 80 00 01 00 01 00 00 00 00 $question_example 00 ff 00 01 c0 0c 00 0d 00 01 00 00 0e 10 00 09 07 52 46 43 38 34 38 32 00; } | seed dns_message any-declined
# A reply with three TSIG records after its answer: one is the most a message
# may carry, and ldns loses the memory of the others.
tsig_record="00 00 fa 00 ff 00 00 00 00 00 11 00 00 00 00 00 00 00 01 2c 00 00 1f 2e 00 00 00 00"
{ dns_fields 0x1f2e 1 example.com; hex 1f 2e 81 80 00 01 00 01 00 00 00 03 $question_example 00 01 00 01 c0 0c 00 01 00 01 00 00 0e 10 00 04 5d b8 d8 22 $tsig_record $tsig_record $tsig_record; } | seed dns_message several-tsig-records

# Settings values: the results font, the window's placement, number lists.
{ piece "Courier New"; printf '%s' '-12,0,0,0,400,0,0,0,0,3,2,1,49,9'; } | seed font_description default
{ piece "DejaVu Sans Mono"; printf '%s' '-17, 0, 0, 0, 700, 1, 0, 0, 0, 3, 2, 1, 49, 13'; } | seed font_description bold-italic
screen() { ranged "$1" -32768; ranged "$2" -32768; ranged "$3" 1; ranged "$4" 1; }
{ le 1 1; screen 0 0 1920 1080; printf '%s' '0,1,-1,-1,-1,-1,100,100,740,580'; } | seed window_placement one-screen
{ le 2 1; screen 0 0 1920 1080; screen 1920 -200 1280 1024; printf '%s' '2,3,-32000,-32000,-1,-1,1800,50,3000,900'; } | seed window_placement two-screens-maximised
{ le 2 1; printf '%s' '-12, 0,400'; } | seed decimal_list three-numbers
{ le 13 1; printf '%s' '-12,0,0,0,400,0,0,0,0,3,2,1,49,9'; } | seed decimal_list font-numbers
