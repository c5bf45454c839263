#!/usr/bin/env bash
# The List manager's operations through orvane-cli against the tools a user would otherwise reach
# for, on generated lists of a million and two million addresses:
#   purge      1M action list against a 1M reference list (half of it in the action list)
#              vs  awk 'NR==FNR{r[$0];next} !($0 in r)' reference action
#   merge      the same two lists, doubles removed   vs  awk '!seen[$0]++' action reference
#   reformat   a 2M list with doubles, doubles removed   vs  awk '!seen[$0]++' list
#   split      the 2M list into files of 10,000   vs  split -l 10000
# Each pair is checked to give the same bytes, timed side by side with hyperfine (medians of --runs N
# runs, or RUNS, default 7, at least 5), and the ratio of the medians is printed against its target
# (purge, merge and reformat at least 5x faster than awk; split at most 1.0x split -l); then the peak
# memory of each orvane-cli run (/usr/bin/time -v), target under 250 MB.
#
# orvane-cli rewrites its list in place, so every run starts from a fresh copy (hyperfine --prepare).
# The orvane-cli figures are for --no-backup (awk makes no copy either); the default run with its
# backup is timed too. Both save through a temporary file flushed to disk.
#
# usage: bench/lists_bench.sh [--runs N] [build-dir]     (default build-bench-ops, configured as Release)
set -euo pipefail

# shellcheck source=support/common.sh
source "$(dirname "$0")/support/common.sh"
declare -A bench_option=([--runs]=${RUNS:-7})
bench_options "bench/lists_bench.sh [--runs N] [build-dir]" "$@"
cd "$bench_root"
build=${bench_arguments[0]:-build-bench-ops}
runs=${bench_option[--runs]}
[ "$runs" -ge 5 ] || runs=5
work=$(mktemp -d "${TMPDIR:-/tmp}/orvane-lists-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

bench_need /usr/bin/time time
bench_need hyperfine hyperfine

echo "== building orvane-cli (Release) in $build"
bench_build "$build" orvane-cli
cli=$(realpath "$build/bin/orvane-cli")

echo "== generating lists in $work"
python3 - "$work" <<'EOF'
import random, sys
folder = sys.argv[1]
random.seed(20240611)
words = ["ann", "bob", "carl", "dora", "emil", "fay", "gus", "hana", "ivan", "jo", "kim", "lea"]
hosts = ["mail", "post", "example", "company", "webmail", "uni-stadt", "shop", "news"]
ends = ["com", "org", "net", "de", "co.uk", "info"]
def address(n):
    return "%s.%s%d@%s%d.%s" % (random.choice(words), random.choice(words), n, random.choice(hosts),
                                n % 997, random.choice(ends))
pool = [address(n) for n in range(3_000_000)]
def write(name, entries):
    with open(folder + "/" + name, "w", newline="") as f:
        f.write("".join(e + "\r\n" for e in entries))
# Action and reference lists of 1,000,000 addresses each, half of the reference in the action list.
action = pool[:1_000_000]
reference = random.sample(action, 500_000) + pool[1_000_000:1_500_000]
random.shuffle(action)
random.shuffle(reference)
write("action.txt", action)
write("reference.txt", reference)
# 2,000,000 addresses, 1,400,000 of them different.
big = pool[1_500_000:2_900_000]
big = big + random.choices(big, k=600_000)
random.shuffle(big)
write("big.txt", big)
EOF
ls -l "$work"/*.txt | awk '{printf "   %-40s %6.1f MB\n", $NF, $5/1e6}'

a="$work/w/act - Extracted.txt"
r="$work/reference.txt"
mkdir -p "$work/w" "$work/s"
fresh() { echo "cp '$1' '$a'"; }

echo "== checking that both sides give the same bytes"
check() { # name orvane-command awk-output
    if cmp -s "$a" "$2"; then echo "   $1: same output"; else echo "   $1: OUTPUTS DIFFER" >&2; exit 1; fi
}
cp "$work/action.txt" "$a"; "$cli" purge --no-backup "$a" "$r" >/dev/null
awk 'NR==FNR{r[$0];next} !($0 in r)' "$r" "$work/action.txt" >"$work/awk.txt"; check purge "$work/awk.txt"
cp "$work/action.txt" "$a"; "$cli" merge --no-backup "$a" "$r" >/dev/null
awk '!seen[$0]++' "$work/action.txt" "$r" >"$work/awk.txt"; check merge "$work/awk.txt"
cp "$work/big.txt" "$a"; "$cli" reformat --no-backup "$a" >/dev/null
awk '!seen[$0]++' "$work/big.txt" >"$work/awk.txt"; check reformat "$work/awk.txt"
cp "$work/big.txt" "$a"; "$cli" split --yes "$a" 10000 >/dev/null
(cd "$work/s" && split -l 10000 "$work/big.txt")
if cmp -s <(cat "$work/w/act - Extracted_"*.txt) <(cat "$work/s"/x*) &&
   [ "$(ls "$work/w" | grep -c _)" -eq "$(ls "$work/s" | wc -l)" ]; then
    echo "   split: same files"
else
    echo "   split: OUTPUTS DIFFER" >&2; exit 1
fi
rm -f "$work/w/act - Extracted_"*.txt "$work/s"/x*

bench() { # name json hyperfine-arguments...
    local name=$1 json=$2
    shift 2
    echo "== $name"
    hyperfine --style basic --warmup 1 --runs "$runs" --export-json "$json" "$@" | grep -E "Time|±|^Benchmark" || true
}
bench purge "$work/purge.json" \
    -n orvane-cli --prepare "$(fresh "$work/action.txt")" "'$cli' purge --no-backup '$a' '$r'" \
    -n "orvane-cli with backup" --prepare "$(fresh "$work/action.txt")" "'$cli' purge '$a' '$r'" \
    -n awk --prepare "$(fresh "$work/action.txt")" "awk 'NR==FNR{r[\$0];next} !(\$0 in r)' '$r' '$work/action.txt' > '$work/awk.txt'"
bench "merge, doubles removed" "$work/merge.json" \
    -n orvane-cli --prepare "$(fresh "$work/action.txt")" "'$cli' merge --no-backup '$a' '$r'" \
    -n "orvane-cli with backup" --prepare "$(fresh "$work/action.txt")" "'$cli' merge '$a' '$r'" \
    -n awk --prepare "$(fresh "$work/action.txt")" "awk '!seen[\$0]++' '$work/action.txt' '$r' > '$work/awk.txt'"
bench "reformat 2M, doubles removed" "$work/reformat.json" \
    -n orvane-cli --prepare "$(fresh "$work/big.txt")" "'$cli' reformat --no-backup '$a'" \
    -n "orvane-cli with backup" --prepare "$(fresh "$work/big.txt")" "'$cli' reformat '$a'" \
    -n awk --prepare "$(fresh "$work/big.txt")" "awk '!seen[\$0]++' '$work/big.txt' > '$work/awk.txt'"
bench "split 2M into files of 10,000" "$work/split.json" \
    -n orvane-cli --prepare "rm -f '$work/w/act - Extracted_'*.txt; $(fresh "$work/big.txt")" "'$cli' split '$a' 10000" \
    -n "split -l" --prepare "rm -f '$work/s'/x*" "cd '$work/s' && split -l 10000 '$work/big.txt'"

echo "== ratios (median time of the other tool / median time of orvane-cli; above 1: orvane-cli is faster)"
python3 - "$work" <<'EOF'
import json, sys
folder = sys.argv[1]
for name, other, target in [("purge", "awk", 5.0), ("merge", "awk", 5.0), ("reformat", "awk", 5.0),
                            ("split", "split -l", 1.0)]:
    results = {r["command"]: r["median"] for r in json.load(open("%s/%s.json" % (folder, name)))["results"]}
    ratio = results[other] / results["orvane-cli"]
    backup = results[other] / results["orvane-cli with backup"] if "orvane-cli with backup" in results else None
    line = "   %-9s orvane-cli %.3f s, %-8s %.3f s: %.1fx" % (name, results["orvane-cli"], other, results[other], ratio)
    if backup:
        line += " (with backup %.1fx)" % backup
    line += "  target >= %.0fx: %s" % (target, "met" if ratio >= target else "NOT MET")
    print(line)
EOF

echo "== peak memory (maximum resident set size)"
peak() { # name command...
    local name=$1
    shift
    local kb
    kb=$( (/usr/bin/time -v "$@" >/dev/null) 2>&1 | awk -F: '/Maximum resident/ {gsub(/ /, "", $2); print $2}')
    awk -v name="$name" -v kb="$kb" 'BEGIN {printf "   %-34s %6.1f MB\n", name, kb / 1024}'
}
cp "$work/action.txt" "$a"; peak "purge 1M against 1M" "$cli" purge "$a" "$r"
cp "$work/action.txt" "$a"; peak "merge 1M + 1M (2M entries)" "$cli" merge "$a" "$r"
cp "$work/big.txt" "$a"; peak "reformat 2M" "$cli" reformat "$a"
rm -f "$work/w/act - Extracted_"*.txt; cp "$work/big.txt" "$a"; peak "split 2M" "$cli" split "$a" 10000
echo "   (target: under 250 MB for 2,000,000 entries)"
