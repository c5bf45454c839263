#!/usr/bin/env bash
# The cost of the document reader's sandbox (its allow-list filter, dropped capabilities and hard
# limits, with readers started anew when a document needs more than a reader's hard limits allow),
# against an older commit (default b73f63b, whose reader had a deny-list filter), on one corpus of
# office files, archives and PDF:
#  1. the readers' own processor time: bench/reader_cpu.py hands every document to one reader of each
#     build, in turns, and takes the reader's user+sys time from the system when it ends;
#  2. the whole extraction: orvane_documents_bench --documents with each build, in turns, its wall
#     time and CPU time (user+sys, the reader processes included: the bench waits for them).
# Prints the medians, the least of each and the ratios (this tree / base).
#
# usage: bench/document_reader_bench.sh [--runs N] [--base COMMIT]
# Builds Release into build-bench (or reuses it) and the base commit into build-bench-base (from
# `git archive`, in build-bench-base/src), generates bench/documents_corpus_pdf once (seed 1).
set -euo pipefail

# shellcheck source=support/common.sh
source "$(dirname "$0")/support/common.sh"
declare -A bench_option=([--runs]=5 [--base]=b73f63b)
bench_options "bench/document_reader_bench.sh [--runs N] [--base COMMIT]" "$@"
root=$bench_root
corpus=$root/bench/documents_corpus_pdf
runs=${bench_option[--runs]}
base=${bench_option[--base]}
bench_need python3 python3
bench_need git git

bench_build "$root/build-bench" orvane_documents_bench orvane-document-reader
base_source=$root/build-bench-base/src
if [[ ! -f $base_source/.commit || $(cat "$base_source/.commit") != "$base" ]]; then
    rm -rf "$base_source" && mkdir -p "$base_source"
    git -C "$root" archive "$base" | tar -x -C "$base_source"
    echo "$base" >"$base_source/.commit"
fi
bench_build --source "$base_source" "$root/build-bench-base/build" orvane_documents_bench orvane-document-reader

if [[ ! -f $corpus/.complete ]]; then
    rm -rf "$corpus"
    python3 "$root/bench/make_documents_corpus.py" "$corpus" --seed 1 --files 350 --megabytes 100 --pdf
    touch "$corpus/.complete"
fi
echo "corpus: $(find "$corpus" -type f -name 'file*' | wc -l) files" \
    "($(find "$corpus" -name '*.pdf' | wc -l) PDF), $(du -sm --apparent-size "$corpus" | cut -f1) MB packed"
cat "$corpus"/* >/dev/null # warm the page cache

python3 "$root/bench/reader_cpu.py" "$corpus" "$runs" \
    "allow-list=$root/build-bench/bin/orvane-document-reader" \
    "base=$root/build-bench-base/build/bin/orvane-document-reader"

current=$root/build-bench/bin/orvane_documents_bench
older=$root/build-bench-base/build/bin/orvane_documents_bench
"$current" --documents "$corpus"
"$older" --documents "$corpus"
# The two builds in turns (a loaded machine's load moves between runs), each run's CPU time taken
# from the system when it ends, its readers included (the bench waits for them).
python3 - "$runs" "$corpus" "$current" "$older" <<'PY'
import os, statistics, subprocess, sys, time
runs, corpus, programs = int(sys.argv[1]), sys.argv[2], {"allow-list": sys.argv[3], "base": sys.argv[4]}
cpu = {name: [] for name in programs}
wall = {name: [] for name in programs}
for _ in range(runs):
    for name, program in programs.items():
        began = time.monotonic()
        child = subprocess.Popen([program, "--documents", corpus], stdout=subprocess.DEVNULL)
        _, status, usage = os.wait4(child.pid, 0)
        wall[name].append(time.monotonic() - began)
        cpu[name].append(usage.ru_utime + usage.ru_stime)
print(f"whole extraction, {runs} runs each, in turns:")
for name in programs:
    print(f"  {name:15s} CPU (user+sys) median {statistics.median(cpu[name]):.3f} s, least {min(cpu[name]):.3f} s;"
          f" wall median {statistics.median(wall[name]):.3f} s")
print("  allow-list / base: CPU medians %.3f, least %.3f; wall medians %.3f" % (
    statistics.median(cpu["allow-list"]) / statistics.median(cpu["base"]),
    min(cpu["allow-list"]) / min(cpu["base"]),
    statistics.median(wall["allow-list"]) / statistics.median(wall["base"])))
PY
