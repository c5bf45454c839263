#!/bin/bash
# The same list bytes from orvane-cli.exe under Wine as from the Linux orvane-cli: both extract the
# test corpus (tests/data) and a documents tree (/usr/share/doc, or DOCS) with a few option sets, and
# every list, exit status and kept count must match. Documents (.gz and the like) are read with
# --documents only where the Windows build has their reader, and over a copy without PDF files where
# it has no PDF reader.
# Then an interrupted run (Ctrl+C) must leave no temporary file and end with status 130.
#
# Usage: tests/windows/compare_cli_lists.sh LINUX_BUILD WINDOWS_BUILD [DOCS]
set -euo pipefail

here=$(cd "$(dirname "$0")/../.." && pwd)
linux_build=$(cd "${1:?the Linux build folder}" && pwd)
windows_build=$(cd "${2:?the Windows build folder}" && pwd)
docs=${3:-/usr/share/doc}
linux_cli=$linux_build/bin/orvane-cli
windows_cli=$windows_build/bin/orvane-cli.exe
for program in "$linux_cli" "$windows_cli"; do
    [[ -x $program || -f $program ]] || { echo "missing: $program" >&2; exit 2; }
done

# The Windows build's own Wine prefix, with a home folder of its own (nothing lands in the user's).
# shellcheck source=../../scripts/windows/wine-environment.sh
source "$here/scripts/windows/wine-environment.sh"
wine_environment "${WINEPREFIX:-$windows_build/wine-prefix}"
[[ -d $WINEPREFIX ]] || wineboot -i >/dev/null 2>&1
# One Wine server for the whole script: one that shuts down as the next program starts can fail that
# program's start ("Internal error").
wineserver -k 2>/dev/null || true
wineserver -p

# windows_path PATH: PATH as Wine names it on its drive Z: (the whole Unix tree), worked out here
# rather than by winepath, which is one more Wine program to start.
windows_path() {
    local path=$1
    printf 'Z:%s' "${path//\//\\}"
}

work=$(mktemp -d)
trap 'rm -rf "$work"; wineserver -k 2>/dev/null || true' EXIT

readers=$windows_build/generated/orvane/document_readers.h
windows_reads_documents=false
if [[ -f $windows_build/bin/orvane-document-reader.exe ]] && grep -q 'kBuildReadsArchives = true' "$readers"; then
    windows_reads_documents=true
fi

# without_pdf TREE: TREE itself when the Windows build reads PDF, else a copy of it without PDF files
# (which that build names as unreadable and the Linux one reads).
without_pdf() {
    if grep -q 'kBuildReadsPdf = true' "$readers"; then
        echo "$1"
        return
    fi
    local copy
    copy=$work/$(basename "$1")-without-pdf
    cp -R "$1" "$copy"
    find "$copy" -iname '*.pdf' -delete
    echo "$copy"
}

# The same domain table for both, so that only the programs differ.
domains=$linux_build/bin/domains.ini
failures=0
runs=0

# compare NAME SOURCE OPTIONS...: one extraction by each program into a list of its own.
compare() {
    local name=$1 source=$2
    shift 2
    local linux_list=$work/$name.linux.txt windows_list=$work/$name.windows.txt
    local linux_status=0 windows_status=0
    "$linux_cli" extract --yes --skip-unreadable --domains="$domains" -o "$linux_list" "$@" "$source" \
        >"$work/$name.linux.out" 2>"$work/$name.linux.err" || linux_status=$?
    wine "$windows_cli" extract --yes --skip-unreadable --domains="$(windows_path "$domains")" \
        -o "$(windows_path "$windows_list")" "$@" "$(windows_path "$source")" \
        >"$work/$name.windows.out" 2>"$work/$name.windows.err" || windows_status=$?
    runs=$((runs + 1))
    if [[ $linux_status != "$windows_status" ]]; then
        echo "FAIL $name: exit status $linux_status on Linux, $windows_status under Wine" >&2
        sed 's/^/  wine: /' "$work/$name.windows.err" | head -5 >&2
        failures=$((failures + 1))
    elif [[ -f $linux_list || -f $windows_list ]] && ! cmp -s "$linux_list" "$windows_list"; then
        echo "FAIL $name: the lists differ" >&2
        diff <(tr -d '\r' <"$linux_list") <(tr -d '\r' <"$windows_list") | head -5 >&2 || true
        failures=$((failures + 1))
    else
        local count=0
        [[ -f $linux_list ]] && count=$(grep -c . "$linux_list" || true)
        echo "same  $name ($count addresses, exit status $linux_status)"
    fi
}

compare corpus "$here/tests/data"
# The documents tree holds folders only at its top: it is read with -r.
option_sets=("-r" "-r --decode" "-r -k")
for options in "${option_sets[@]}"; do
    label=${options// /}
    # shellcheck disable=SC2086 # the options are words
    compare "corpus$label" "$here/tests/data" $options
    # shellcheck disable=SC2086
    compare "docs$label" "$docs" $options
done
if $windows_reads_documents; then
    compare "corpus-documents" "$(without_pdf "$here/tests/data")" -r --documents
    compare "docs-documents" "$(without_pdf "$docs")" -r --documents
else
    echo "skip  --documents: this Windows build has no archive reader"
fi

# Ctrl+C in the middle of a run: Wine turns SIGINT into the console's Ctrl+C event when the program
# has a console, here the terminal that script(1) gives it.
interrupted=$work/interrupted
mkdir -p "$interrupted"
status=0
command=$(printf '%q ' wine "$windows_cli" extract --yes -r --decode --domains="$(windows_path "$domains")" \
    -o "$(windows_path "$interrupted/list.txt")" "$(windows_path "$docs")")
script -qefc "$command" "$work/interrupted.out" >/dev/null 2>&1 &
session=$!
# Interrupted while the list is being written: its temporary file is there.
pending=0
for _ in $(seq 600); do
    pending=$(find "$interrupted" -name '.orvane-*' | wc -l)
    [[ $pending == 0 ]] || break
    kill -0 "$session" 2>/dev/null || break
    sleep 0.1
done
# Ctrl+C as a terminal sends it: to the whole foreground process group, which script's child leads
# (the program, or the shell that runs it where $SHELL is one, like dash, that does not exec it).
# /proc names the child without procps.
# shellcheck disable=SC2013 # one process id per word
for child in $(cat /proc/"$session"/task/*/children 2>/dev/null); do
    kill -INT -- "-$child" 2>/dev/null || true
done
# The program ends within seconds of Ctrl+C; a run that hangs is stopped and counted as a failure.
for _ in $(seq 600); do
    kill -0 "$session" 2>/dev/null || break
    sleep 0.1
done
hung=false
if kill -0 "$session" 2>/dev/null; then
    hung=true
    # shellcheck disable=SC2013 # one process id per word
    for child in $(cat /proc/"$session"/task/*/children 2>/dev/null); do
        kill -KILL -- "-$child" 2>/dev/null || true
    done
fi
wait "$session" || status=$?
left=$(find "$interrupted" -name '.orvane-*' | wc -l)
runs=$((runs + 1))
if $hung; then
    echo "FAIL interrupted: the run had not ended a minute after Ctrl+C" >&2
    failures=$((failures + 1))
elif [[ $pending == 0 ]]; then
    echo "FAIL interrupted: no temporary file was seen before the run ended (exit status $status)" >&2
    failures=$((failures + 1))
elif [[ $left != 0 ]]; then
    echo "FAIL interrupted: $left temporary file(s) left" >&2
    failures=$((failures + 1))
elif [[ $status != 130 ]]; then
    echo "FAIL interrupted: exit status $status (130 expected)" >&2
    failures=$((failures + 1))
else
    echo "same  interrupted (exit status $status, no temporary file left)"
fi

echo "$((runs - failures)) of $runs comparisons the same"
[[ $failures == 0 ]]
