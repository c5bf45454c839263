#!/usr/bin/env bash
# Configures a build folder with Ninja: scripts/configure.sh [--source DIR] FOLDER [CMAKE OPTIONS...]
# (the source folder is this repository unless DIR is given, as for a benchmark of an older commit).
# With ccache
# installed (scripts/setup.sh installs it), compilations go through it, so that a build after a clean
# checkout, or a second build folder, takes what it can from the cache.
#
# The compiler launcher carries ccache's settings into every compilation (not only into this configure
# step): paths under the repository's parent folder are hashed relative to it (CCACHE_BASEDIR), and the
# build folder is left out of the hash of debug builds (CCACHE_NOHASHDIR), so a clone in another folder
# hits the cache too. Its debug information then names the folder of the build that filled the cache.
set -euo pipefail
source_folder=$(dirname "$0")/..
if [[ ${1:-} == --source ]]; then
    source_folder=$2
    shift 2
fi
folder=$1
shift
launcher=()
if command -v ccache >/dev/null; then
    base=${CCACHE_BASEDIR:-$(cd "$(dirname "$0")/../.." && pwd)}
    ccache_launcher="$(command -v cmake);-E;env;CCACHE_BASEDIR=$base;CCACHE_NOHASHDIR=true;ccache"
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER="$ccache_launcher" -DCMAKE_C_COMPILER_LAUNCHER="$ccache_launcher")
fi
cmake -S "$source_folder" -B "$folder" -G Ninja "${launcher[@]}" "$@" >/dev/null
