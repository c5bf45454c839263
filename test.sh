#!/usr/bin/env bash
# Checks Orvane in five phases. Each phase prints what it does and how long it took; the Debian
# packages the chosen phases need are installed first when missing (scripts/setup.sh).
#
#   format      every tracked C++ file as .clang-format says (and `duplicates --change`, where it is
#               installed: a list to look at, never a failure)
#   tests       build/ (RelWithDebInfo): the whole test suite, window tests offscreen; then the
#               README's install into a home folder of its own and its uninstall commands
#   sanitizers  build-asan/ (Debug, AddressSanitizer and UBSan): the whole test suite again
#   package     build-deb/ (Release): the README's Debian package commands as written, then
#               scripts/check_package.sh (installing and removing only as root, where no orvane
#               package is installed yet)
#   windows     build-windows/: the engine, the CLI and their tests cross-built with mingw-w64 and run
#               under Wine; orvane-cli.exe against the Linux orvane-cli's lists
#               (tests/windows/compare_cli_lists.sh); the window tests too where Qt for Windows is
#               built (scripts/windows/build-qt.sh). libarchive for Windows is built once per machine
#               into ~/.cache (scripts/windows/build-deps.sh), in the background from the start.
#
# usage: ./test.sh [PHASE...]
# Without a phase all five run, in the order above (as CI runs it); named phases run in that order
# too. Every build compiles with warnings as errors and through ccache where it is installed.
set -euo pipefail
cd "$(dirname "$0")"

all_phases=(format tests sanitizers package windows)
usage() {
    echo "usage: ./test.sh [PHASE...]   PHASE: ${all_phases[*]} (none: all)" >&2
    exit 2
}
declare -A chosen=()
for argument in "$@"; do
    case $argument in
        format | tests | sanitizers | package | windows) chosen[$argument]=1 ;;
        -h | --help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
        *) echo "./test.sh: unknown phase '$argument'" >&2; usage ;;
    esac
done
phases=()
for phase in "${all_phases[@]}"; do
    if [[ $# -eq 0 || -n ${chosen[$phase]:-} ]]; then
        phases+=("$phase")
    fi
done
runs() { [[ " ${phases[*]} " == *" $1 "* ]]; }

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

extra=${ORVANE_SETUP_EXTRA:-}
runs format && extra="clang-format $extra"
setup_options=()
runs windows && setup_options+=(--windows)
ORVANE_SETUP_EXTRA="$extra" scripts/setup.sh "${setup_options[@]}"

# libarchive for Windows from Debian's sources (once per machine, kept in ~/.cache), so that the
# Windows document reader is built and tried: built beside the Linux phases, at low priority, since
# its configure steps run one check at a time. The windows phase waits for it.
deps_pid=
if runs windows; then
    deps_log=$(mktemp)
    nice scripts/windows/build-deps.sh >"$deps_log" 2>&1 &
    deps_pid=$!
fi

# build_and_test FOLDER [CMAKE OPTIONS...]: configures, builds everything and runs every test.
build_and_test() {
    local dir=$1
    shift
    scripts/configure.sh "$dir" -DORVANE_WERROR=ON "$@"
    cmake --build "$dir" -j "$jobs"
    ctest --test-dir "$dir" --output-on-failure -j "$jobs"
}

phase_format() {
    echo "Every tracked C++ file as .clang-format says; the files that differ are named."
    if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
    fi
    # Code a change wrote again, where the tool is installed (it is not on the CI machines).
    if command -v duplicates >/dev/null; then
        duplicates --change --seconds 120
    fi
}

phase_tests() {
    echo "The whole test suite in build/ (RelWithDebInfo), then the README's install and uninstall."
    build_and_test build -DCMAKE_BUILD_TYPE=RelWithDebInfo
    # Into a home folder of its own: after the README's uninstall commands only what was there before
    # may be left.
    local home install
    home=$(mktemp -d)
    touch "$home/.profile"
    install=$(grep -o 'cmake --install build --prefix ~/.local' README.md)
    HOME=$home bash -ec "$install >/dev/null; $(scripts/readme_block.sh 'To uninstall')"
    if [[ -n $(find "$home" -mindepth 1 ! -name .profile -print -quit) ]]; then
        echo "The README's uninstall commands left behind:" >&2
        find "$home" -mindepth 1 ! -name .profile >&2
        exit 1
    fi
    rm -rf "$home"
}

phase_sanitizers() {
    echo "The whole test suite in build-asan/ (Debug) with AddressSanitizer and UBSan."
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
        build_and_test build-asan -DCMAKE_BUILD_TYPE=Debug -DORVANE_SANITIZE=ON
}

phase_package() {
    echo "The README's Debian package commands as written (build-deb/), then the package checked."
    # Compiled through ccache where it is installed (its settings in force for every compilation of
    # the build, paths hashed relative to the repository's parent folder); a compiler warning fails
    # the phase as in the other builds. Installing and removing the package is done only as root, and
    # only where no orvane package is installed already (it would be removed).
    if command -v ccache >/dev/null; then
        export CMAKE_CXX_COMPILER_LAUNCHER=ccache CMAKE_C_COMPILER_LAUNCHER=ccache
        export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$(cd .. && pwd)} CCACHE_NOHASHDIR=true
    fi
    local may_install=false
    if [[ $(id -u) -eq 0 ]] && ! dpkg-query -W -f='${Status}' orvane 2>/dev/null | grep -q "install ok installed"; then
        may_install=true
    fi
    rm -f build-deb/orvane_*.deb
    local log installing=false line
    log=$(mktemp)
    while IFS= read -r line; do
        [[ $line == *"apt install"* ]] && installing=true
        if $installing && ! $may_install; then
            echo "(not run here: $line)"
        else
            echo "\$ $line"
            # apt asks before it removes: answered Yes, as the user would.
            DEBIAN_FRONTEND=noninteractive bash -ec "$line" < <(yes) 2>&1 | tee -a "$log"
        fi
        [[ $line == *"apt remove"* ]] && installing=false
    done < <(scripts/readme_block.sh "Build the Debian package")
    if grep -q "warning:" "$log"; then
        echo "The package build has compiler warnings." >&2
        exit 1
    fi
    rm -f "$log"
    scripts/check_package.sh build-deb/orvane_*.deb
}

phase_windows() {
    echo "The engine, the CLI and their tests cross-built in build-windows/ and run under Wine."
    local start=$SECONDS
    if ! wait "$deps_pid"; then
        # Fetching Debian's sources needs the network: without them the Windows tests still run, with
        # a reader that names every archive and document as one this build cannot read (as a build
        # without the libraries does), and the comparison says that it skipped --documents.
        tail -n 20 "$deps_log"
        echo "WARNING: libarchive for Windows could not be built; the Windows tests run without it" >&2
    fi
    rm -f "$deps_log"
    echo "Waited $((SECONDS - start)) s for libarchive for Windows"
    # Qt for Windows with what the window tests need (Qt Test, the offscreen platform): the window
    # tests are built and run with the others. The tests that cannot run under Wine are named, each
    # with its reason, in tests/CMakeLists.txt.
    local qt="${XDG_CACHE_HOME:-$HOME/.cache}/orvane-windows/qt-6.4.2"
    local gui=()
    if [[ ! -f $qt/.orvane-built ]]; then
        echo "Window tests under Wine: skipped (Qt for Windows is not built here; scripts/windows/build-qt.sh builds it, in hours)"
    elif [[ ! -d $qt/lib/cmake/Qt6Test || ! -f $qt/plugins/platforms/qoffscreen.dll ]]; then
        echo "Window tests under Wine: skipped (the Qt for Windows in $qt lacks Qt Test or the offscreen platform; remove it and run scripts/windows/build-qt.sh again)"
    else
        echo "Window tests under Wine: built and run with Qt for Windows from $qt"
        gui=(--gui)
    fi
    scripts/windows/build-tests.sh "${gui[@]}"
    ctest --test-dir build-windows --output-on-failure -j "$jobs"
    # orvane-cli.exe under Wine writes the Linux build's list bytes; Ctrl+C leaves no temporary file.
    # The Linux orvane-cli comes from build/ (built here when the tests phase did not run).
    if ! runs tests; then
        scripts/configure.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANE_WERROR=ON
        cmake --build build -j "$jobs" --target orvane-cli orvane-document-reader
    fi
    tests/windows/compare_cli_lists.sh build build-windows
}

declare -A took=()
for phase in "${phases[@]}"; do
    echo "== $phase"
    start=$SECONDS
    "phase_$phase"
    took[$phase]=$((SECONDS - start))
    echo "== $phase: done in ${took[$phase]} s"
done
echo "== Every phase passed:"
for phase in "${phases[@]}"; do
    printf '   %-11s %6d s\n' "$phase" "${took[$phase]}"
done
