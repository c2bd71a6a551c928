#!/usr/bin/env bash
# Configures and builds Lanterna into build/ (or $LANTERNA_BUILD_DIR).
# LANTERNA_TESTS=OFF leaves the tests out: they need GoogleTest, which only the
# test set-up (scripts/deps.sh test) installs. LANTERNA_SANITIZE=ON builds with
# AddressSanitizer and UndefinedBehaviorSanitizer; give it a build folder of its
# own, since the whole tree is compiled differently.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${LANTERNA_BUILD_DIR:-$root/build}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DLANTERNA_TESTS="${LANTERNA_TESTS:-ON}" -DLANTERNA_SANITIZE="${LANTERNA_SANITIZE:-OFF}" >/dev/null
cmake --build "$build" --parallel "$(nproc)"
