#!/usr/bin/env bash
# Reading inside documents and archives against the tools a user would otherwise chain: on a generated
# corpus of office files and archives, the text-of-a-file reader with the scanner
# (orvane_documents_bench --documents) against `unzip -p` / `zcat` piped into `rg -o`; then the cost of
# the documents option on the plain corpus of extract_bench.sh (every file there is text, so the reader
# only looks at each file's head).
#
# usage: bench/documents_bench.sh [--runs N]
# Builds Release into build-bench (or reuses it), generates bench/documents_corpus once (seed 1).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-bench
corpus=$root/bench/documents_corpus
plain=$root/bench/corpus
out=$root/bench/out
runs=5
if [[ ${1:-} == --runs ]]; then
    runs=$2
fi
for tool in rg hyperfine unzip zcat python3; do
    command -v "$tool" >/dev/null || { echo "documents_bench: $tool is missing" >&2; exit 2; }
done

if [[ ! -f $build/build.ninja ]]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVANE_BUILD_BENCH=ON \
        -DORVANE_BUILD_GUI=OFF -DORVANE_BUILD_TESTS=OFF >/dev/null
fi
cmake --build "$build" --target orvane_documents_bench >/dev/null
bench=$build/bin/orvane_documents_bench

if [[ ! -f $corpus/.complete ]]; then
    rm -rf "$corpus"
    python3 "$root/bench/make_documents_corpus.py" "$corpus" --seed 1 --files 300 --megabytes 100
    touch "$corpus/.complete"
fi
mkdir -p "$out"
echo "documents corpus: $(find "$corpus" -type f -name 'file*' | wc -l) files," \
    "$(du -sm --apparent-size "$corpus" | cut -f1) MB packed"
cat "$corpus"/* >/dev/null # warm the page cache

pattern='[A-Za-z0-9_.+-]+@[A-Za-z0-9_.-]+'
unpack="for f in '$corpus'/*.docx '$corpus'/*.xlsx '$corpus'/*.odt '$corpus'/*.zip; do unzip -p \"\$f\"; done;"
unpack+=" for f in '$corpus'/*.gz; do zcat \"\$f\"; done"
pipe_cmd="{ $unpack; } | rg -o -a '$pattern' >'$out/unpack_rg.txt'"
"$bench" --documents "$corpus"
echo "unzip -p / zcat | rg -o: $(bash -c "$pipe_cmd" && wc -l <"$out/unpack_rg.txt") matches"
hyperfine --style basic --warmup 1 --runs "$runs" --export-json "$out/documents.json" \
    -n reader "'$bench' --documents '$corpus' >/dev/null" \
    -n reader+decode "'$bench' --documents --decode '$corpus' >/dev/null" \
    -n unpack+rg "bash -c \"$pipe_cmd\""

if [[ -f $plain/.complete ]]; then
    echo "plain corpus (bench/corpus of extract_bench.sh): documents off against on"
    hyperfine --style basic --warmup 1 --runs "$runs" --export-json "$out/documents_plain.json" \
        -n off "'$bench' '$plain' >/dev/null" -n documents "'$bench' --documents '$plain' >/dev/null"
else
    echo "bench/corpus is missing: run bench/extract_bench.sh once for the plain-corpus comparison"
fi
