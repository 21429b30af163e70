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
# on the shared display sees.
exec xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure
