#!/usr/bin/env bash
# Builds Tidal Hum with its tests and runs every test: installs the missing Debian packages
# of the demo and of the tests (tools/packages-demo.txt, tools/packages-tests.txt),
# configures and builds in build/, then runs ctest inside a virtual X display (Xvfb, 24-bit
# screen; Mesa renders in software). Exits non-zero when a test fails; ctest's summary is
# the last thing printed.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/tools/install-packages.sh" "$root/tools/packages-demo.txt" \
  "$root/tools/packages-tests.txt"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTIDAL_HUM_TESTS=ON
cmake --build "$root/build" -j"$(nproc)"
cd "$root/build"
# As many tests at once as there are cores, all on the one virtual display. Those that need
# the display to themselves carry RUN_SERIAL and run alone: they type real keys or click
# (the keyboard state and the pointer are the display's), or count every message their
# window gets (another window's coming and going sends it focus and expose messages).
# -noreset: the X server must not reset when a test's last connection closes, or the next
# test's connection can be refused meanwhile.
exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" ctest --output-on-failure -j"$(nproc)"
