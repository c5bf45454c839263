#!/usr/bin/env bash
# extract --sources against the same extraction without it: a folder of 20 files holding 2,000,000
# addresses (1,800,000 different ones, each tenth found twice), so that the per-address work of the
# sources (counting, first files, the CSV) shows. The bar: at most 1.3x.
#
# usage: bench/sources_bench.sh [--runs N]
# Builds Release into build-bench (or reuses it), generates bench/out/sources once.
set -euo pipefail

# shellcheck source=support/common.sh
source "$(dirname "$0")/support/common.sh"
declare -A bench_option=([--runs]=5)
bench_options "bench/sources_bench.sh [--runs N]" "$@"
root=$bench_root
build=$root/build-bench
out=$root/bench/out
corpus=$out/sources
runs=${bench_option[--runs]}
bench_need hyperfine hyperfine

bench_build "$build" orvane-cli
cli=$build/bin/orvane-cli

if [[ ! -f $corpus/.complete ]]; then
    rm -rf "$corpus"
    mkdir -p "$corpus/in"
    python3 - "$corpus/in" <<'PY'
import sys
folder = sys.argv[1]
files = 20
per_file = 2_000_000 // files
n = 0
for f in range(files):
    with open("%s/mail%02d.txt" % (folder, f), "w") as out:
        lines = []
        for i in range(per_file):
            # every tenth address is one found before, in an earlier file
            k = n // 10 if n % 10 == 9 else n - n // 10
            lines.append("From: user%d@host%d.example.com\n" % (k, k % 977))
            n += 1
        out.write("".join(lines))
PY
    touch "$corpus/.complete"
fi
cat "$corpus"/in/* >/dev/null # warm the page cache

plain="'$cli' extract -y -o '$corpus/list.txt' '$corpus/in' >/dev/null"
sources="'$cli' extract -y -o '$corpus/list.txt' --sources '$corpus/sources.csv' '$corpus/in' >/dev/null"
hyperfine --style basic --warmup 1 --runs "$runs" --export-json "$out/sources.json" \
    -n without "$plain" -n with-sources "$sources"
python3 - "$out/sources.json" <<'PY'
import json, sys
results = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
for name, r in results.items():
    print("%-14s median %.3f s  (user %.3f s, system %.3f s)" % (name, r["median"], r["user"], r["system"]))
print("--sources / without (bar 1.3): %.2fx" % (results["with-sources"]["median"] / results["without"]["median"]))
PY
wc -l < "$corpus/sources.csv" | awk '{print "CSV rows (with the header):", $1}'
