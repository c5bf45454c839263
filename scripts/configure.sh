#!/usr/bin/env bash
# Configures a build folder with Ninja: scripts/configure.sh FOLDER [CMAKE OPTIONS...]. With ccache
# installed (scripts/setup.sh installs it), compilations go through it, so that a build after a clean
# checkout, or a second build folder, takes what it can from the cache. Paths are hashed relative to
# the repository's parent folder, so a checkout moved or cloned beside it still hits the cache.
set -euo pipefail
folder=$1
shift
launcher=()
if command -v ccache >/dev/null; then
    export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$(cd "$(dirname "$0")/../.." && pwd)}
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$(dirname "$0")/.." -B "$folder" -G Ninja "${launcher[@]}" "$@" >/dev/null
