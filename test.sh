#!/usr/bin/env bash
# Sets up what is missing, checks the sources' format, builds Orvane and runs the whole test suite
# twice: once as built for use, once with AddressSanitizer and UndefinedBehaviorSanitizer (window tests
# run offscreen). Then builds the Debian package in its own Release folder and checks it.
set -euo pipefail
cd "$(dirname "$0")"

ORVANE_SETUP_EXTRA="clang-format ${ORVANE_SETUP_EXTRA:-}" scripts/setup.sh
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

# libarchive for Windows from Debian's sources (once per machine, kept in ~/.cache), so that the
# Windows document reader is built and tried at the end: built beside the Linux runs, at low
# priority, since its configure steps run one check at a time.
scripts/setup.sh --windows
deps_log=$(mktemp)
nice scripts/windows/build-deps.sh >"$deps_log" 2>&1 &
deps_pid=$!

echo "== Format"
# Every tracked C++ file as .clang-format says; the files that differ are named.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
fi
# Code a change wrote again, where the tool is installed (it is not on the CI machines): a list to
# look at, never a failure.
if command -v duplicates >/dev/null; then
    duplicates --change --seconds 120
fi

run_suite() {
    local dir=$1
    shift
    scripts/configure.sh "$dir" -DORVANE_WERROR=ON "$@"
    cmake --build "$dir" -j "$jobs"
    ctest --test-dir "$dir" --output-on-failure -j "$jobs"
}

echo "== Tests"
run_suite build -DCMAKE_BUILD_TYPE=RelWithDebInfo
echo "== Tests with AddressSanitizer and UBSan"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    run_suite build-asan -DCMAKE_BUILD_TYPE=Debug -DORVANE_SANITIZE=ON
echo "== Install and uninstall from the build folder, as the README says"
# Into a home folder of its own: after the README's uninstall commands only what was there before
# may be left.
home=$(mktemp -d)
touch "$home/.profile"
install=$(grep -o 'cmake --install build --prefix ~/.local' README.md)
HOME=$home bash -ec "$install >/dev/null; $(scripts/readme_block.sh 'to uninstall')"
if [[ -n $(find "$home" -mindepth 1 ! -name .profile -print -quit) ]]; then
    echo "The README's uninstall commands left behind:" >&2
    find "$home" -mindepth 1 ! -name .profile >&2
    exit 1
fi
rm -rf "$home"

echo "== Debian package, as the README builds it"
# The README's commands as written, compiled through ccache when it is there; a compiler warning fails
# the run as in the other builds. Installing and removing the package is done only as root, and only
# where no orvane package is installed already (it would be removed).
if command -v ccache >/dev/null; then
    export CMAKE_CXX_COMPILER_LAUNCHER=ccache CMAKE_C_COMPILER_LAUNCHER=ccache
    export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$(cd .. && pwd)}
fi
mayInstall=false
if [[ $(id -u) -eq 0 ]] && ! dpkg-query -W -f='${Status}' orvane 2>/dev/null | grep -q "install ok installed"; then
    mayInstall=true
fi
rm -f build-deb/orvane_*.deb
log=$(mktemp)
installing=false
while IFS= read -r line; do
    [[ $line == *"apt install"* ]] && installing=true
    if $installing && ! $mayInstall; then
        echo "(not run here: $line)"
    else
        [[ $line == "sudo "* ]] && ! command -v sudo >/dev/null && line=${line#sudo }
        echo "\$ $line"
        # apt asks before it removes: answered Yes, as the user would.
        DEBIAN_FRONTEND=noninteractive bash -ec "$line" < <(yes) 2>&1 | tee -a "$log"
    fi
    [[ $line == *"apt remove"* ]] && installing=false
done < <(scripts/readme_block.sh "As a Debian package")
if grep -q "warning:" "$log"; then
    echo "The package build has compiler warnings." >&2
    exit 1
fi
rm -f "$log"
scripts/check_package.sh build-deb/orvane_*.deb

echo "== Windows: the engine and CLI tests, cross-built and run under Wine"
# After the Linux runs: the mingw-w64 compilers and Wine (scripts/setup.sh --windows), the build in
# build-windows/ (through ccache like the others, warnings fail it), and every test under Wine in
# the build folder's own Wine prefix. Test files that cannot run there are named in
# tests/CMakeLists.txt, single tests below.
windowsStart=$SECONDS
if ! wait "$deps_pid"; then
    # Fetching Debian's sources needs the network: without them the Windows tests still run, with a
    # reader that names every archive and document as one this build cannot read (as a build without
    # the libraries does), and the comparison says that it skipped --documents.
    tail -n 20 "$deps_log"
    echo "WARNING: libarchive for Windows could not be built; the Windows tests run without it" >&2
fi
rm -f "$deps_log"
echo "Waited $((SECONDS - windowsStart)) s for the Windows libraries"
scripts/windows/build-tests.sh
# Tests that cannot run under Wine, each with its reason.
notUnderWine=(
    # Debian has no libpsl for Windows: this build has no public suffix list.
    'StrictCheck\.EachRuleWithThePublicSuffixList' 'StrictCheck\.RemembersEachDomainsOwnVerdict'
    'StrictExtraction\.KeepsTheWellFormedAndNamesWhatItLeftOutAndWhy'
    # Names that differ only in case ("a.txt", "A.txt") are one name on Windows, and this C++ runtime
    # makes no symbolic links.
    'ExtractionTest\.DirectoryTakesItsOwnRegularFilesInNameOrder' 'Split\.AnOldSplitIsReplacedOnlyWhenTheUserAgrees'
    # /dev/null as the output: a POSIX device.
    'ExtractionTest\.AnOutputThatCanNeverBeWrittenIsRefusedFirst'
    # The saved list keeps its permission bits: Windows files have none.
    'fuzz_replay\.list_operations'
)
ctest --test-dir build-windows --output-on-failure -j "$jobs" -E "^($(IFS='|'; echo "${notUnderWine[*]}"))"
# orvane-cli.exe under Wine writes the Linux build's list bytes; Ctrl+C leaves no temporary file.
tests/windows/compare_cli_lists.sh build build-windows
echo "Windows build and tests: $((SECONDS - windowsStart)) s"
