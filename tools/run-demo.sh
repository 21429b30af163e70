#!/usr/bin/env bash
# Builds Tidal Hum and runs it: installs the missing Debian packages the demo needs
# (tools/packages-demo.txt; not the tests' tools), configures and builds in build/ (tests
# left out), and starts the demo in build/, where Tolvane.mp3 is.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/tools/install-packages.sh" "$root/tools/packages-demo.txt"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTIDAL_HUM_TESTS=OFF
cmake --build "$root/build" -j"$(nproc)" --target tidal-hum
cd "$root/build"
if [ ! -f Tolvane.mp3 ]; then
  echo "note: build/Tolvane.mp3 is missing: the demo will play without music" >&2
fi
exec ./app/tidal-hum
