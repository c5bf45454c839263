#!/usr/bin/env bash
# Makes the screenshots of docs/screenshots.md on a 1024x768 desktop whose only fonts are DejaVu (fontconfig sees
# nothing else) with Debian's stock font rules (/etc/fonts/conf.d: hinting, aliases), under a virtual
# X display: every caption must still be whole. Build first:
#   cmake --build build --target orvane-screenshots
# then run from the repository's top folder: docs/screenshots/make_screenshots.sh
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
fonts=$(mktemp -d)
trap 'rm -rf "$fonts"' EXIT
cat >"$fonts/fonts.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig><dir>/usr/share/fonts/truetype/dejavu</dir><include>/etc/fonts/conf.d</include>
<cachedir>$fonts/cache</cachedir></fontconfig>
CONF
FONTCONFIG_FILE="$fonts/fonts.conf" QT_QPA_PLATFORM=xcb \
    xvfb-run -a -s "-screen 0 1024x768x24" "$top/build/bin/orvane-screenshots" "${1:-$top/docs/screenshots}" "$top"
