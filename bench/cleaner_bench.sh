#!/usr/bin/env bash
# The list cleaner's cost (orvane-cli clean):
#   1. every check that needs no network (--strict --roles --disposable --typos=report --exclude) over
#      a list of 2,000,000 entries at about 200,000 distinct domains: wall time and peak memory
#      (targets: at most 1.5 s, under 300 MB);
#   2. --mx over 10,000 distinct domains against a dnsmasq started here on 127.0.0.1 at a free port
#      (target: at most 5 s).
# Both with --dry-run, so the inputs stay as made. Runs each three times and prints every run.
#
# usage: bench/cleaner_bench.sh [--cli PATH]
# Without --cli, builds a Release orvane-cli into build-bench (or reuses it). Needs python3, GNU time
# (/usr/bin/time) and dnsmasq (/usr/sbin/dnsmasq), installed when missing and run as root.
set -euo pipefail

# shellcheck source=support/common.sh
source "$(dirname "$0")/support/common.sh"
declare -A bench_option=([--cli]="")
bench_options "bench/cleaner_bench.sh [--cli PATH]" "$@"
bench_need python3 python3
bench_need /usr/bin/time time
bench_need /usr/sbin/dnsmasq dnsmasq-base
cli=${bench_option[--cli]}
if [[ -z $cli ]]; then
    bench_build "$bench_root/build-bench" orvane-cli
    cli=$bench_root/build-bench/bin/orvane-cli
fi
cli=$(realpath "$cli")

work=$(mktemp -d)
dnsmasq_pid=
cleanup() {
    [[ -n $dnsmasq_pid ]] && kill "$dnsmasq_pid" 2>/dev/null && wait "$dnsmasq_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

python3 - "$work" "$(dirname "$cli")/disposable_domains.txt" <<'PY'
import random, sys
work, disposable_file = sys.argv[1], sys.argv[2]
rng = random.Random(1)
disposable = [l.strip() for l in open(disposable_file) if l.strip() and not l.startswith("#")]
common = ["gmail.com", "yahoo.com", "hotmail.com", "outlook.com", "aol.com", "icloud.com", "gmx.de", "web.de"]
typos = ["gmial.com", "yaho.com", "hotmial.com", "gmail.con", "outlok.com", "example.cmo"]
roles = ["info", "sales", "noreply", "support", "admin", "webmaster"]
words = ["north", "river", "stone", "cloud", "maple", "delta", "quant", "lumen", "forge", "pixel"]
tlds = ["com", "net", "org", "de", "co.uk", "fr", "io", "nl"]
domains = [f"{rng.choice(words)}{k}.{rng.choice(tlds)}" for k in range(200000)]
with open(f"{work}/list.txt", "w", newline="") as out:
    lines = []
    for k in range(2000000):
        r = rng.random()
        local = f"{rng.choice(words)}.{k}" if r > 0.03 else rng.choice(roles)
        if r < 0.35:
            domain = rng.choice(common)
        elif r < 0.37:
            domain = rng.choice(disposable)
        elif r < 0.38:
            domain = rng.choice(typos)
        else:
            domain = rng.choice(domains)
        lines.append(f"{local}@{domain}\r\n")
    out.write("".join(lines))
with open(f"{work}/exclude.txt", "w") as out:
    out.write("".join(f"{rng.choice(words)}.{rng.randrange(2000000)}@{rng.choice(domains)}\n" for _ in range(10000)))
    out.write("".join(f"@{d}\n" for d in rng.sample(domains, 1000)))
    out.write("*@*.gov\ntest*@*\n")
# 10,000 distinct domains for --mx: most with an address only, every tenth with an MX, every hundredth
# missing (NXDOMAIN).
with open(f"{work}/mx.txt", "w", newline="") as out, open(f"{work}/dnsmasq.records", "w") as conf:
    for k in range(10000):
        domain = f"d{k}.bulk.test"
        out.write(f"user{k}@{domain}\r\n")
        if k % 100 == 0:
            continue
        conf.write(f"mx-host={domain},mx.bulk.test,10\n" if k % 10 == 0 else f"host-record={domain},127.0.0.3\n")
PY

echo "list: $(wc -l <"$work/list.txt") entries, $(du -m --apparent-size "$work/list.txt" | cut -f1) MB"
cat "$work/list.txt" >/dev/null
for run in 1 2 3; do
    /usr/bin/time -f "offline checks, run $run: %e s wall, %U s user + %S s system, %M KB peak" "$cli" clean --strict --roles --disposable \
        --typos=report --exclude "$work/exclude.txt" --dry-run --no-progress "$work/list.txt" \
        2>&1 >"$work/offline.out" | tail -1
done
tail -2 "$work/offline.out"

port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
{
    printf 'port=%s\nlisten-address=127.0.0.1\nbind-interfaces\nno-resolv\nno-hosts\nkeep-in-foreground\n' "$port"
    printf 'local=/test/\n'
    cat "$work/dnsmasq.records"
} >"$work/dnsmasq.conf"
/usr/sbin/dnsmasq --conf-file="$work/dnsmasq.conf" --user= --pid-file= --log-facility=/dev/null &
dnsmasq_pid=$!
sleep 1
for run in 1 2 3; do
    /usr/bin/time -f "--mx over 10,000 domains, run $run: %e s wall, %U s user + %S s system, %M KB peak" "$cli" clean --mx \
        --dns-server "127.0.0.1:$port" --dry-run --no-progress "$work/mx.txt" 2>&1 >"$work/mx.out" | tail -1
done
tail -2 "$work/mx.out"
