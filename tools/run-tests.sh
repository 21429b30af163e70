#!/usr/bin/env bash
# Builds Tidal Hum with its tests and runs every test: installs missing Debian packages,
# configures and builds in build/, then runs ctest inside a virtual X display (Xvfb, 24-bit
# screen; Mesa renders in software). Exits non-zero when a test fails; ctest's summary is
# the last thing printed.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/tools/install-packages.sh"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTIDAL_HUM_TESTS=ON
cmake --build "$root/build" -j"$(nproc)"
cd "$root/build"
# One test at a time: tests that type real keys change the keyboard state every window
# on the shared display sees. -noreset: the X server must not reset when a test's last
# connection closes, or the next test's connection can be refused meanwhile.
exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" ctest --output-on-failure
