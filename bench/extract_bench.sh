#!/usr/bin/env bash
# Extraction speed against ripgrep on the same generated corpus (about 200 MB in 2,000 files), peak
# memory of both, then the engine's passes over 2,000,000 addresses and the cost of the step hook.
#
# usage: bench/extract_bench.sh [--runs N]
# Builds Release into build-bench (or reuses it), generates bench/corpus once (seed 1).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-bench
corpus=$root/bench/corpus
out=$root/bench/out
runs=5
if [[ ${1:-} == --runs ]]; then
    runs=$2
fi

need() {
    command -v "$1" >/dev/null 2>&1 && return 0
    if [[ $(id -u) -eq 0 ]]; then
        apt-get install -y -qq "$2" >/dev/null
    else
        echo "extract_bench: $1 is missing (Debian package $2)" >&2
        exit 2
    fi
}
need rg ripgrep
need hyperfine hyperfine
need python3 python3
[[ -x /usr/bin/time ]] || need /usr/bin/time time

if [[ ! -f $build/build.ninja ]]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVANE_BUILD_BENCH=ON \
        -DORVANE_BUILD_GUI=OFF -DORVANE_BUILD_TESTS=OFF >/dev/null
fi
cmake --build "$build" --target orvane-cli orvane_extract_bench >/dev/null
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

hyperfine --style basic --warmup 1 --runs "$runs" --prepare "rm -f '$list'" \
    --export-json "$out/extract.json" -n orvane-cli "$orvane_cmd" -n ripgrep "$rg_cmd"

python3 - "$out/extract.json" <<'PY'
import json, sys
results = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
o, r = results["orvane-cli"], results["ripgrep"]
print("orvane-cli extract: %.3f s (median %.3f)" % (o["mean"], o["median"]))
print("rg -o -j1:          %.3f s (median %.3f)" % (r["mean"], r["median"]))
print("ratio orvane-cli / ripgrep: %.2f (wall, median)" % (o["median"] / r["median"]))
cpu_o, cpu_r = o["user"] + o["system"], r["user"] + r["system"]
print("CPU time (user+sys): orvane-cli %.3f s, ripgrep %.3f s, ratio %.2f" % (cpu_o, cpu_r, cpu_o / cpu_r))
PY

peak() { # peak resident memory in MB of a shell command
    /usr/bin/time -v bash -c "$1" 2>&1 >/dev/null | awk -F: '/Maximum resident set size/ { printf "%.0f MB\n", $2 / 1024 }'
}
rm -f "$list"
echo "peak memory orvane-cli: $(peak "$orvane_cmd")"
echo "peak memory ripgrep:    $(peak "$rg_cmd")"
echo "addresses written: $(wc -l <"$list"); ripgrep matches: $(wc -l <"$out/rg.txt")"
rm -f "$list"

"$build/bin/orvane_extract_bench"
