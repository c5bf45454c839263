#!/usr/bin/env bash
# Runs a Windows program under Wine, in a Wine prefix of the build's own (made on first use) with a
# home folder of its own beside it (PREFIX.home):
#   scripts/windows/wine-run.sh PREFIX PROGRAM.exe [ARGUMENTS...]
# CMake uses it as the emulator of a Windows build, so ctest runs the tests through it.
set -euo pipefail
prefix=$1
shift
# shellcheck source=wine-environment.sh
source "$(dirname "$0")/wine-environment.sh"
wine_environment "$prefix"
if [[ ! -f $prefix/system.reg ]]; then
    mkdir -p "$(dirname "$prefix")"
    # Tests start in parallel: one of them makes the prefix, the others wait for it.
    (
        flock 9
        if [[ ! -f $prefix/system.reg ]]; then
            wineboot -i >/dev/null 2>&1
            wineserver -w
        fi
    ) 9>"$prefix.lock"
fi
exec wine "$@"
