#!/usr/bin/env bash
# Prints the lines of the README's first fenced block after the first line that holds TEXT:
# scripts/readme_block.sh TEXT. ./test.sh runs the README's commands as written through it.
set -euo pipefail
awk -v text="$1" '
    !found && index($0, text) { found = 1; next }
    found && !inside && /^```/ { inside = 1; next }
    inside && /^```/ { done = 1; exit }
    inside { print }
    END { if (!done) { print "README.md: no block after \"" text "\"" > "/dev/stderr"; exit 1 } }
' "$(dirname "$0")/../README.md"
