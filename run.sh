#!/usr/bin/env bash
# Sets up what is missing, builds Orvane and starts the desktop program. Without a display it starts
# the program on a virtual display (Xvfb) and shares that display over VNC, so it can be seen from a
# VNC viewer; Ctrl+C stops both.
set -euo pipefail
cd "$(dirname "$0")"

scripts/setup.sh
scripts/configure.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --target orvane orvane-cli

if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" || -n "${QT_QPA_PLATFORM:-}" ]]; then
    exec build/bin/orvane "$@"
fi

ORVANE_SETUP_EXTRA="xvfb x11vnc" scripts/setup.sh
number=47
while [[ -e /tmp/.X$number-lock ]]; do
    number=$((number + 1))
done
display=:$number
work=$(mktemp -d)
helpers=()
stop() {
    [[ ${#helpers[@]} -gt 0 ]] && kill "${helpers[@]}" 2>/dev/null
    rm -rf "$work"
}
trap stop EXIT
Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
helpers+=("$!")
for _ in $(seq 100); do
    [[ -e /tmp/.X11-unix/X$number ]] && break
    sleep 0.1
done
# Only this machine may connect, without a password: reach it from elsewhere through ssh. x11vnc
# takes the first free port from 5900 on and prints it as PORT=.
x11vnc -display "$display" -localhost -forever -shared -nopw -wait 50 >"$work/vnc.out" 2>"$work/vnc.log" &
helpers+=("$!")
port=
for _ in $(seq 100); do
    port=$(sed -n 's/^PORT=//p' "$work/vnc.out")
    [[ -n $port ]] && break
    sleep 0.1
done
if [[ -z $port ]]; then
    echo "The virtual display could not be shared over VNC:" >&2
    cat "$work/xvfb.log" "$work/vnc.log" >&2
    exit 1
fi
cat <<MSG
No display was found, so Orvane runs on the virtual display $display.
See it with a VNC viewer at localhost:$port on this machine (for example: vncviewer localhost:$port),
or from another machine through ssh: ssh -L $port:localhost:$port $(hostname), then localhost:$port.
Ctrl+C stops Orvane and the virtual display. The command-line companion needs no display:
build/bin/orvane-cli --help
MSG
DISPLAY=$display build/bin/orvane "$@" || true
