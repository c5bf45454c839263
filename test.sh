#!/usr/bin/env bash
# Sets up what is missing, builds Orvane and runs the whole test suite twice: once as built for use,
# once with AddressSanitizer and UndefinedBehaviorSanitizer. Window tests run offscreen.
set -euo pipefail
cd "$(dirname "$0")"

scripts/setup.sh
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

run_suite() {
    local dir=$1
    shift
    cmake -S . -B "$dir" -G Ninja -DORVANE_WERROR=ON "$@" >/dev/null
    cmake --build "$dir" -j "$jobs"
    ctest --test-dir "$dir" --output-on-failure -j "$jobs"
}

echo "== Tests"
run_suite build -DCMAKE_BUILD_TYPE=RelWithDebInfo
echo "== Tests with AddressSanitizer and UBSan"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    run_suite build-asan -DCMAKE_BUILD_TYPE=Debug -DORVANE_SANITIZE=ON
