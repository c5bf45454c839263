#!/usr/bin/env bash
# Builds Qt Core, Gui, Widgets and the Windows platform plugin (qwindows) for 64-bit Windows with
# Debian's mingw-w64 posix-thread compilers, from Debian's qt6-base source, into a cache folder outside
# the tree. Slow (hours on two cores), so it runs once: a second run that finds Qt built does nothing.
# The host tools (moc, rcc, uic) are Debian's own Qt of the same version.
#
#   scripts/windows/build-qt.sh        # QT_BUILD_JOBS=N to choose the parallel jobs (default: all cores)
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
version=6.4.2
cache="${XDG_CACHE_HOME:-$HOME/.cache}/orvane-windows"
prefix="$cache/qt-$version"
if [[ -f "$prefix/.orvane-built" ]]; then
    echo "Qt $version for Windows is already built in $prefix"
    exit 0
fi

ORVANE_SETUP_EXTRA="${ORVANE_SETUP_EXTRA:-} qt6-base-dev-tools g++-mingw-w64-x86-64-posix libz-mingw-w64-dev" \
    "$here/../setup.sh"

# shellcheck source=debian-source.sh
source "$here/debian-source.sh"
work="$cache/qt-build"
mkdir -p "$work"
src=$(find "$work" -maxdepth 1 -type d -name "qt6-base-$version*" | head -n 1)
if [[ -z "$src" ]]; then
    src=$(debian_source qt6-base "$work")
fi
case "$src" in
*"qt6-base-$version"*) ;;
*) echo "Debian's qt6-base source is not Qt $version: $src" >&2; exit 1 ;;
esac

# The toolchain Qt is built with: the same compilers as Orvane's own Windows build.
toolchain="$work/mingw-w64-x86_64.cmake"
cat >"$toolchain" <<'TOOLCHAIN'
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
TOOLCHAIN

# A build folder left by a run that was stopped is configured again and resumed, not started afresh.
build="$work/build"
# The time of every run that worked on this build, stopped ones included, adds up to the build's time.
start=$(date +%s)
record_time() { echo "$(($(date +%s) - start))" >>"$work/run-seconds"; }
trap record_time EXIT
# Only what the desktop program and its window tests use: Widgets on the raster engine, Qt Test and the
# offscreen platform for the tests under Wine (the offscreen platform draws text with Qt's own FreeType;
# the program's windows use Windows' own font engine), no OpenGL, no network, SQL or D-Bus, no
# HarfBuzz shaping, PNG icons only (no JPEG),
# no PDF writer, and none of the widgets and text formats the program never shows (graphics view,
# calendars, colour and font dialogs, wizards, undo, ODF and Markdown). No tablet input: Debian's source
# leaves out the Wintab headers that the Windows plugin's tablet support is compiled against.
cmake -S "$src" -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DBUILD_SHARED_LIBS=ON \
    -DQT_HOST_PATH=/usr \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DQT_QMAKE_TARGET_MKSPEC=win32-g++ \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
    -DINPUT_opengl=no -DFEATURE_opengl=OFF -DFEATURE_vulkan=OFF \
    -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_printsupport=OFF \
    -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_testlib=ON \
    -DFEATURE_freetype=ON -DFEATURE_system_freetype=OFF -DFEATURE_harfbuzz=OFF -DFEATURE_jpeg=OFF -DFEATURE_pdf=OFF \
    -DFEATURE_graphicsview=OFF -DFEATURE_calendarwidget=OFF -DFEATURE_datetimeedit=OFF \
    -DFEATURE_colordialog=OFF -DFEATURE_fontdialog=OFF -DFEATURE_wizard=OFF -DFEATURE_lcdnumber=OFF \
    -DFEATURE_dial=OFF -DFEATURE_undocommand=OFF -DFEATURE_undostack=OFF -DFEATURE_undogroup=OFF \
    -DFEATURE_undoview=OFF -DFEATURE_textodfwriter=OFF -DFEATURE_textmarkdownreader=OFF \
    -DFEATURE_textmarkdownwriter=OFF \
    -DFEATURE_tabletevent=OFF \
    -DFEATURE_system_zlib=ON
nice -n 10 cmake --build "$build" --parallel "${QT_BUILD_JOBS:-$(nproc)}"
cmake --install "$build"
trap - EXIT
record_time
total=$(awk '{ sum += $1 } END { print sum }' "$work/run-seconds")
echo "Built Qt $version for Windows in $((total / 60)) min into $prefix"
echo "$total" >"$prefix/.orvane-built"
