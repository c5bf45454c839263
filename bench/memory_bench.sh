#!/usr/bin/env bash
# Time and peak memory (maximum RSS, /usr/bin/time -v) of extraction on big inputs, none of them held
# whole: a 2 GB text file read as a file and through standard input (the two lists must be the same),
# a 2 GB mbox with --decode as a file and through standard input, `yes |` (no address: stopped by
# SIGINT after 10 s, as Ctrl-C does), and `yes ann@example.com |` (stopped by the address capacity).
#
# usage: bench/memory_bench.sh [--megabytes N]
# Builds Release into build-bench (or reuses it); generates the inputs once into bench/big (not
# committed; about 2 x N MB).
set -euo pipefail

# shellcheck source=support/common.sh
source "$(dirname "$0")/support/common.sh"
declare -A bench_option=([--megabytes]=2048)
bench_options "bench/memory_bench.sh [--megabytes N]" "$@"
root=$bench_root
build=$root/build-bench
big=$root/bench/big
megabytes=${bench_option[--megabytes]}
bench_need /usr/bin/time time

bench_build "$build" orvane-cli
cli=$build/bin/orvane-cli
domains="--domains $root/resources/domains.ini"

if [[ ! -f $big/.complete-$megabytes ]]; then
    rm -rf "$big"
    python3 "$root/bench/make_big_inputs.py" "$big" --megabytes "$megabytes"
    touch "$big/.complete-$megabytes"
fi
cat "$big"/big.* >/dev/null # warm the page cache

# Runs a shell command under /usr/bin/time -v; prints its label, wall time, peak RSS and last line.
measure() {
    local label=$1 command=$2 report
    report=$(/usr/bin/time -v bash -c "$command" 2>&1 >/dev/null || true)
    printf "%-34s %8s s  %6s MB   %s\n" "$label" \
        "$(awk -F': ' '/Elapsed \(wall clock\)/ { n = split($2, t, ":"); s = t[n]; if (n > 1) s += 60 * t[n-1]; print s }' <<<"$report")" \
        "$(awk -F: '/Maximum resident set size/ { printf "%.1f", $2 / 1024 }' <<<"$report")" \
        "$(grep -v -e '^\s' -e '^Command' <<<"$report" | grep -v '^$' | tail -n 1)"
}

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
echo "inputs: $(du -m --apparent-size "$big/big.txt" | cut -f1) MB text, $(du -m --apparent-size "$big/big.mbox" | cut -f1) MB mbox"
echo "command                              wall       peak RSS   last line of stderr"
measure "extract FILE" "'$cli' extract $domains -y -o '$out/file.txt' '$big/big.txt'"
measure "extract - < FILE" "'$cli' extract $domains -y -o '$out/stdin.txt' - < '$big/big.txt'"
cmp "$out/file.txt" "$out/stdin.txt" && echo "  same list from the file and from standard input"
measure "extract --decode MBOX" "'$cli' extract $domains --decode -y -o '$out/mbox.txt' '$big/big.mbox'"
measure "extract --decode - < MBOX" "'$cli' extract $domains --decode -y -o '$out/mbox-stdin.txt' - < '$big/big.mbox'"
cmp "$out/mbox.txt" "$out/mbox-stdin.txt" && echo "  same list from the mbox and from standard input"
measure "extract - < MBOX (no --decode)" "'$cli' extract $domains -y -o '$out/mbox-plain.txt' - < '$big/big.mbox'"
measure "yes | extract - (SIGINT at 10 s)" "yes | timeout -s INT 10 '$cli' extract $domains -y -o '$out/yes.txt' -"
measure "yes | extract --decode - (10 s)" "yes | timeout -s INT 10 '$cli' extract $domains --decode -y -o '$out/yes.txt' -"
measure "yes ann@example.com | extract -" "yes ann@example.com | '$cli' extract $domains -y -o '$out/yes.txt' -"
