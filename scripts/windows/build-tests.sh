#!/usr/bin/env bash
# Cross-builds the engine, the CLI and their tests for Windows in build-windows/ (or the folder in
# ORVANE_WINDOWS_BUILD) with Debian's mingw-w64 compilers; ctest in that folder then runs the tests
# under Wine, in the folder's own Wine prefix (build-windows/wine-prefix).
#   scripts/windows/build-tests.sh [CMAKE OPTIONS...]
# Needs `scripts/setup.sh --windows`. Libraries built for Windows (libarchive, poppler, Qt) are found
# through -DCMAKE_PREFIX_PATH=... Optimised as the Linux test build is (-O2): at -O3 GCC 12 warns
# falsely about std::string copies (-Wrestrict) in the tests.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
folder=${ORVANE_WINDOWS_BUILD:-$root/build-windows}
"$root/scripts/configure.sh" "$folder" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DORVANE_WERROR=ON "$@"
cmake --build "$folder" -j "$(nproc)"
