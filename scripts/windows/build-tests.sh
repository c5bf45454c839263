#!/usr/bin/env bash
# Cross-builds the engine, the CLI and their tests for Windows in build-windows/ (or the folder in
# ORVANE_WINDOWS_BUILD) with Debian's mingw-w64 compilers; ctest in that folder then runs the tests
# under Wine, in the folder's own Wine prefix (build-windows/wine-prefix).
#   scripts/windows/build-tests.sh [--gui] [CMAKE OPTIONS...]
# Needs `scripts/setup.sh --windows`. The document reader reads archives and office files when
# scripts/windows/build-deps.sh has built libarchive for Windows into its cache. With --gui the desktop
# program and the window tests are built too, against the Qt for Windows of scripts/windows/build-qt.sh
# (with Qt Test and the offscreen platform), and run under Wine offscreen. Optimised as the Linux test
# build is (-O2): at -O3 GCC 12 warns falsely about std::string copies (-Wrestrict) in the tests.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
folder=${ORVANE_WINDOWS_BUILD:-$root/build-windows}
cache="${XDG_CACHE_HOME:-$HOME/.cache}/orvane-windows"
deps="$cache/deps"
qt="$cache/qt-6.4.2"
# shellcheck source=toolchain-roots.sh
source "$root/scripts/windows/toolchain-roots.sh"
roots=()
options=(-DORVANE_BUILD_GUI=OFF -DORVANE_WINE_QT=)
if [[ ${1:-} == --gui ]]; then
    shift
    roots+=("$qt")
    # Qt's DLLs and plugins for the tests under Wine: the toolchain file passes them on to ctest.
    options=(-DORVANE_BUILD_GUI=ON -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
             -DORVANE_WINE_QT="$qt")
fi
[[ -f "$deps/.orvane-built" ]] && roots+=("$deps")
toolchain=$(windows_toolchain "$folder" "${roots[@]}")
prefixes=$(IFS=';'; echo "${roots[*]}")
"$root/scripts/configure.sh" "$folder" -DCMAKE_TOOLCHAIN_FILE="$toolchain" "${options[@]}" \
    -DCMAKE_PREFIX_PATH="$prefixes" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DORVANE_WERROR=ON "$@"
cmake --build "$folder" -j "$(nproc)"
