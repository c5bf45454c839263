#!/usr/bin/env bash
# Extraction speed against ripgrep (two threads and one) and a plain read of the same files on one
# thread and on two (bench/extract/read_floor.cpp) on a generated corpus (about 200 MB in 2,000 files); reading
# inside documents on against off; the strict check on against off; a 1 GB single file on all cores
# against one; peak memory; then the engine's passes over 2,000,000 addresses and the cost of the step hook.
#
# usage: bench/extract_bench.sh [--runs N]
# Builds Release into build-bench (or reuses it), generates bench/corpus once (seed 1).
set -euo pipefail

# shellcheck source=support/common.sh
source "$(dirname "$0")/support/common.sh"
declare -A bench_option=([--runs]=5)
bench_options "bench/extract_bench.sh [--runs N]" "$@"
root=$bench_root
build=$root/build-bench
corpus=$root/bench/corpus
out=$root/bench/out
runs=${bench_option[--runs]}

bench_need rg ripgrep
bench_need hyperfine hyperfine
bench_need python3 python3
bench_need /usr/bin/time time

bench_build "$build" orvane-cli orvane_extract_bench orvane_read_floor orvane_extract_run
cli=$build/bin/orvane-cli

if [[ ! -f $corpus/.complete ]]; then
    rm -rf "$corpus"
    python3 "$root/bench/make_corpus.py" "$corpus" --seed 1 --files 2000 --megabytes 200
    touch "$corpus/.complete"
fi
mkdir -p "$out"
list="$corpus/Directory  - Extracted.txt"
rm -f "$list"
echo "corpus: $(find "$corpus" -type f -name 'file*' | wc -l) files, $(du -sm --apparent-size "$corpus" | cut -f1) MB"
cat "$corpus"/* >/dev/null # warm the page cache

pattern='[A-Za-z0-9_.-]+@[A-Za-z0-9_.-]+'
orvane_cmd="'$cli' extract --yes '$corpus' >/dev/null"
rg_cmd="rg -o -a -uu -j1 -I --no-filename '$pattern' '$corpus' >'$out/rg.txt'"
rg2_cmd="rg -o -a -uu -j2 -I --no-filename '$pattern' '$corpus' >/dev/null"
floor_cmd="'$build/bin/orvane_read_floor' '$corpus' >/dev/null"
floor2_cmd="'$build/bin/orvane_read_floor' '$corpus' --threads 2 >/dev/null"
run="$build/bin/orvane_extract_run"

# Ratios of medians from one hyperfine run: $1 the JSON, then pairs "label numerator denominator".
ratios() {
    python3 - "$@" <<'PY'
import json, sys
results = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
for name, r in results.items():
    print("%-28s median %.3f s  (user %.3f s, system %.3f s)" % (name, r["median"], r["user"], r["system"]))
args = sys.argv[2:]
for i in range(0, len(args), 3):
    label, num, den = args[i:i + 3]
    print("%-44s %.2fx" % (label, results[num]["median"] / results[den]["median"]))
PY
}

# Directory extraction, every option off, against ripgrep and the read floor.
hyperfine --style basic --warmup 1 --runs "$runs" --prepare "rm -f '$list'" --export-json "$out/extract.json" \
    -n orvane-cli "$orvane_cmd" -n ripgrep-j2 "$rg2_cmd" -n ripgrep-j1 "$rg_cmd" -n read-floor "$floor_cmd" \
    -n read-floor-j2 "$floor2_cmd"
# The last ratio is what reading alone costs on two threads, against the one-thread floor: the share
# of that bar left for everything else an extraction does.
ratios "$out/extract.json" "orvane-cli / rg -j2 (bar 0.6):" orvane-cli ripgrep-j2 \
    "orvane-cli / read floor (bar 1.0):" orvane-cli read-floor "orvane-cli / rg -j1:" orvane-cli ripgrep-j1 \
    "orvane-cli / read floor on two threads:" orvane-cli read-floor-j2 \
    "read floor, two threads / one:" read-floor-j2 read-floor

# Reading inside documents and archives on the same plain corpus (bar: within 1.15x of off).
hyperfine --style basic --warmup 1 --runs "$runs" --prepare "rm -f '$list'" --export-json "$out/documents.json" \
    -n off "'$run' '$corpus' >/dev/null" -n documents "'$run' '$corpus' --documents >/dev/null"
ratios "$out/documents.json" "--documents / off (bar 1.15):" documents off

# The strict check on the same corpus (bar: within 1.1x of off).
hyperfine --style basic --warmup 1 --runs "$runs" --prepare "rm -f '$list'" --export-json "$out/strict.json" \
    -n off "$orvane_cmd" -n strict "'$cli' extract --strict --yes '$corpus' >/dev/null"
ratios "$out/strict.json" "--strict / off (bar 1.1):" strict off

# One file of about 1 GB: all cores against one (taskset), bar 0.6.
big=$root/bench/big
if [[ ! -f $big/.complete ]]; then
    mkdir -p "$big"
    # The corpus once, then four times with its "@" blanked: about 1 GB, addresses within the limit.
    { cat "$corpus"/file*; for _ in 1 2 3 4; do cat "$corpus"/file* | tr '@' ' '; done; } >"$big/one.txt"
    touch "$big/.complete"
fi
cat "$big/one.txt" >/dev/null
big_list="$big/one - Extracted.txt"
hyperfine --style basic --warmup 1 --runs "$runs" --prepare "rm -f '$big_list'" --export-json "$out/big.json" \
    -n all-cores "'$run' '$big/one.txt' >/dev/null" -n one-core "taskset -c 0 '$run' '$big/one.txt' >/dev/null"
ratios "$out/big.json" "1 GB file, all cores / one core (bar 0.6):" all-cores one-core
rm -f "$big_list"

peak() { # peak resident memory in MB of a shell command
    /usr/bin/time -v bash -c "$1" 2>&1 >/dev/null | awk -F: '/Maximum resident set size/ { printf "%.0f MB\n", $2 / 1024 }'
}
rm -f "$list"
echo "peak memory orvane-cli: $(peak "$orvane_cmd")"
echo "peak memory ripgrep:    $(peak "$rg_cmd")"
echo "addresses written: $(wc -l <"$list"); ripgrep matches: $(wc -l <"$out/rg.txt")"
rm -f "$list"

"$build/bin/orvane_extract_bench"
