#!/usr/bin/env bash
# The cost of reading documents in the document reader process: orvane_documents_bench --documents over
# a corpus of office files, archives and PDF, built from this tree (documents read by
# orvane-document-reader) and from an older commit that read them inside the process (default
# a5ad3ab). Prints the wall and CPU medians (user+sys, the reader processes included: the bench waits
# for them) and the ratios.
#
# usage: bench/document_reader_bench.sh [--runs N] [--base COMMIT]
# Builds Release into build-bench (or reuses it) and the base commit into build-bench-base (from
# `git archive`, in build-bench-base/src), generates bench/documents_corpus_pdf once (seed 1).
set -euo pipefail

# shellcheck source=support/common.sh
source "$(dirname "$0")/support/common.sh"
declare -A bench_option=([--runs]=5 [--base]=a5ad3ab)
bench_options "bench/document_reader_bench.sh [--runs N] [--base COMMIT]" "$@"
root=$bench_root
corpus=$root/bench/documents_corpus_pdf
out=$root/bench/out
runs=${bench_option[--runs]}
base=${bench_option[--base]}
bench_need hyperfine hyperfine
bench_need python3 python3
bench_need git git

bench_build "$root/build-bench" orvane_documents_bench
base_source=$root/build-bench-base/src
if [[ ! -f $base_source/.commit || $(cat "$base_source/.commit") != "$base" ]]; then
    rm -rf "$base_source" && mkdir -p "$base_source"
    git -C "$root" archive "$base" | tar -x -C "$base_source"
    echo "$base" >"$base_source/.commit"
fi
bench_build --source "$base_source" "$root/build-bench-base/build" orvane_documents_bench

if [[ ! -f $corpus/.complete ]]; then
    rm -rf "$corpus"
    python3 "$root/bench/make_documents_corpus.py" "$corpus" --seed 1 --files 350 --megabytes 100 --pdf
    touch "$corpus/.complete"
fi
mkdir -p "$out"
echo "corpus: $(find "$corpus" -type f -name 'file*' | wc -l) files" \
    "($(find "$corpus" -name '*.pdf' | wc -l) PDF), $(du -sm --apparent-size "$corpus" | cut -f1) MB packed"
cat "$corpus"/* >/dev/null # warm the page cache

process=$root/build-bench/bin/orvane_documents_bench
inside=$root/build-bench-base/build/bin/orvane_documents_bench
"$process" --documents "$corpus"
"$inside" --documents "$corpus"
hyperfine --style basic --warmup 1 --runs "$runs" --export-json "$out/document_reader.json" \
    -n reader-process "'$process' --documents '$corpus' >/dev/null" \
    -n in-process "'$inside' --documents '$corpus' >/dev/null"
python3 - "$out/document_reader.json" <<'PY'
import json, sys
results = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
cpu = {name: r["user"] + r["system"] for name, r in results.items()}
for name, r in results.items():
    print("%-15s wall median %.3f s, CPU (user+sys) %.3f s" % (name, r["median"], cpu[name]))
print("reader process / in-process: wall %.2f, CPU %.2f" % (
    results["reader-process"]["median"] / results["in-process"]["median"],
    cpu["reader-process"] / cpu["in-process"]))
PY
