#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz with clang (libFuzzer, AddressSanitizer, UBSan) in build-fuzz/
# and runs each for SECONDS (default 600), two at a time. Each run starts from the committed corpus
# tests/fuzz/corpus/<target>/; at the end the corpus is minimised (-merge=1 into a fresh folder) and
# written back there. A difference between the engine and a target's model aborts the run: the input
# is kept as build-fuzz/fuzz/<target>/crash-* and the script exits 1.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]      e.g. scripts/fuzz.sh 600, scripts/fuzz.sh 60 list_parser
#
# FUZZ_JOBS (default 2) runs that many targets at once; they run under `nice -n 10`.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-600}
shift || true
targets=("$@")
if [[ ${#targets[@]} -eq 0 ]]; then
    for source in tests/fuzz/*_fuzz.cpp; do
        name=$(basename "$source" _fuzz.cpp)
        targets+=("$name")
    done
fi

ORVANE_SETUP_EXTRA="clang-14 libclang-rt-14-dev libfuzzer-14-dev" scripts/setup.sh
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
      -DORVANE_FUZZ=ON -DORVANE_BUILD_GUI=OFF >/dev/null
cmake --build build-fuzz --target "${targets[@]/#/orvane_fuzz_}"

# The targets write their files into a scratch folder under TMPDIR: memory is faster than the disk.
if [[ -z "${TMPDIR:-}" && -w /dev/shm ]]; then
    export TMPDIR=/dev/shm
fi

run_target() {
    local name=$1 work=build-fuzz/fuzz/$1
    mkdir -p "$work/corpus" tests/fuzz/corpus/"$name"
    nice -n 10 build-fuzz/bin/orvane_fuzz_"$name" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="$work/" "$work/corpus" tests/fuzz/corpus/"$name" >"$work/fuzz.log" 2>&1
}

pids=()
for name in "${targets[@]}"; do
    while [[ $(jobs -rp | wc -l) -ge ${FUZZ_JOBS:-2} ]]; do
        sleep 1
    done
    echo "== Fuzzing $name for $seconds s (log: build-fuzz/fuzz/$name/fuzz.log)"
    run_target "$name" &
    pids+=($!)
done
failed=0
for i in "${!pids[@]}"; do
    if ! wait "${pids[$i]}"; then
        echo "!! ${targets[$i]}: the run stopped on a fault, see build-fuzz/fuzz/${targets[$i]}/fuzz.log" >&2
        failed=1
    fi
done

for name in "${targets[@]}"; do
    work=build-fuzz/fuzz/$name
    log=$work/fuzz.log
    echo "== $name: $(grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -1 || true)"
    grep -E 'stat::number_of_executed_units|stat::peak_rss_mb' "$log" || true
    ls "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-* 2>/dev/null || true
    # Minimise: the inputs of the committed and the new corpus that add coverage, into a fresh folder.
    rm -rf "$work/merged" && mkdir -p "$work/merged"
    build-fuzz/bin/orvane_fuzz_"$name" -merge=1 "$work/merged" tests/fuzz/corpus/"$name" "$work/corpus" \
        >"$work/merge.log" 2>&1
    rm -rf tests/fuzz/corpus/"$name"
    cp -r "$work/merged" tests/fuzz/corpus/"$name"
    echo "   corpus: $(ls tests/fuzz/corpus/"$name" | wc -l) files, $(cat tests/fuzz/corpus/"$name"/* | wc -c) bytes"
done
exit $failed
