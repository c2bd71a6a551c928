#!/usr/bin/env bash
# Draws the pictures of the help pages again, offscreen, into help/. Run it
# after a change to what they show, and commit the pictures.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${LANTERNA_BUILD_DIR:-$root/build}
cmake --build "$build" --target ping_graph_picture
"$build/bin/ping_graph_picture" "$root/help/activehelp/pinggraph.png"
