#!/usr/bin/env bash
# Cross-builds the engine, the CLI and their tests for Windows in build-windows/ (or the folder in
# ORVANE_WINDOWS_BUILD) with Debian's mingw-w64 compilers; ctest in that folder then runs the tests
# under Wine, in the folder's own Wine prefix (build-windows/wine-prefix).
#   scripts/windows/build-tests.sh [CMAKE OPTIONS...]
# Needs `scripts/setup.sh --windows`. The document reader reads archives and office files when
# scripts/windows/build-deps.sh has built libarchive for Windows into its cache. Optimised as the Linux test build is (-O2): at -O3 GCC 12 warns
# falsely about std::string copies (-Wrestrict) in the tests.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
folder=${ORVANE_WINDOWS_BUILD:-$root/build-windows}
deps="${XDG_CACHE_HOME:-$HOME/.cache}/orvane-windows/deps"
# shellcheck source=toolchain-roots.sh
source "$root/scripts/windows/toolchain-roots.sh"
roots=()
[[ -f "$deps/.orvane-built" ]] && roots+=("$deps")
toolchain=$(windows_toolchain "$folder" "${roots[@]}")
"$root/scripts/configure.sh" "$folder" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_PREFIX_PATH="${roots[*]}" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DORVANE_WERROR=ON "$@"
cmake --build "$folder" -j "$(nproc)"
