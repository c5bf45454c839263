#!/usr/bin/env bash
# The strict check's cost on the corpus of extract_bench.sh, in interleaved pairs: a plain extraction
# and one with --strict run back to back (in turn first), so that load from other work on the
# machine falls on both alike. Prints the medians of wall and of user + system time, and the median
# of the per-pair ratios (bar: 1.1x).
#
# usage: bench/strict_pairs.sh [PAIRS]   (default 30)
# Uses build-bench and bench/corpus as extract_bench.sh makes them (and makes them the same way).
set -euo pipefail

# shellcheck source=support/common.sh
source "$(dirname "$0")/support/common.sh"
declare -A bench_option=()
bench_options "bench/strict_pairs.sh [PAIRS]   (default 30)" "$@"
root=$bench_root
build=$root/build-bench
corpus=$root/bench/corpus
pairs=${bench_arguments[0]:-30}

bench_build "$build" orvane-cli
cli=$build/bin/orvane-cli
if [[ ! -f $corpus/.complete ]]; then
    rm -rf "$corpus"
    python3 "$root/bench/make_corpus.py" "$corpus" --seed 1 --files 2000 --megabytes 200
    touch "$corpus/.complete"
fi
list="$corpus/Directory  - Extracted.txt"
cat "$corpus"/* >/dev/null # warm the page cache

# "wall user system" of one extraction.
timed() {
    rm -f "$list"
    /usr/bin/time -f "%e %U %S" "$cli" extract "$@" --yes "$corpus" 2>&1 >/dev/null | tail -1
}
timed >/dev/null
timed --strict >/dev/null
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
for i in $(seq "$pairs"); do
    if ((i % 2)); then
        off=$(timed)
        strict=$(timed --strict)
    else
        strict=$(timed --strict)
        off=$(timed)
    fi
    echo "$off $strict"
done | python3 -c '
import statistics as st, sys
p = [list(map(float, line.split())) for line in sys.stdin]
wall = st.median(s[3] / s[0] for s in p)
cpu = st.median((s[4] + s[5]) / (s[1] + s[2]) for s in p)
print("%d pairs: wall off %.3f s, strict %.3f s, median pair ratio %.3fx (bar 1.1)" %
      (len(p), st.median(s[0] for s in p), st.median(s[3] for s in p), wall))
print("user + system: off %.3f s, strict %.3f s, median pair ratio %.3fx" %
      (st.median(s[1] + s[2] for s in p), st.median(s[4] + s[5] for s in p), cpu))'
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
rm -f "$list"
