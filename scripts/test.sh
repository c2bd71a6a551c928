#!/usr/bin/env bash
# Installs what the tests need, builds, and runs the whole suite inside a network
# namespace of its own (loopback only), so that no test reaches another machine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${LANTERNA_BUILD_DIR:-$root/build}
"$root/scripts/deps.sh" test
LANTERNA_TESTS=ON "$root/scripts/build.sh"

if [[ $(id -u) -eq 0 ]]; then unshare_args=(-n); else unshare_args=(-r -n); fi
exec unshare "${unshare_args[@]}" -- bash -c '
  set -euo pipefail
  ip link set lo up
  cd "$1"
  ctest --output-on-failure --parallel "$(nproc)" --timeout 300
' bash "$build"
