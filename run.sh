#!/usr/bin/env bash
# Sets up what is missing, builds Orvane and starts the desktop program.
set -euo pipefail
cd "$(dirname "$0")"

scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target orvane orvane-cli

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && -z "${QT_QPA_PLATFORM:-}" ]]; then
    cat >&2 <<'MSG'
No display was found, so the Orvane window cannot be shown here.
Start it on a desktop session with ./run.sh, or under a virtual display:
    apt-get install xvfb && xvfb-run -s '-screen 0 1600x1000x24' build/bin/orvane
The command-line companion works without a display: build/bin/orvane-cli --help
MSG
    exit 1
fi
exec build/bin/orvane "$@"
