#!/usr/bin/env bash
# Refreshes the list cleaner's data in resources/ from the npm packages that maintain the lists:
#   resources/disposable_domains.txt  throwaway-mail domains (disposable-email-domains-js, CC0-1.0)
#   resources/roles.txt               role account names (role-based-email-addresses, MIT)
# and each package's licence beside it (resources/*.LICENSE), which the copyright file quotes.
# Run by hand, never by a build or a test; review the difference (git diff) before committing it.
# The packages are fetched with `npm pack`, which downloads the published archive and runs none of
# its scripts (some list packages fetch from the internet when installed). Needs npm and node.
# resources/mail_domains.txt (the common mail domains of the typo check) and
# resources/disposable_domains_own.txt (the user's additions) are Orvane's own and left alone.
#   scripts/refresh-cleaner-data.sh [DISPOSABLE_VERSION [ROLES_VERSION]]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
disposable_package=disposable-email-domains-js
roles_package=role-based-email-addresses
disposable_version=${1:-latest}
roles_version=${2:-latest}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Fetches PACKAGE@VERSION into $work/NAME and prints the exact version fetched.
fetch() {
    local package=$1 version=$2 name=$3
    mkdir -p "$work/$name"
    (cd "$work" && npm pack --silent "$package@$version" >"$work/$name.tgz.name")
    tar -xzf "$work/$(cat "$work/$name.tgz.name")" -C "$work/$name"
    node -e 'process.stdout.write(require(process.argv[1]).version)' "$work/$name/package/package.json"
}

# Writes the header lines, then the entries of ARRAY (a JSON file or a module that exports an array),
# lower-cased, trimmed, without doubles, sorted, one per line.
write_list() {
    local source=$1 target=$2
    shift 2
    {
        printf '%s\n' "$@"
        node -e '
            const list = require(process.argv[1]);
            const seen = new Set();
            for (const item of list) {
                const entry = String(item).trim().toLowerCase();
                if (entry !== "" && !entry.startsWith("#")) seen.add(entry);
            }
            process.stdout.write([...seen].sort().join("\n") + "\n");
        ' "$source"
    } >"$target.new"
    mv "$target.new" "$target"
}

version=$(fetch "$disposable_package" "$disposable_version" disposable)
write_list "$work/disposable/package/dist/dict/disposable_email_blocklist.json" \
    "$root/resources/disposable_domains.txt" \
    "# Throwaway-mail domains: a listed domain and every subdomain of it count as disposable." \
    "# From the npm package $disposable_package $version (the disposable-email-domains project)," \
    "# CC0-1.0 (public domain). Refreshed by scripts/refresh-cleaner-data.sh: add your own domains to" \
    "# disposable_domains_own.txt instead, which the refresh leaves alone."
cp "$work/disposable/package/LICENSE" "$root/resources/disposable_domains.LICENSE"
echo "disposable_domains.txt: $disposable_package $version, $(grep -vc '^#' "$root/resources/disposable_domains.txt") domains"

version=$(fetch "$roles_package" "$roles_version" roles)
write_list "$work/roles/package/src/index.js" "$root/resources/roles.txt" \
    "# Role accounts: the part before \"@\" of an address that names a function rather than a person." \
    "# One per line, compared without regard to letter case; edit freely (lines starting with # are" \
    "# comments). From the npm package $roles_package $version, MIT licence," \
    "# Copyright (c) 2015 Mixmax, Inc. Refreshed by scripts/refresh-cleaner-data.sh."
cp "$work/roles/package/LICENSE" "$root/resources/roles.LICENSE"
echo "roles.txt: $roles_package $version, $(grep -vc '^#' "$root/resources/roles.txt") names"
