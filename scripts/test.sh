#!/usr/bin/env bash
# Installs what the tests need, builds, and runs the whole suite inside a network
# namespace of its own (loopback only), so that no test reaches another machine.
# LANTERNA_SANITIZE=ON runs it on a sanitizer build (build-sanitize/ unless
# $LANTERNA_BUILD_DIR says otherwise), where the first finding ends the test.
# The ctest output is kept in ctest.log in the build folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export LANTERNA_SANITIZE=${LANTERNA_SANITIZE:-OFF}
if [[ $LANTERNA_SANITIZE == ON ]]; then
  build=${LANTERNA_BUILD_DIR:-$root/build-sanitize}
  # LeakSanitizer checks at exit by stopping the process's threads with ptrace;
  # where that is forbidden (some containers) run with ASAN_OPTIONS=detect_leaks=0.
  export ASAN_OPTIONS=${ASAN_OPTIONS:-halt_on_error=1:abort_on_error=1:detect_leaks=1:detect_stack_use_after_return=1}
  export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
else
  build=${LANTERNA_BUILD_DIR:-$root/build}
fi
export LANTERNA_BUILD_DIR=$build
"$root/scripts/deps.sh" test
LANTERNA_TESTS=ON "$root/scripts/build.sh"

# Whatever a test or a command-line run adds to the hosts file goes to a
# temporary one, never to /etc/hosts.
hosts_file=$(mktemp -t lanterna-hosts.XXXXXX)
trap 'rm -f "$hosts_file"' EXIT
export LANTERNA_HOSTS_FILE=$hosts_file

if [[ $(id -u) -eq 0 ]]; then unshare_args=(-n); else unshare_args=(-r -n); fi
unshare "${unshare_args[@]}" -- bash -c '
  set -euo pipefail
  ip link set lo up
  cd "$1"
  ctest --output-on-failure --parallel "$(nproc)" --timeout 300 2>&1 | tee ctest.log
' bash "$build"
