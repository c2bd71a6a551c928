#!/usr/bin/env bash
# Builds Lanterna and starts it. Without a display it shows the command-line
# front end instead. Arguments are passed to the program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh" build
LANTERNA_TESTS=OFF "$root/scripts/build.sh"
program=${LANTERNA_BUILD_DIR:-$root/build}/bin/lanterna
if [[ $# -eq 0 && -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "No display found (neither DISPLAY nor WAYLAND_DISPLAY is set), so the window cannot open."
  echo "Lanterna's command-line front end works without one:"
  echo
  exec "$program" --help
fi
exec "$program" "$@"
