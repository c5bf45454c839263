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

# shellcheck source=support/common.sh
source "$(dirname "$0")/support/common.sh"
declare -A bench_option=([--runs]=5)
bench_options "bench/documents_bench.sh [--runs N]" "$@"
root=$bench_root
build=$root/build-bench
corpus=$root/bench/documents_corpus
plain=$root/bench/corpus
out=$root/bench/out
runs=${bench_option[--runs]}
bench_need rg ripgrep
bench_need hyperfine hyperfine
bench_need unzip unzip
bench_need zcat gzip
bench_need python3 python3

bench_build "$build" orvane_documents_bench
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
# What a user would chain: every office file and zip through unzip -p, every gzip through zcat, all
# of it through ripgrep.
pipeline=$out/unpack_rg.sh
cat >"$pipeline" <<PIPE
{
    for f in '$corpus'/*.docx '$corpus'/*.xlsx '$corpus'/*.odt '$corpus'/*.zip; do unzip -p "\$f"; done
    for f in '$corpus'/*.gz; do zcat "\$f"; done
} | rg -o -a '$pattern' >'$out/unpack_rg.txt'
PIPE
"$bench" --documents "$corpus"
bash "$pipeline"
echo "unzip -p / zcat | rg -o: $(wc -l <"$out/unpack_rg.txt") matches (rg also takes message identifiers)"
hyperfine --style basic --warmup 1 --runs "$runs" --export-json "$out/documents.json" \
    -n reader "'$bench' --documents '$corpus' >/dev/null" \
    -n reader+decode "'$bench' --documents --decode '$corpus' >/dev/null" \
    -n unpack+rg "bash '$pipeline'"
# CPU time is the steadier figure on a shared machine.
python3 - "$out/documents.json" <<'PY'
import json, sys
for r in json.load(open(sys.argv[1]))["results"]:
    print("%-14s wall median %.3f s, CPU (user+sys) %.3f s" % (r["command"], r["median"], r["user"] + r["system"]))
PY

if [[ -f $plain/.complete ]]; then
    echo "plain corpus (bench/corpus of extract_bench.sh): documents off against on"
    hyperfine --style basic --warmup 1 --runs "$runs" --export-json "$out/documents_plain.json" \
        -n off "'$bench' '$plain' >/dev/null" -n documents "'$bench' --documents '$plain' >/dev/null"
    python3 - "$out/documents_plain.json" <<'PY'
import json, sys
results = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
cpu = {name: r["user"] + r["system"] for name, r in results.items()}
for name, r in results.items():
    print("%-10s wall median %.3f s, CPU (user+sys) %.3f s" % (name, r["median"], cpu[name]))
print("documents / off: wall %.2f, CPU %.2f" % (results["documents"]["median"] / results["off"]["median"],
                                                 cpu["documents"] / cpu["off"]))
PY
else
    echo "bench/corpus is missing: run bench/extract_bench.sh once for the plain-corpus comparison"
fi
